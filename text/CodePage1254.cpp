/*
 * Converts between Windows-1254 bytes and Unicode, one byte for one character, so positions agree
 * on both sides. Decoding accepts every byte; encoding throws at the first character without a
 * byte and returns nothing partial.
 */
#include "text/CodePage1254.h"

#include "text/CodePages.h"
#include "text/UnicodeText.h"

#include <optional>

namespace CodePage1254 {
namespace {

// An unassigned byte keeps its C1 control, as the system's own conversion does, so
// both directions cover all 256 bytes.
bool isUnassignedControl(char32_t character)
{
    // The range check comes first, so the cast to a byte cannot cut off higher bits.
    return character >= 0x80 && character < 0xA0 &&
           !CodePages::windows1254().character(static_cast<unsigned char>(character));
}

} // namespace

UnmappableCharacter::UnmappableCharacter(char32_t character, std::size_t position)
    : std::runtime_error(UnicodeText::codePointName(character) +
                         " karakteri Türkçe kod sayfasında (Windows-1254) yok"),
      Character(character), Position(position)
{
}

char32_t decode(unsigned char byte) { return CodePages::windows1254().character(byte).value_or(byte); }

std::u32string decode(std::string_view bytes)
{
    std::u32string text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text.push_back(decode(static_cast<unsigned char>(c)));
    return text;
}

std::string encode(std::u32string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::optional<unsigned char> byte = CodePages::windows1254().byte(text[i]);
        if (!byte && !isUnassignedControl(text[i]))
            throw UnmappableCharacter(text[i], i);
        // Without a table entry, only a control from 0x80 to 0x9F gets here, so its value fits:
        // U+0081 becomes byte 0x81.
        bytes.push_back(static_cast<char>(byte.value_or(text[i])));
    }
    return bytes;
}

} // namespace CodePage1254
