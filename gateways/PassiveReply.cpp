/*
 * Reads the port, and for PASV the address, out of one reply line. The reply code picks the
 * parser: 229 goes to extended(), 227 to classic(). Both check the syntax and range of what they
 * read and return nothing rather than a partial target.
 */
#include "gateways/PassiveReply.h"

#include <array>
#include <charconv>

namespace {

// "(|||6446|)": the delimiter is the character after "(", repeated around the fields.
std::optional<PassiveTarget> extended(std::string_view text)
{
    std::size_t open = text.find('(');
    // Needs three delimiters and at least one more character after the parenthesis, so the fixed
    // positions below stay inside the text.
    if (open == std::string_view::npos || open + 4 >= text.size())
        return std::nullopt;
    char d = text[open + 1];
    if (text.substr(open + 1, 3) != std::string(3, d))
        return std::nullopt;
    std::string_view digits = text.substr(open + 4);
    int port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The number must stop exactly at the closing delimiter, so "(|||6446)" is refused. A number
    // too large for int comes back as an error from from_chars.
    if (error != std::errc() || end == digits.data() + digits.size() || *end != d || port < 1 || port > 65535)
        return std::nullopt;
    return PassiveTarget{{}, port};
}

// "h1,h2,h3,h4,p1,p2" after the code, with or without parentheses around it.
std::optional<PassiveTarget> classic(std::string_view text)
{
    // The search starts behind "227 ", or the code itself would be taken for the first number.
    std::size_t at = text.find_first_of("0123456789", 4);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::array<int, 6> n{};
    const char* p = text.data() + at;
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < n.size(); ++i) {
        auto [next, error] = std::from_chars(p, end, n[i]);
        // The first five numbers need a comma after them; the sixth may be followed by anything or
        // end the line.
        if (error != std::errc() || n[i] < 0 || n[i] > 255 || (i < 5 && (next == end || *next != ',')))
            return std::nullopt;
        p = next + 1;
    }
    // The high byte comes first: 19,137 gives 19 * 256 + 137 = 5001.
    int port = n[4] * 256 + n[5];
    if (port == 0)
        return std::nullopt;
    return PassiveTarget{std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." +
                             std::to_string(n[3]),
                         port};
}

} // namespace

std::optional<PassiveTarget> passiveTarget(std::string_view replyLine)
{
    if (replyLine.starts_with("229 "))
        return extended(replyLine);
    if (replyLine.starts_with("227 "))
        return classic(replyLine);
    return std::nullopt;
}
