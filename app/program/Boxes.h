#pragma once

#include <QString>

#include <functional>

// The program's three standard boxes. Every box goes through here, so tests can
// answer them without a person.
namespace Boxes {

enum class Kind { Confirmation, Information, Error };

struct Shown {
    Kind kind;
    QString title;
    QString text;
};

// Asks in the confirmation box ("Onay", "TAMAM" / "Vazgeç"); true only for "TAMAM".
bool confirm(const QString& question);
// Reports a completed action under the application's title with one "TAMAM".
void inform(const QString& text);
// The standard error box: error icon, application title, the system's OK button.
void showError(const QString& text);

// While set, boxes are handed to the handler instead of being shown; its answer
// stands for "TAMAM" (true) or "Vazgeç" (false) where a box asks.
using Handler = std::function<bool(const Shown&)>;
void setHandler(Handler handler);

} // namespace Boxes
