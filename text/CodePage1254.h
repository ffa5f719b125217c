#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The Turkish ANSI code page the settings file is written in. Every byte has a
// character of its own (the seven holes of the code page map to their C1 controls),
// so any file's bytes survive a decode and an encode unchanged.
namespace CodePage1254 {

// A character that the code page cannot hold; the message names it.
class UnmappableCharacter : public std::runtime_error {
public:
    UnmappableCharacter(char32_t character, std::size_t position);
    char32_t character() const { return Character; }
    std::size_t position() const { return Position; }

private:
    char32_t Character;
    std::size_t Position;
};

char32_t decode(unsigned char byte);
std::u32string decode(std::string_view bytes);

// Throws UnmappableCharacter for the first character outside the code page.
std::string encode(std::u32string_view text);

} // namespace CodePage1254
