#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <functional>

class QPainter;

// The program's pictures at the scale they are shown, so nothing is scaled when a
// window paints. Each picture in the resources exists at 1x, 1.5x and 2x ("name.png",
// "name@1.5x.png", "name@2x.png"); another scale takes the next larger one, scaled
// once. A picture kept as pixels ("name.pixels", ...) is taken before a PNG.
QPixmap artwork(const QString& name, qreal scale);

// A picture kept as its pixels, for one whose decoding would show in the program's start
// (the banner): three 32-bit little-endian numbers, width, height and the QImage format
// (RGB32 or ARGB32_Premultiplied), then the rows, each pixel a 32-bit little-endian number
// of that format. Stored uncompressed in the resources, the image is the program's own
// pages: nothing to decode and nothing copied. A null image when there is none.
QImage readPixels(const QString& path);

// The image of such bytes, using them where they lie when it can (the caller keeps them);
// a null image when they are not a picture of that layout.
QImage imageFromPixels(const uchar* data, qint64 size);

// A PNG read with the toolkit's built-in reader: with the format fixed, the reader does
// not load every image-format plugin to ask each whether it knows the file.
QImage readBuiltInPng(const QString& path);

// An icon of `logical` size read from the artwork when first painted.
QIcon artworkIcon(const QString& name, QSize logical);

// An icon drawn by `draw` in a box of `logical` size, at the scale it is painted.
QIcon drawnIcon(QSize logical, std::function<void(QPainter&)> draw);
