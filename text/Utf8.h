#pragma once

#include <cstddef>
#include <string_view>

// Field sizes count characters, and the table holds UTF-8: count every byte that
// does not continue a multi-byte sequence.
inline std::size_t utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char byte : text)
        count += (byte & 0xC0) != 0x80;
    return count;
}
