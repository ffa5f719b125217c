#include "app/look/FormStyle.h"

#include "app/look/Artwork.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>

namespace {

// The forms name "MS Sans Serif". On Windows that is a bitmap face, which Qt's font engines there
// do not draw; its outline twin, "Microsoft Sans Serif", ships with every Windows and keeps the
// metrics the forms were laid out for. Where neither exists, faces of the same width stand in.
QString formFontFamily()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Microsoft Sans Serif");
#else
    return QStringLiteral("MS Sans Serif");
#endif
}

} // namespace

void applyFormFont(QWidget* form)
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(
            formFontFamily(),
            {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)substituted;
    QFont font(formFontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    form->setFont(font);
}

void setFixedDialogFrame(QWidget* form, Qt::WindowType kind)
{
    form->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    form->setFixedSize(form->size());
}

void centerOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    window->move(area.center() - window->rect().center());
}

namespace {

// Marks the boxes the application style draws flat.
const char* const CounterBoxProperty = "velnorCounterBox";

bool isCounterBox(const QWidget* widget) { return widget && widget->property(CounterBoxProperty).toBool(); }

} // namespace

// Colours through the palette and the border through the application style: a style
// sheet would put the whole window through the style sheet machinery.
void makeCounterBox(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setProperty(CounterBoxProperty, true);
    QPalette pal = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, pal.color(group, QPalette::ToolTipBase));
        pal.setColor(group, QPalette::Text, pal.color(group, QPalette::ToolTipText));
    }
    box->setPalette(pal);
    box->setTextMargins(2, 0, 2, 0);
}

namespace {

// The toolkit's cache key for a picture it loads by file name: each byte of each number
// as two hex digits, the low one first.
template <class Number> QString cacheKeyDigits(Number value)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    for (std::size_t i = 0; i < sizeof(Number); ++i) {
        auto byte = static_cast<unsigned>((value >> (8 * i)) & 0xff);
        text += QLatin1Char(digits[byte & 0xf]);
        text += QLatin1Char(digits[byte >> 4]);
    }
    return text;
}

// The base style reads its group-box frame by file name, and an image read by file name
// loads every image-format plugin to ask each whether it knows the file. Read here with
// the built-in PNG reader and left in the pixmap cache under the name the style looks
// for, it is found there. Were the name ever different, or the entry ever dropped from
// the cache, the style reads it as before.
void cacheStylePicture(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists())
        return;
    QString key = QLatin1String("qt_pixmap") + info.absoluteFilePath() +
                  cacheKeyDigits(static_cast<quint32>(info.lastModified().toSecsSinceEpoch())) +
                  cacheKeyDigits(static_cast<quint64>(info.size())) + cacheKeyDigits(quint32{0});
    QPixmap picture = QPixmap::fromImage(readBuiltInPng(path));
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
}

class VelnorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 10; // five page tabs fit the page control without scroll buttons
        if (metric == PM_DefaultFrameWidth && isCounterBox(widget))
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    // A counter box: a flat line for a border, whether it has the focus or not.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelLineEdit && isCounterBox(widget)) {
            painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
            painter->setPen(option->palette.color(QPalette::Mid));
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            return;
        }
        if (element == PE_FrameGroupBox && !GroupBoxPictureCached) {
            cacheStylePicture(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
            GroupBoxPictureCached = true; // once: not a file look-up on every paint
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    mutable bool GroupBoxPictureCached = false;
};

} // namespace

// The application takes ownership of its style; the analyser cannot see that.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void installApplicationStyle() { QApplication::setStyle(new VelnorStyle); }
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
