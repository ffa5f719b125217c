/*
 * Converts text both ways between code page bytes and QString, going through UTF-32 so that a
 * character outside the basic plane stays one unit. Reading passes the decoded characters straight
 * on, while writing checks the text first and turns each refusal into a std::runtime_error with a
 * UTF-8 message for the user.
 */
#include "app/program/AnsiText.h"

#include "text/CodePage1254.h"
#include "text/UnicodeText.h"

#include <QList>

#include <stdexcept>

QString fromAnsi(const std::string& bytes)
{
    std::u32string text = CodePage1254::decode(bytes);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// Line breaks and NUL need their own checks because the code page has codes for them, so encode()
// would have no reason to refuse them. The NUL's place is counted from 1: at index 2 it is
// reported as character 3.
std::string toAnsi(const QString& text, const QString& boxName)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        throw std::runtime_error(QStringLiteral("\"%1\" kutusunda satır sonu var; ayar dosyası bunu saklayamaz")
                                     .arg(boxName)
                                     .toStdString());
    // Invisible in the box: it can only have come from the file, so say where it stands.
    if (qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        throw std::runtime_error(
            QStringLiteral("\"%1\" kutusunun %2. karakteri NUL (U+0000); ayar dosyası bunu saklayamaz, "
                           "kutunun metnini yeniden yazın")
                .arg(boxName)
                .arg(nul + 1)
                .toStdString());
    QList<uint> ucs4 = text.toUcs4();
    std::u32string chars(ucs4.begin(), ucs4.end());
    try {
        return CodePage1254::encode(chars);
    }
    catch (const CodePage1254::UnmappableCharacter& e) {
        char32_t c = e.character();
        throw std::runtime_error(
            QStringLiteral("\"%1\" kutusunda \"%2\" (%3) karakteri var; ayar dosyasının Türkçe kod sayfası "
                           "(Windows-1254) bunu saklayamaz")
                .arg(boxName, QString::fromUcs4(&c, 1), QString::fromStdString(UnicodeText::codePointName(c)))
                .toStdString());
    }
}
