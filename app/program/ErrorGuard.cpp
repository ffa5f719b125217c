/*
 * Turns a caught exception into the text of an error box, reading what() as UTF-8 and using a
 * general message for anything not derived from std::exception.
 */
#include "app/program/ErrorGuard.h"

#include "app/program/Boxes.h"

#include <stdexcept>

QString withFullStop(const QString& text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void reportException(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    }
    catch (...) {
        text = QStringLiteral("Beklenmeyen hata");
    }
    Boxes::showError(withFullStop(text));
}
