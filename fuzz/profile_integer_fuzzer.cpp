// Fuzzes the counter conversion with arbitrary text, checked against a reference that
// recognises the accepted forms on its own and leaves the arithmetic to the C library:
// blanks (space, tab), an optional sign, then either decimal digits whose value fits
// int32 (strtoll), or "$", "x", "X", "0x" or "0X" and one to eight hexadecimal digits
// taken as 32 bits (strtoul) and negated modulo 2^32 after a minus. Anything else yields
// the default, whatever the default is.

#include "settings/ProfileInteger.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool allOf(std::string_view s, const char* set) { return s.find_first_not_of(set) == std::string_view::npos; }

std::optional<int32_t> reference(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = text.substr(i);
    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }

    std::optional<std::string_view> hex;
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        hex = rest.substr(2);
    else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        hex = rest.substr(1);
    if (hex) {
        if (hex->empty() || hex->size() > 8 || !allOf(*hex, "0123456789abcdefABCDEF"))
            return std::nullopt;
        uint32_t bits = static_cast<uint32_t>(std::strtoul(std::string(*hex).c_str(), nullptr, 16));
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }

    if (rest.empty() || !allOf(rest, "0123456789"))
        return std::nullopt;
    errno = 0;
    long long value =
        std::strtoll((std::string(negative ? "-" : "") + std::string(rest)).c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<int32_t> expected = reference(text);
    for (int32_t def : {10000, -1, INT32_MIN}) {
        int32_t got = profileStrToIntDef(text, def);
        if (got != expected.value_or(def)) {
            std::fprintf(stderr, "profileStrToIntDef(\"%.*s\", %d) = %d, expected %d\n",
                         static_cast<int>(size), text.data(), def, got, expected.value_or(def));
            std::abort();
        }
    }
    return 0;
}
