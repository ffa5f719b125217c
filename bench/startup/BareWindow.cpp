// The toolkit's own floor for the start-up benchmark: an empty window of the main
// window's size and frame, nothing read, nothing opened.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(529, 353);
    window.show();
    return application.exec();
}
