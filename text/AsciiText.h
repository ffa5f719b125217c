#pragma once

#include <string>
#include <string_view>

// Byte-wise text rules both files share. Only ASCII letters change case: the settings
// file's names and the table's column names are matched that way by the programs that
// read them, whatever the locale, and other bytes (Turkish letters, UTF-8) stay as they are.

constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool sameAsciiName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

inline std::string upperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

// The blanks the settings file's rules trim: space and tab.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
