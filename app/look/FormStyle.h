#pragma once

#include <Qt>

class QLineEdit;
class QWidget;

// The look the windows share: "MS Sans Serif" at 11 pixels (the nearest sans-serif
// where it is missing), a fixed dialog frame, and the read-only counter boxes.
void applyFormFont(QWidget* form);
// A title bar with only the close box, no resizing; `kind` is Qt::Window or Qt::Dialog.
void setFixedDialogFrame(QWidget* form, Qt::WindowType kind);
void centerOnScreen(QWidget* window);
// Cannot be changed, skipped by Tab, a flat line for a border, tooltip colours.
void makeCounterBox(QLineEdit* box);
// The application's style: the platform's, with the tighter tabs of the original
// look and "*" as the password character.
void installApplicationStyle();
