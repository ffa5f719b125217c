#include "settings/ProfileInteger.h"

#include "text/AsciiText.h"

#include <limits>
#include <optional>
#include <string>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<uint32_t> parseHex(std::string_view digits)
{
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

// Magnitude up to 2^31, enough for INT32_MIN after the sign.
std::optional<uint64_t> parseDecimal(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > 0x80000000ull)
            return std::nullopt;
    }
    return value;
}

// The digits after a hexadecimal marker, or nothing when the text is decimal.
std::optional<std::string_view> hexBody(std::string_view rest)
{
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        return rest.substr(2);
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        return rest.substr(1);
    return std::nullopt;
}

} // namespace

int32_t profileStrToIntDef(std::string_view text, int32_t Default)
{
    // A text that starts with "0x" (the product turns it into "$" first) is hexadecimal
    // through hexBody, which takes "0x" after any blanks and sign as well.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string_view rest = text.substr(i);

    if (auto hex = hexBody(rest)) {
        auto bits = parseHex(*hex);
        if (!bits)
            return Default;
        uint32_t value = negative ? 0u - *bits : *bits;
        return static_cast<int32_t>(value);
    }
    auto magnitude = parseDecimal(rest);
    if (!magnitude)
        return Default;
    if (negative)
        return static_cast<int32_t>(-static_cast<int64_t>(*magnitude));
    if (*magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return Default;
    return static_cast<int32_t>(*magnitude);
}
