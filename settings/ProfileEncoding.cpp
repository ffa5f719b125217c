/*
 * Turns a settings file's bytes into the text the profile rules edit and back, and single values
 * into Windows-1254 and back. The leading mark alone picks the encoding; decoding cuts it off and
 * encoding puts it back, both through profileMark. Only UTF-16LE text is transcoded as a whole;
 * the other two encodings pass byte for byte, so malformed UTF-8 goes unnoticed here until
 * valueToAnsi reads a value holding it. No state is kept between calls.
 */
#include "settings/ProfileEncoding.h"

#include "text/CodePage1254.h"
#include "settings/SettingsError.h"
#include "text/UnicodeText.h"

#include <stdexcept>

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LEMark = "\xFF\xFE";

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Low byte first: 16 04 gives 0x0416. The casts keep bytes from 0x80 up from sign-extending into
// the result. The caller makes sure i + 1 is in range.
char32_t unitAt(std::string_view bytes, std::size_t i)
{
    return static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
}

// A pair becomes its character; half a pair stays a code point of its own.
std::string utf16LEToText(std::string_view bytes)
{
    // An even length also keeps unitAt inside the bytes in the loop below. The mark is already cut
    // off, so the message adds its 2 bytes back.
    if (bytes.size() % 2 != 0)
        throw SettingsError("dosya UTF-16 metin olarak işaretli ama uzunluğu tek sayı (" +
                            std::to_string(bytes.size() + 2) + " bayt); kesilmiş olabilir");
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t unit = unitAt(bytes, i);
        // Needs a whole second unit; a high half at the very end falls through and is appended
        // alone.
        if (isHighSurrogate(unit) && i + 3 < bytes.size() && isLowSurrogate(unitAt(bytes, i + 2))) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(bytes, i + 2) - 0xDC00);
            i += 2;
        }
        UnicodeText::appendUtf8(text, unit);
    }
    return text;
}

// Takes units up to 0xFFFF only; larger characters must be split first.
void appendUnit(std::string& out, char32_t unit)
{
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

std::string textToUtf16LE(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    while (!text.empty()) {
        auto decoded = UnicodeText::decodeUtf8(text);
        if (!decoded) // the text came from a UTF-16 file or from the code page: never
            throw std::logic_error("settings text is not UTF-8");
        char32_t c = decoded->Character;
        if (c >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600: its top ten bits give D83D, its low ten DE00.
            appendUnit(bytes, 0xD800 + ((c - 0x10000) >> 10));
            appendUnit(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else {
            appendUnit(bytes, c);
        }
        text.remove_prefix(decoded->Length);
    }
    return bytes;
}

// The character itself where it can be shown, then its code: "Ж" (U+0416).
std::string describe(char32_t c)
{
    std::string code = UnicodeText::codePointName(c);
    // Control characters would garble the message, and half a pair has no valid UTF-8 form.
    bool visible = c >= 0x20 && !(c >= 0x7F && c < 0xA0) && !(c >= 0xD800 && c <= 0xDFFF);
    if (!visible)
        return code;
    std::string shown = "\"";
    UnicodeText::appendUtf8(shown, c);
    return shown + "\" (" + code + ")";
}

} // namespace

// Unmarked bytes count as the code page, even when empty or valid UTF-8.
ProfileEncoding profileEncodingOf(std::string_view bytes)
{
    if (bytes.starts_with(Utf16LEMark))
        return ProfileEncoding::Utf16LE;
    if (bytes.starts_with(Utf8Mark))
        return ProfileEncoding::Utf8;
    return ProfileEncoding::Windows1254;
}

// The views point at constants, so callers may keep them.
std::string_view profileMark(ProfileEncoding encoding)
{
    switch (encoding) {
    case ProfileEncoding::Utf16LE:
        return Utf16LEMark;
    case ProfileEncoding::Utf8:
        return Utf8Mark;
    case ProfileEncoding::Windows1254:
        break;
    }
    return {};
}

ProfileText decodeProfileFile(std::string bytes)
{
    const ProfileEncoding encoding = profileEncodingOf(bytes);
    // Views into bytes, so it must not be used after the erase below.
    std::string_view text = std::string_view(bytes).substr(profileMark(encoding).size());
    if (encoding == ProfileEncoding::Utf16LE)
        return {encoding, utf16LEToText(text)};
    bytes.erase(0, profileMark(encoding).size()); // in place: a large file is not copied
    return {encoding, std::move(bytes)};
}

std::string encodeProfileFile(const ProfileText& text)
{
    std::string bytes(profileMark(text.Encoding));
    if (text.Encoding == ProfileEncoding::Utf16LE)
        return bytes + textToUtf16LE(text.Text);
    return bytes + text.Text;
}

AnsiValue valueToAnsi(ProfileEncoding encoding, std::string_view text)
{
    if (encoding == ProfileEncoding::Windows1254)
        return {std::string(text), std::nullopt};
    AnsiValue value;
    while (!text.empty()) {
        auto decoded = UnicodeText::decodeUtf8(text);
        // Stands unless encode succeeds, as a throw leaves it unassigned.
        unsigned char byte = '?';
        if (!decoded) {
            // Only the first problem is kept, though later characters are still replaced.
            if (!value.Problem)
                value.Problem = "UTF-8 olmayan baytlar içeriyor; her biri soru işareti olarak okunur";
            // Skipping one byte lets decoding pick up again at the next: 41 FF 42 reads as "A?B".
            text.remove_prefix(1);
        }
        else {
            try {
                byte = static_cast<unsigned char>(
                    CodePage1254::encode(std::u32string(1, decoded->Character))[0]);
            }
            catch (const CodePage1254::UnmappableCharacter&) {
                if (!value.Problem)
                    value.Problem =
                        "Türkçe kod sayfasında (Windows-1254) olmayan " + describe(decoded->Character) +
                        " karakterini içeriyor; bu karakter soru işareti olarak okunur";
            }
            text.remove_prefix(decoded->Length);
        }
        value.Value.push_back(static_cast<char>(byte));
    }
    return value;
}

// Gives UTF-8 for a UTF-16 file too; encodeProfileFile makes the units later. The byte FE (ş)
// becomes C5 9F.
std::string valueFromAnsi(ProfileEncoding encoding, std::string_view ansi)
{
    if (encoding == ProfileEncoding::Windows1254)
        return std::string(ansi);
    std::string text;
    text.reserve(ansi.size() * 2);
    for (char byte : ansi)
        UnicodeText::appendUtf8(text, CodePage1254::decode(static_cast<unsigned char>(byte)));
    return text;
}
