/*
 * Loads pictures from the resources and makes icons that are rendered per display scale. artwork()
 * picks a stored drawing, tries it as raw pixels and then as PNG, and resizes it when none was
 * drawn for the scale. Both icon functions wrap a maker in a ScaledIconEngine, which turns the
 * requested size into a scale, calls the maker when that scale and mode are first wanted and keeps
 * the pixmap. Pixmaps need the application object, so it must exist before these are used.
 */
#include "app/look/Artwork.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QStyle>
#include <QtEndian>
#include <QStyleOption>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

namespace {

// Kept in ascending order: artwork() takes the first entry that is fine enough, and the last one
// as the finest.
constexpr std::pair<qreal, const char*> Scales[] = {{1, ""}, {1.5, "@1.5x"}, {2, "@2x"}};

// Makes the pixmaps of one picture at any scale, each made once.
class ScaledIconEngine : public QIconEngine {
public:
    using Maker = std::function<QPixmap(qreal scale)>;
    ScaledIconEngine(QSize logical, Maker make) : Logical(logical), Make(std::move(make)) {}

    // The copy gets the same maker but starts with no pixmaps of its own.
    QIconEngine* clone() const override { return new ScaledIconEngine(Logical, Make); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {Logical}; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Keeps the proportions and never exceeds the logical size: a 32x16 icon asked for at
        // 16x16 gives 16x8, at 64x64 it stays 32x16.
        return Logical.scaled(size, Qt::KeepAspectRatio).boundedTo(Logical);
    }

    // `size` is in device pixels: its ratio to the logical size is the scale.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // Rounded to quarter steps, so nearby sizes share one pixmap, and never below 1. For a
        // logical width of 32, 42 pixels give 5.25, rounded to 5, so 1.25; 16 pixels give 0.5,
        // raised to 1.
        qreal scale = std::max(1.0, std::round(4.0 * size.width() / Logical.width()) / 4.0);
        // A first request puts a null pixmap into the map, which marks it as still to be made.
        auto& made = Made[{scale, mode == QIcon::Disabled}];
        if (made.isNull()) {
            made = Make(scale);
            if (mode == QIcon::Disabled) {
                QStyleOption option;
                option.palette = QApplication::palette();
                made = QApplication::style()->generatedIconPixmap(QIcon::Disabled, made, &option);
            }
        }
        return made;
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return pixmap(size * scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap made = pixmap(rect.size() * scale, mode, state);
        // Drawn into the whole rectangle, because the rounded scale can give a pixmap that is not
        // exactly the rectangle's size in device pixels.
        painter->drawPixmap(rect, made);
    }

private:
    QSize Logical;
    Maker Make;
    std::map<std::pair<qreal, bool>, QPixmap> Made;
};

} // namespace

QImage readBuiltInPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage imageFromPixels(const uchar* data, qint64 size)
{
    constexpr qint64 HeaderSize = 3 * sizeof(quint32);
    if (size < HeaderSize)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(data), height = qFromLittleEndian<quint32>(data + 4);
    const auto format = static_cast<QImage::Format>(qFromLittleEndian<quint32>(data + 8));
    // The size must match exactly: a 2x3 picture takes 12 + 2 * 3 * 4 = 36 bytes. The side limit
    // keeps the int and 32-bit products below from overflowing.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) || width == 0 ||
        width > 16384 || height == 0 || height > 16384 || size != HeaderSize + qint64(width) * height * 4)
        return {};
    const uchar* pixels = data + HeaderSize;
    // Used where they lie only on 32-bit bounds and in the machine's own order.
    if constexpr (std::endian::native == std::endian::little) {
        if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0)
            return QImage(pixels, int(width), int(height), int(width) * 4, format);
    }
    // Otherwise the rows are converted into an image that owns its memory, and `data` is not
    // needed afterwards.
    QImage copy(int(width), int(height), format);
    for (quint32 y = 0; y < height; ++y)
        qFromLittleEndian<quint32>(pixels + y * width * 4, width, copy.scanLine(int(y)));
    return copy;
}

QImage readPixels(const QString& path)
{
    QResource resource(path);
    // Compressed data would give packed bytes here, not pixels, so such a resource counts as
    // absent and artwork() goes on to the PNG.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return imageFromPixels(resource.data(), resource.size());
}

QPixmap artwork(const QString& name, qreal scale)
{
    // The smallest drawing at least as fine as asked for, else the finest there is.
    const auto* chosen = std::find_if(std::begin(Scales), std::end(Scales),
                                      [scale](const auto& s) { return s.first + 0.01 >= scale; });
    if (chosen == std::end(Scales))
        chosen = std::prev(std::end(Scales));
    auto [stored, suffix] = *chosen;
    QImage image = readPixels(QStringLiteral(":/%1%2.pixels").arg(name, QLatin1String(suffix)));
    if (image.isNull())
        image = readBuiltInPng(QStringLiteral(":/%1%2.png").arg(name, QLatin1String(suffix)));
    // At 1.25 the 1.5x drawing is chosen: 48 pixels wide, it is 32 logical, so it is scaled to 40.
    // At 3 the 2x drawing is enlarged.
    if (std::abs(stored - scale) > 0.01 && !image.isNull()) {
        // Not drawn for this scale: scaled once here, never when painting.
        QSizeF logical = QSizeF(image.size()) / stored;
        image = image.scaled(static_cast<int>(std::lround(logical.width() * scale)),
                             static_cast<int>(std::lround(logical.height() * scale)), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIcon artworkIcon(const QString& name, QSize logical)
{
    return QIcon(new ScaledIconEngine(logical, [name](qreal scale) { return artwork(name, scale); }));
}

QIcon drawnIcon(QSize logical, std::function<void(QPainter&)> draw)
{
    // The icon owns the engine, and the engine keeps a copy of `draw` and calls it later, once for
    // each new scale. Whatever `draw` refers to must live as long as the icon and its copies.
    return QIcon(new ScaledIconEngine(logical, [logical, draw](qreal scale) {
        QPixmap pixmap(std::lround(logical.width() * scale), std::lround(logical.height() * scale));
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter);
        // Ended first, since a pixmap must not be changed or handed on while a painter is active
        // on it.
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }));
}
