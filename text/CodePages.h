#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The 8-bit code pages of the program's files: Windows-1254, the Turkish ANSI code page
// of the settings file, and the pages an existing site's Paradox table may be written
// in: the Windows and DOS Turkish pages and the Western ones a table may have been
// created with before the site was set up for Turkish. Each is ASCII below 0x80; each
// reader decides what a byte its code page assigns no character means to it.
namespace CodePages {

class CodePage {
public:
    // high: the character of each byte from 0x80 to 0xFF, 0 for a byte with none.
    explicit constexpr CodePage(const std::array<char16_t, 128>& high) : High(&high) {}

    // The character of `byte`; nothing when the code page assigns it none.
    std::optional<char32_t> character(unsigned char byte) const;
    // The byte that stands for `character`; nothing when the code page has none.
    std::optional<unsigned char> byte(char32_t character) const;

private:
    const std::array<char16_t, 128>* High;
};

// The code pages find knows, in the order they are named to the operator.
const std::vector<int>& known();
bool isKnown(int codePage);
// Nothing when the code page is not known.
const CodePage* find(int codePage);
const CodePage& windows1254();

// The text of `bytes` as UTF-8. Nothing when a byte has no character in the code
// page; `badOffset` then says which one. The code page must be known.
std::optional<std::string> decode(int codePage, std::string_view bytes, std::size_t* badOffset = nullptr);

} // namespace CodePages
