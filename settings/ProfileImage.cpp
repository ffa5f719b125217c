#include "settings/ProfileImage.h"

#include "text/AsciiText.h"
#include "settings/SettingsError.h"

namespace {

constexpr std::string_view Crlf = "\r\n";

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

bool hasMatchingQuotes(std::string_view s)
{
    return s.size() >= 2 && isQuote(s.front()) && s.front() == s.back();
}

// Finds line ends with memchr rather than byte by byte; the next LF is remembered,
// so a file of CR-only lines is still searched once.
class LineEndFinder {
public:
    explicit LineEndFinder(std::string_view bytes) : Bytes(bytes) {}

    // The position of the first CR or LF at or after from, or the size of the bytes.
    std::size_t next(std::size_t from)
    {
        if (!Searched || NextLf < from) {
            Searched = true;
            NextLf = Bytes.find('\n', from);
            if (NextLf == std::string_view::npos)
                NextLf = Bytes.size();
        }
        std::size_t cr = Bytes.substr(0, NextLf).find('\r', from);
        return cr == std::string_view::npos ? NextLf : cr;
    }

private:
    std::string_view Bytes;
    std::size_t NextLf = 0;
    bool Searched = false;
};

} // namespace

void checkProfileValue(std::string_view key, std::string_view value)
{
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw SettingsError("The value of " + std::string(key) +
                            " cannot hold a line break or a NUL character");
}

std::string quoteProfileValue(std::string_view value)
{
    bool blankAtEnd = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    if (blankAtEnd || hasMatchingQuotes(value))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

// The rules of the system's profile reader: a header is the text between "[" and the
// last "]" on its line; any other line that is not blank or a comment is a key line,
// its name up to the first "=", and a key line without "=" is a key with no value.
ProfileImage::Line ProfileImage::parseLine(std::string_view text, std::string_view eol)
{
    Line line{text, eol, Line::Other, {}, {}, false};
    std::string_view body = trim(text);
    if (body.empty() || body.front() == ';')
        return line;
    std::size_t close = body.rfind(']');
    if (body.front() == '[' && close != std::string_view::npos) {
        line.kind = Line::Section;
        line.name = trim(body.substr(1, close - 1));
        return line;
    }
    std::size_t eq = body.find('=');
    line.kind = Line::Entry;
    line.name = trim(body.substr(0, eq));
    if (eq != std::string_view::npos) {
        line.hasValue = true;
        line.value = trim(body.substr(eq + 1));
    }
    return line;
}

ProfileImage::ProfileImage(std::string bytes) : Original(std::move(bytes))
{
    const std::string_view all = Original;
    LineEndFinder finder(all);
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = finder.next(pos);
        std::size_t eolSize = 0;
        if (end < all.size())
            eolSize = (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ? 2 : 1;
        Lines.push_back(parseLine(all.substr(pos, end - pos), all.substr(end, eolSize)));
        pos = end + eolSize;
    }
}

std::optional<std::size_t> ProfileImage::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (Lines[i].kind == Line::Section && sameAsciiName(Lines[i].name, section))
            return i;
    }
    return std::nullopt;
}

std::size_t ProfileImage::sectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < Lines.size() && Lines[i].kind != Line::Section)
        ++i;
    return i;
}

std::optional<std::size_t> ProfileImage::findKey(std::size_t header, std::string_view key) const
{
    for (std::size_t i = header + 1; i < Lines.size(); ++i) {
        if (Lines[i].kind == Line::Section)
            break;
        if (Lines[i].kind == Line::Entry && sameAsciiName(Lines[i].name, key))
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
    if (!line || !Lines[*line].hasValue)
        return std::nullopt;
    std::string_view value = Lines[*line].value;
    if (hasMatchingQuotes(value))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string_view ProfileImage::remember(std::string text) { return Written.emplace_back(std::move(text)); }

void ProfileImage::insertLine(std::size_t at, std::string text)
{
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(at), parseLine(remember(std::move(text)), Crlf));
}

void ProfileImage::endLastLine()
{
    if (!Lines.empty() && Lines.back().eol.empty())
        Lines.back().eol = Crlf;
}

void ProfileImage::write(std::string_view section, std::string_view key, std::string_view value)
{
    checkProfileValue(key, value);
    std::string quoted = quoteProfileValue(value);
    endLastLine();
    auto header = findSection(section);
    if (!header) {
        insertLine(Lines.size(), "[" + std::string(section) + "]");
        insertLine(Lines.size(), std::string(key) + "=" + quoted);
        return;
    }
    if (auto line = findKey(*header, key)) {
        std::string spelling(Lines[*line].name);
        Lines[*line] = parseLine(remember(spelling + "=" + quoted), Crlf);
        return;
    }
    std::size_t after = *header;
    for (std::size_t i = *header + 1, end = sectionEnd(*header); i < end; ++i) {
        if (Lines[i].kind == Line::Entry)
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
