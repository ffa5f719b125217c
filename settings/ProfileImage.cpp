#include "ProfileImage.h"

#include "SettingsError.h"

namespace {

constexpr std::string_view Crlf = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

bool hasMatchingQuotes(std::string_view s)
{
    return s.size() >= 2 && isQuote(s.front()) && s.front() == s.back();
}

// What one line is, by the private-profile rules.
struct Parsed {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string_view name;  // section name or key, trimmed
    std::string_view value; // entry value, trimmed, quotes kept
};

Parsed parse(std::string_view line)
{
    std::string_view text = trim(line);
    if (text.empty() || text.front() == ';')
        return {};
    if (text.front() == '[') {
        std::string_view name = text.substr(1);
        name = name.substr(0, name.find(']'));
        return {Parsed::Section, trim(name), {}};
    }
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return {};
    return {Parsed::Entry, trim(text.substr(0, eq)), trim(text.substr(eq + 1))};
}

} // namespace

void CheckProfileValue(std::string_view key, std::string_view value)
{
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw SettingsError("The value of " + std::string(key) +
                            " cannot hold a line break or a NUL character");
}

std::string QuoteProfileValue(std::string_view value)
{
    bool blankAtEnd = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    if (blankAtEnd || hasMatchingQuotes(value))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

ProfileImage::ProfileImage(std::string bytes) : Original(std::move(bytes))
{
    std::string_view rest = Original;
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            Lines.push_back({rest, {}});
            break;
        }
        std::size_t eolSize = (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ? 2 : 1;
        Lines.push_back({rest.substr(0, end), rest.substr(end, eolSize)});
        rest.remove_prefix(end + eolSize);
    }
}

std::optional<std::size_t> ProfileImage::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        Parsed p = parse(Lines[i].text);
        if (p.kind == Parsed::Section && sameName(p.name, section))
            return i;
    }
    return std::nullopt;
}

std::size_t ProfileImage::sectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < Lines.size() && parse(Lines[i].text).kind != Parsed::Section)
        ++i;
    return i;
}

std::optional<std::size_t> ProfileImage::findKey(std::size_t header, std::string_view key) const
{
    for (std::size_t i = header + 1; i < Lines.size(); ++i) {
        Parsed p = parse(Lines[i].text);
        if (p.kind == Parsed::Section)
            break;
        if (p.kind == Parsed::Entry && sameName(p.name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileImage::read(std::string_view section, std::string_view key) const
{
    auto header = findSection(section);
    if (!header)
        return std::nullopt;
    auto line = findKey(*header, key);
    if (!line)
        return std::nullopt;
    std::string_view value = parse(Lines[*line].text).value;
    if (hasMatchingQuotes(value))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string_view ProfileImage::remember(std::string text) { return Written.emplace_back(std::move(text)); }

void ProfileImage::insertLine(std::size_t at, std::string text)
{
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(at), Line{remember(std::move(text)), Crlf});
}

void ProfileImage::endLastLine()
{
    if (!Lines.empty() && Lines.back().eol.empty())
        Lines.back().eol = Crlf;
}

void ProfileImage::write(std::string_view section, std::string_view key, std::string_view value)
{
    CheckProfileValue(key, value);
    std::string quoted = QuoteProfileValue(value);
    endLastLine();
    auto header = findSection(section);
    if (!header) {
        insertLine(Lines.size(), "[" + std::string(section) + "]");
        insertLine(Lines.size(), std::string(key) + "=" + quoted);
        return;
    }
    if (auto line = findKey(*header, key)) {
        std::string spelling(parse(Lines[*line].text).name);
        Lines[*line] = Line{remember(spelling + "=" + quoted), Crlf};
        return;
    }
    std::size_t after = *header;
    for (std::size_t i = *header + 1, end = sectionEnd(*header); i < end; ++i) {
        if (parse(Lines[i].text).kind == Parsed::Entry)
            after = i;
    }
    insertLine(after + 1, std::string(key) + "=" + quoted);
}

std::string ProfileImage::bytes() const
{
    std::string out;
    out.reserve(Original.size() + 64 * Written.size());
    for (const Line& line : Lines) {
        out.append(line.text);
        out.append(line.eol);
    }
    return out;
}
