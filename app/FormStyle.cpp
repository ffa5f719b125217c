/*
 * Gives the forms their common look: font, fixed frame, position, counter boxes and the
 * application style. The helpers act on a widget passed in and keep no reference to it. A form
 * gets its font before its controls are made and its frame once it has its final size, while the
 * style is installed once for the whole application.
 */
#include "FormStyle.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>

void ApplyFormFont(QWidget* form)
{
    // The static initializer runs on the first call only, so the substitutes are registered once
    // however many forms are made.
    static const bool substituted = [] {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels does not follow the desktop's font DPI, so text keeps fitting controls laid
    // out in pixels.
    font.setPixelSize(11);
    form->setFont(font);
}

void SetFixedDialogFrame(QWidget* form, Qt::WindowType kind)
{
    form->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Freezes whatever size the form has now, so the layout must be set up before this call.
    form->setFixedSize(form->size());
}

void CenterOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // A 640x480 window on a free area of 1920x1040 at 0,0 moves to (959,519) - (319,239) =
    // (640,280).
    window->move(area.center() - window->rect().center());
}

void MakeCounterBox(QLineEdit* box)
{
    box->setReadOnly(true);
    // Tab passes the box by, but a click still lets its number be selected and copied.
    box->setFocusPolicy(Qt::ClickFocus);
    QPalette pal = box->palette();
    box->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; background: %2; color: %3; padding: 0 2px; }")
            .arg(pal.color(QPalette::Mid).name(), pal.color(QPalette::ToolTipBase).name(),
                 pal.color(QPalette::ToolTipText).name()));
}

namespace {

// Overrides two answers and passes every other question on to the platform's style.
class VelnorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 10; // five page tabs fit the page control without scroll buttons
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

// The application takes ownership of its style; the analyser cannot see that.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void InstallApplicationStyle() { QApplication::setStyle(new VelnorStyle); }
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
