#pragma once

#include <QString>

#include <exception>

// The text of the standard error box: a full stop is added when the code of the
// last character is greater than that of "." (after a letter, digit or "?"), but
// not after ".", a blank, "!" or ")".
QString withFullStop(const QString& text);

// Shows an exception that ended a handler in the standard error box.
void reportException(std::exception_ptr error);

// Runs one handler's body. An exception ends only that handler: it is shown in the
// error box and never travels on through Qt's own frames. True when body finished.
template <typename Body> bool guarded(Body&& body)
{
    try {
        body();
        return true;
    }
    catch (...) {
        reportException(std::current_exception());
        return false;
    }
}
