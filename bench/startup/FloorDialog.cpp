// The toolkit's floor for a window with text: a dialog of the main window's size
// showing one label and one edit box, in the form font set up the way the
// program sets it up. With --no-text it shows nothing: the floor of an empty window.
#include "app/look/FormStyle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const bool withText = !(argc > 1 && std::strcmp(argv[1], "--no-text") == 0);
    QWidget window;
    if (withText) {
        applyFormFont(&window);
        auto* label = new QLabel(QStringLiteral("Adres:"), &window);
        label->move(16, 16);
        auto* edit = new QLineEdit(QStringLiteral("127.0.0.1"), &window);
        edit->setGeometry(16, 32, 129, 21);
    }
    window.setWindowTitle(withText ? QStringLiteral("Floor dialog") : QStringLiteral("Bare window"));
    window.setFixedSize(529, 353);
    window.show();
    return application.exec();
}
