#include "settings/ProfileImage.h"

#include "text/AsciiText.h"
#include "settings/SettingsError.h"

#include <algorithm>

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

ProfileImage::ProfileImage(std::string bytes) : Owned(std::move(bytes)), Text(Owned)
{
    Sections.emplace_back();
}

ProfileImage::ProfileImage(std::string_view bytes, Borrowed) : Text(bytes)
{
    Sections.emplace_back();
}

namespace {

// Only a line whose first character after the blanks is "[" can be a section header.
bool mayBeHeader(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i < text.size() && text[i] == '[';
}

} // namespace

// Divides the text from where the last call stopped up to and including the next
// section header, which becomes the last section; false when the text ends first.
bool ProfileImage::scanNextSection() const
{
    if (Scanned >= Text.size()) {
        Sections.back().BodyEnd = std::min(Sections.back().BodyEnd, Text.size());
        return false;
    }
    LineEndFinder finder(Text);
    std::size_t pos = Scanned;
    while (pos < Text.size()) {
        std::size_t end = finder.next(pos);
        std::size_t eolSize = 0;
        if (end < Text.size())
            eolSize = (Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n') ? 2 : 1;
        std::string_view text = Text.substr(pos, end - pos);
        if (mayBeHeader(text)) {
            Line line = parseLine(text, Text.substr(end, eolSize));
            if (line.kind == Line::Section) {
                Sections.back().BodyEnd = pos;
                Scanned = end + eolSize;
                Sections.push_back({line, Scanned, std::string_view::npos, {}, false});
                return true;
            }
        }
        pos = end + eolSize;
    }
    Scanned = Text.size();
    Sections.back().BodyEnd = Scanned;
    return false;
}

std::optional<std::size_t> ProfileImage::findSection(std::string_view section) const
{
    for (std::size_t i = 1;; ++i) {
        if (i == Sections.size() && !scanNextSection())
            return std::nullopt;
        if (sameAsciiName(Sections[i].Header.name, section))
            return i;
    }
}

// The section's lines, parsed the first time they are needed.
std::vector<ProfileImage::Line>& ProfileImage::linesOf(std::size_t section) const
{
    if (section + 1 == Sections.size())
        scanNextSection(); // its end is the next header or the end of the text
    Section& s = Sections[section];
    if (s.Parsed)
        return s.Lines;
    const std::string_view body = Text.substr(s.BodyStart, s.BodyEnd - s.BodyStart);
    LineEndFinder finder(body);
    std::size_t pos = 0;
    while (pos < body.size()) {
        std::size_t end = finder.next(pos);
        std::size_t eolSize = 0;
        if (end < body.size())
            eolSize = (body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n') ? 2 : 1;
        s.Lines.push_back(parseLine(body.substr(pos, end - pos), body.substr(end, eolSize)));
        pos = end + eolSize;
    }
    s.Parsed = true;
    return s.Lines;
}

std::optional<std::size_t> ProfileImage::findKey(const std::vector<Line>& lines, std::string_view key)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section)
            break;
        if (lines[i].kind == Line::Entry && sameAsciiName(lines[i].name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileImage::read(std::string_view section, std::string_view key) const
{
    auto header = findSection(section);
    if (!header)
        return std::nullopt;
    const std::vector<Line>& lines = linesOf(*header);
    auto line = findKey(lines, key);
    if (!line || !lines[*line].hasValue)
        return std::nullopt;
    std::string_view value = lines[*line].value;
    if (hasMatchingQuotes(value))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string_view ProfileImage::remember(std::string text) { return Written.emplace_back(std::move(text)); }

// Whatever is added after the text's last line needs that line ended first.
void ProfileImage::endLastLine()
{
    if (LastLineEnded || Text.empty() || Text.back() == '\n' || Text.back() == '\r')
        return;
    LastLineEnded = true;
    while (scanNextSection()) {
    }
    const std::size_t last = Sections.size() - 1;
    Section& s = Sections[last];
    if (s.BodyStart < s.BodyEnd)
        linesOf(last).back().eol = Crlf;
    else
        s.Header.eol = Crlf;
}

void ProfileImage::write(std::string_view section, std::string_view key, std::string_view value)
{
    checkProfileValue(key, value);
    std::string quoted = quoteProfileValue(value);
    endLastLine();
    auto header = findSection(section);
    if (!header) {
        Section added{parseLine(remember("[" + std::string(section) + "]"), Crlf), 0, 0, {}, true};
        added.Lines.push_back(parseLine(remember(std::string(key) + "=" + quoted), Crlf));
        Sections.push_back(std::move(added));
        return;
    }
    std::vector<Line>& lines = linesOf(*header);
    if (auto line = findKey(lines, key)) {
        std::string spelling(lines[*line].name);
        lines[*line] = parseLine(remember(spelling + "=" + quoted), Crlf);
        return;
    }
    std::size_t after = 0; // after the section's last entry, or right after its header
    for (std::size_t i = 0; i < lines.size() && lines[i].kind != Line::Section; ++i) {
        if (lines[i].kind == Line::Entry)
            after = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after),
                 parseLine(remember(std::string(key) + "=" + quoted), Crlf));
}

void ProfileImage::appendTo(std::string& out) const
{
    out.reserve(out.size() + Text.size() + 64 * Written.size());
    for (const Section& s : Sections) {
        out.append(s.Header.text);
        out.append(s.Header.eol);
        if (!s.Parsed) {
            out.append(Text.substr(s.BodyStart, s.BodyEnd - s.BodyStart));
            continue;
        }
        for (const Line& line : s.Lines) {
            out.append(line.text);
            out.append(line.eol);
        }
    }
}

std::string ProfileImage::bytes() const
{
    std::string out;
    appendTo(out);
    return out;
}
