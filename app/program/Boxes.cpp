/*
 * Shows modal message boxes, or passes their content to a handler that stands in for them. Each of
 * the three functions looks at the shared handler first and builds a real box only when it is
 * empty; exec() then holds the caller until the box is closed.
 */
#include "app/program/Boxes.h"

#include "app/look/AppTitle.h"

#include <QMessageBox>
#include <QPushButton>

namespace Boxes {
namespace {

// Made on first use, so it is ready however early setHandler() is called. An empty function tests
// as false, so setting one brings the real boxes back.
Handler& handler()
{
    static Handler current;
    return current;
}

// Parentless boxes are centred on the screen and block the whole application.
QMessageBox* makeBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(icon, title, text);
    // The callers hold the box in a unique_ptr, and confirm() still asks it for the clicked button
    // after it has closed.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    // Texts carry user codes and file contents: "<h1>" is shown as typed, never as markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace

void setHandler(Handler h) { handler() = std::move(h); }

bool confirm(const QString& question)
{
    if (handler())
        return handler()({Kind::Confirmation, QStringLiteral("Onay"), question});
    std::unique_ptr<QMessageBox> box(makeBox(QMessageBox::Question, QStringLiteral("Onay"), question));
    QPushButton* ok = box->addButton(QStringLiteral("TAMAM"), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    // Escape and the window's close button count as this one, so confirm() returns false for them.
    box->setEscapeButton(cancel);
    box->exec();
    return box->clickedButton() == ok;
}

void inform(const QString& text)
{
    if (handler()) {
        handler()({Kind::Information, applicationTitle(), text});
        return;
    }
    std::unique_ptr<QMessageBox> box(makeBox(QMessageBox::NoIcon, applicationTitle(), text));
    QPushButton* ok = box->addButton(QStringLiteral("TAMAM"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->exec();
}

void showError(const QString& text)
{
    if (handler()) {
        handler()({Kind::Error, applicationTitle(), text});
        return;
    }
    std::unique_ptr<QMessageBox> box(makeBox(QMessageBox::Critical, applicationTitle(), text));
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

} // namespace Boxes
