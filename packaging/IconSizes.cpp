// Writes the program's icon at one of the sizes the desktop's icon theme looks for.
// Built with the program's own toolkit, so making the icons needs nothing else.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE.png SIZE OUT.png\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const int size = std::atoi(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    QImage image(source);
    if (image.isNull() || size <= 0) {
        std::fprintf(stderr, "cannot read %s or bad size %s\n", argv[1], argv[2]);
        return 1;
    }
    if (image.size() != QSize(size, size))
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // 8 bits a channel: the theme's sizes need no more, and the files stay small.
    if (!image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32)
             .save(out, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
