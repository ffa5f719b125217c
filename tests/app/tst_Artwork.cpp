// Pictures kept as pixels: read as laid out, and the banner shown from the program's own
// pages without a copy.
#include "app/look/Artwork.h"

#include <QResource>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <vector>

// Lets QImage::Format be a test data column. It has to stand at global scope and before the first
// addColumn() that uses it.
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// Header and pixels as Artwork.h lays them out, `extra` bytes added or (negative) left off.
QByteArray pixelBytes(quint32 width, quint32 height, quint32 format, const std::vector<quint32>& pixels,
                      int extra = 0)
{
    QByteArray bytes;
    for (quint32 n : {width, height, format}) {
        char word[4];
        qToLittleEndian(n, word);
        bytes.append(word, 4);
    }
    // The pixel count is not held against width and height, so a row can claim a size its bytes do
    // not fill.
    for (quint32 p : pixels) {
        char word[4];
        qToLittleEndian(p, word);
        bytes.append(word, 4);
    }
    return extra >= 0 ? bytes + QByteArray(extra, '\0') : bytes.chopped(-extra);
}

} // namespace

class tst_Artwork : public QObject {
    Q_OBJECT

private slots:
    // Registers the compiled-in pictures before any test asks for them; resources linked from a
    // static library may not register themselves.
    void initTestCase() { Q_INIT_RESOURCE(Pixels); }

    void pixelsAreReadAsLaidOut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QImage::Format>("format");
        const std::vector<quint32> two = {0xff102030, 0xff405060};
        QTest::newRow("opaque") << pixelBytes(2, 1, QImage::Format_RGB32, two) << true << QImage::Format_RGB32;
        QTest::newRow("with alpha") << pixelBytes(1, 2, QImage::Format_ARGB32_Premultiplied, {0x80402010, 0})
                                    << true << QImage::Format_ARGB32_Premultiplied;
        // The length must match exactly: 2 x 1 pixels take 12 + 2 * 4 = 20 bytes, so 19 here and
        // 21 in the next row are both refused.
        QTest::newRow("a byte short") << pixelBytes(2, 1, QImage::Format_RGB32, two, -1) << false
                                      << QImage::Format_Invalid;
        QTest::newRow("a byte over") << pixelBytes(2, 1, QImage::Format_RGB32, two, 1) << false
                                     << QImage::Format_Invalid;
        QTest::newRow("format not one of the two") << pixelBytes(2, 1, QImage::Format_ARGB32, two) << false
                                                   << QImage::Format_Invalid;
        QTest::newRow("no width") << pixelBytes(0, 1, QImage::Format_RGB32, {}) << false << QImage::Format_Invalid;
        QTest::newRow("header cut short") << pixelBytes(0, 0, 0, {}, -4) << false << QImage::Format_Invalid;
        // 65536 * 65536 * 4 is 2^34, which wraps to 0 in 32 bits; a header with no pixels would
        // then seem to have the right length.
        QTest::newRow("size overflowing 32 bits")
            << pixelBytes(65536, 65536, QImage::Format_RGB32, {}) << false << QImage::Format_Invalid;
    }

    void pixelsAreReadAsLaidOut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QImage::Format, format);
        // Once on 32-bit bounds (used in place) and once off them (copied): the same picture.
        for (int offset : {0, 1}) {
            // The padding moves the picture's start to byte 4 or 5 of the buffer. The buffer must
            // outlive the image, which may point into it.
            QByteArray buffer = QByteArray(4 + offset, '\0') + bytes;
            const auto* data = reinterpret_cast<const uchar*>(buffer.constData()) + 4 + offset;
            QImage image = imageFromPixels(data, bytes.size());
            QCOMPARE(image.isNull(), !valid);
            if (!valid)
                continue;
            QCOMPARE(image.format(), format);
            const quint32 width = qFromLittleEndian<quint32>(data), height = qFromLittleEndian<quint32>(data + 4);
            QCOMPARE(image.size(), QSize(int(width), int(height)));
            // pixel() returns the stored word unchanged for premultiplied pixels and forces alpha
            // to 0xff for RGB32, so the RGB32 test colours carry 0xff already. In a 2 x 1 picture,
            // x = 1 is read at byte 12 + 4 = 16.
            for (quint32 y = 0; y < height; ++y)
                for (quint32 x = 0; x < width; ++x)
                    QCOMPARE(quint32(image.pixel(int(x), int(y))),
                             qFromLittleEndian<quint32>(data + 12 + 4 * (y * width + x)));
            // Equal addresses mean the pixels are used where they lie, which must be so at offset
            // 0 and must not be at offset 1.
            QCOMPARE(image.constBits() == data + 12, offset == 0);
        }
    }

    void bannerIsShownFromTheProgramsOwnPages()
    {
        QPixmap banner = artwork(QStringLiteral("banner"), 1);
        QCOMPARE(banner.size(), QSize(131, 321));
        QResource stored(QStringLiteral(":/banner.pixels"));
        // Equal addresses prove that no copy was made on the way from resource to pixmap. This
        // holds only while the resource is stored uncompressed.
        QCOMPARE(banner.toImage().constBits(), stored.data() + 12);
    }

    void bannerAtEachScale_data()
    {
        QTest::addColumn<qreal>("scale");
        for (qreal scale : {1.0, 1.5, 2.0, 3.0})
            QTest::addRow("%g", scale) << scale;
    }

    void bannerAtEachScale()
    {
        QFETCH(qreal, scale);
        QPixmap banner = artwork(QStringLiteral("banner"), scale);
        // Halves round away from zero: at 1.5 the banner is 196.5 x 481.5, so 197 x 482 pixels.
        QCOMPARE(banner.size(), QSize(int(std::lround(131 * scale)), int(std::lround(321 * scale))));
        // With the ratio set to the scale, the larger picture still takes up about 131 x 321 on
        // screen.
        QCOMPARE(banner.devicePixelRatio(), scale);
        QVERIFY(!banner.toImage().hasAlphaChannel());
    }
};

QTEST_MAIN(tst_Artwork)
#include "tst_Artwork.moc"
