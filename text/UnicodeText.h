#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8, the one codec of the program's text. Code points of UTF-16 surrogates are
// allowed in both directions, so that half a pair read from a UTF-16 file is written back
// as it was.
namespace UnicodeText {

void appendUtf8(std::string& out, char32_t character);

struct Decoded {
    char32_t Character;
    std::size_t Length; // bytes taken from the text
};

// The character at the start of text (not empty), or nothing when its bytes are not a
// shortest, complete UTF-8 sequence.
std::optional<Decoded> decodeUtf8(std::string_view text);

// Field sizes count characters, and the table holds UTF-8: count every byte that
// does not continue a multi-byte sequence.
inline std::size_t utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char byte : text)
        count += (byte & 0xC0) != 0x80;
    return count;
}

// "U+0416": how the operator's messages name a character.
std::string codePointName(char32_t character);

} // namespace UnicodeText
