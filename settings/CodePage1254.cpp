/*
 * Converts text between Windows-1254 bytes and UTF-32 through one 256-entry table built at compile
 * time. Decoding indexes the table by byte; encoding searches it in reverse, and a character
 * without a byte ends the whole conversion with an exception. The table's entries are all
 * different, so decoded bytes encode back to themselves.
 */
#include "CodePage1254.h"

#include <array>
#include <cstdio>

namespace CodePage1254 {
namespace {

// 0x80-0x9F; the unassigned bytes keep their C1 control, as the system's own conversion does.
constexpr std::array<char32_t, 32> High80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,
};

// The six Turkish letters that replace Icelandic ones of Latin-1.
constexpr std::array<std::pair<unsigned char, char32_t>, 6> Turkish = {{
    {0xD0, 0x011E},
    {0xDD, 0x0130},
    {0xDE, 0x015E},
    {0xF0, 0x011F},
    {0xFD, 0x0131},
    {0xFE, 0x015F},
}};

// Starts from Latin-1, where byte and character are equal, then overwrites the entries that
// differ; the identity fill must therefore come first.
constexpr std::array<char32_t, 256> makeTable()
{
    std::array<char32_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = i;
    for (unsigned i = 0; i < High80.size(); ++i)
        table[0x80 + i] = High80[i];
    for (auto [byte, character] : Turkish)
        table[byte] = character;
    return table;
}

constexpr std::array<char32_t, 256> Table = makeTable();

bool encodeOne(char32_t character, unsigned char& byte)
{
    // Characters that equal their byte skip the search. The table check keeps out the replaced
    // Latin-1 letters: U+00D0 fails because byte 0xD0 holds U+011E, and the search then finds no
    // byte for it either.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF && Table[character] == character)) {
        byte = static_cast<unsigned char>(character);
        return true;
    }
    // Reached by characters such as U+20AC, found at 0x80, and U+0131, found at 0xFD.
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
    // Holds even the longest result, "U+" with eight hex digits and the terminator.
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
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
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
        // The position reported counts characters from 0, and the bytes encoded so far are
        // dropped.
        if (!encodeOne(text[i], byte))
            throw UnmappableCharacter(text[i], i);
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

} // namespace CodePage1254
