/*
 * Turns code points into UTF-8 and back, one at a time. The decoder refuses overlong forms, so
 * whatever it accepts, the encoder writes back as the same bytes.
 */
#include "text/UnicodeText.h"

#include <cstdio>

namespace UnicodeText {

void appendUtf8(std::string& out, char32_t c)
{
    auto byte = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (c < 0x80) {
        byte(c);
    }
    else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
    else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

std::optional<Decoded> decodeUtf8(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return Decoded{lead, 1};
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // Length 0 is a stray continuation byte, 0x80 to 0xBF. The size test keeps the loop inside
    // text.
    if (length == 0 || lead > 0xF4 || text.size() < length)
        return std::nullopt;
    // Keeps the lead's payload bits: for E2 82 AC the mask is 0x0F, and c grows 0x2, 0x82, 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length: C0 80 decodes to 0, below 0x80, so it is refused.
    constexpr char32_t Shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Shortest[length] || c > 0x10FFFF)
        return std::nullopt;
    return Decoded{c, length};
}

std::string codePointName(char32_t character)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

} // namespace UnicodeText
