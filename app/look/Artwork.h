#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <functional>

class QPainter;

// The program's pictures at the scale they are shown, so nothing is scaled when a
// window paints. Each PNG in the resources exists at 1x, 1.5x and 2x ("name.png",
// "name@1.5x.png", "name@2x.png"); another scale takes the next larger one, scaled
// once.
QPixmap artwork(const QString& name, qreal scale);

// A PNG read with the toolkit's built-in reader: with the format fixed, the reader does
// not load every image-format plugin to ask each whether it knows the file.
QImage readBuiltInPng(const QString& path);

// An icon of `logical` size read from the artwork when first painted.
QIcon artworkIcon(const QString& name, QSize logical);

// An icon drawn by `draw` in a box of `logical` size, at the scale it is painted.
QIcon drawnIcon(QSize logical, std::function<void(QPainter&)> draw);
