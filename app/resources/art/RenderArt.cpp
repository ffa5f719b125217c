// Draws the program's artwork into PNG files at the sizes it is shown: the banner at
// the picture control's 131 x 321, the 16 x 16 button glyphs and the 32 x 32 program
// icon, each at 1x, 1.5x
// and 2x, so that no picture is scaled when the window is painted. The banner is written
// as pixels instead (app/look/Artwork.h), so the program's start has no PNG to decode. The
// files are kept in the tree; run this after changing a drawing:
//   QT_QPA_PLATFORM=offscreen build/app/resources/art/render_art app/resources
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

// A drawing made in logical pixels, rendered with `scale` device pixels to each.
QImage render(QSize logical, double scale, const Drawing& draw)
{
    QSize pixels(static_cast<int>(std::lround(logical.width() * scale)),
                 static_cast<int>(std::lround(logical.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(double(pixels.width()) / logical.width(), double(pixels.height()) / logical.height());
    draw(p);
    return image;
}

QFont sans(double pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pixels * 72.0 / 96.0); // an image is 96 dots per inch; pixel sizes are whole only
    font.setBold(bold);
    return font;
}

void drawBanner(QPainter& p)
{
    const QRectF area(0, 0, 131, 321);
    QLinearGradient sky(0, 0, 0, 321);
    sky.setColorAt(0, QColor(12, 62, 111));
    sky.setColorAt(1, QColor(82, 154, 212));
    p.fillRect(area, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(124, 42), 56, 56);
    p.drawEllipse(QPointF(24, 300), 110, 110);

    p.setPen(QColor(214, 228, 242));
    p.setFont(sans(10, false));
    p.drawText(QRectF(0, 10, 131, 16), Qt::AlignCenter, QStringLiteral("Morvast"));
    p.drawText(QRectF(0, 290, 131, 18), Qt::AlignCenter, QString::fromUtf8("EDI Aktarım"));

    p.save();
    p.translate(66, 160);
    p.rotate(-90);
    p.setPen(Qt::white);
    p.setFont(sans(34, true));
    p.drawText(QRectF(-110, -22, 220, 44), Qt::AlignCenter, QStringLiteral("VELNOR"));
    p.restore();
}

void stroke(QPainter& p, QColor colour, double width, std::initializer_list<QPointF> points)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    bool first = true;
    for (QPointF point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    p.drawPath(path);
}

const QColor Green(28, 122, 36);
const QColor Red(190, 30, 36);

void drawSave(QPainter& p) { stroke(p, Green, 2.6, {{2.5, 8.5}, {6.3, 12.5}, {13.8, 3.5}}); }
void drawClose(QPainter& p)
{
    stroke(p, Red, 2.6, {{3.5, 3.5}, {12.5, 12.5}});
    stroke(p, Red, 2.6, {{12.5, 3.5}, {3.5, 12.5}});
}
void drawNew(QPainter& p)
{
    stroke(p, Green, 2.4, {{8, 2.5}, {8, 13.5}});
    stroke(p, Green, 2.4, {{2.5, 8}, {13.5, 8}});
}
void drawDelete(QPainter& p) { stroke(p, Red, 2.4, {{2.5, 8}, {13.5, 8}}); }
void drawEdit(QPainter& p)
{
    stroke(p, QColor(150, 92, 20), 2.6, {{4.5, 11.5}, {12.5, 3.5}}); // the pencil
    stroke(p, QColor(60, 60, 60), 1.2, {{2.5, 14.2}, {5, 14.2}});    // its mark on the paper
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 200, 150));
    const QPointF tip[] = {{3.2, 12.8}, {3.6, 10.6}, {5.4, 12.4}};
    p.drawPolygon(tip, 3);
}

void drawIcon(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 32, 32), QColor(16, 62, 112));
    stroke(p, Qt::white, 4.2, {{8.5, 7}, {16, 25}, {23.5, 7}});
}

// The layout app/look/Artwork.h reads: width, height and format, then the rows.
// An opaque picture is RGB32, which the toolkit shows as it is, without converting it.
bool savePixels(QImage image, const QString& file)
{
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y)
        for (int x = 0; x < image.width() && opaque; ++x)
            opaque = qAlpha(image.pixel(x, y)) == 255;
    if (opaque)
        image = image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes(12 + image.width() * image.height() * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(quint32(image.width()), out);
    qToLittleEndian<quint32>(quint32(image.height()), out + 4);
    qToLittleEndian<quint32>(quint32(image.format()), out + 8);
    for (int y = 0; y < image.height(); ++y)
        qToLittleEndian<quint32>(image.constScanLine(y), image.width(), out + 12 + y * image.width() * 4);
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const struct {
        const char* Name;
        QSize Size;
        void (*Draw)(QPainter&);
        bool AsPixels = false;
    } art[] = {{"banner", {131, 321}, drawBanner, true}, {"save", {16, 16}, drawSave},
               {"close", {16, 16}, drawClose},     {"new", {16, 16}, drawNew},
               {"edit", {16, 16}, drawEdit},       {"delete", {16, 16}, drawDelete},
               {"icon", {32, 32}, drawIcon}};
    const struct {
        double Scale;
        const char* Suffix;
    } scales[] = {{1, ""}, {1.5, "@1.5x"}, {2, "@2x"}};
    for (const auto& a : art)
        for (const auto& s : scales) {
            QString file = dir + QLatin1Char('/') + QLatin1String(a.Name) + QLatin1String(s.Suffix);
            QImage image = render(a.Size, s.Scale, a.Draw);
            if (a.AsPixels ? !savePixels(image, file + QStringLiteral(".pixels"))
                           : !image.save(file + QStringLiteral(".png"), "PNG"))
                return 1;
        }
    return 0;
}
