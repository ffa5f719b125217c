#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 as the settings store needs it. Code points of UTF-16 surrogates are allowed in
// both directions, so that half a pair read from a UTF-16 file is written back as it was.
namespace UnicodeText {

void appendUtf8(std::string& out, char32_t character);

struct Decoded {
    char32_t Character;
    std::size_t Length; // bytes taken from the text
};

// The character at the start of text (not empty), or nothing when its bytes are not a
// shortest, complete UTF-8 sequence.
std::optional<Decoded> decodeUtf8(std::string_view text);

} // namespace UnicodeText
