#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// Whether reading to the end gives exactly expected, a block at a time, so that a large
// file is compared without a second copy of it in memory. read(buffer, size) is the
// platform's read of the open file: the count it put into buffer, 0 at the end, or a
// negative number when reading failed.
template <typename Read> bool readsAs(Read&& read, std::string_view expected)
{
    char buffer[65536];
    for (;;) {
        const long long n = read(buffer, sizeof buffer);
        if (n <= 0)
            return n == 0 && expected.empty();
        const auto size = static_cast<std::size_t>(n);
        if (size > expected.size() || std::memcmp(buffer, expected.data(), size) != 0)
            return false;
        expected.remove_prefix(size);
    }
}
