#include "text/CodePage1254.h"

#include "text/CodePage1254Table.h"

#include <array>
#include <cstdio>

namespace CodePage1254 {
namespace {

constexpr std::array<char32_t, 256> makeTable()
{
    std::array<char32_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        char16_t high = i < 0x80 ? 0 : CodePage1254Table::High[i - 0x80];
        // An unassigned byte keeps its C1 control, as the system's own conversion does.
        table[i] = high != 0 ? high : i;
    }
    return table;
}

constexpr std::array<char32_t, 256> Table = makeTable();

bool encodeOne(char32_t character, unsigned char& byte)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF && Table[character] == character)) {
        byte = static_cast<unsigned char>(character);
        return true;
    }
    for (unsigned i = 0x80; i < 256; ++i) {
        if (Table[i] == character) {
            byte = static_cast<unsigned char>(i);
            return true;
        }
    }
    return false;
}

std::string describe(char32_t character)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    return code;
}

} // namespace

UnmappableCharacter::UnmappableCharacter(char32_t character, std::size_t position)
    : std::runtime_error("The character " + describe(character) +
                         " cannot be stored in the Turkish code page (Windows-1254)"),
      Character(character), Position(position)
{
}

char32_t decode(unsigned char byte) { return Table[byte]; }

std::u32string decode(std::string_view bytes)
{
    std::u32string text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text.push_back(Table[static_cast<unsigned char>(c)]);
    return text;
}

std::string encode(std::u32string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = 0;
        if (!encodeOne(text[i], byte))
            throw UnmappableCharacter(text[i], i);
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

} // namespace CodePage1254
