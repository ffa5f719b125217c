#include "settings/ProfileImage.h"

#include "text/AsciiText.h"
#include "settings/SettingsError.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
        const void* cr = std::memchr(Bytes.data() + from, '\r', NextLf - from);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - Bytes.data()) : NextLf;
    }

    // The length of the line end that next found at `end`: CRLF, a lone CR or LF, or none
    // at the end of the bytes.
    std::size_t endSize(std::size_t end) const
    {
        if (end >= Bytes.size())
            return 0;
        return Bytes[end] == '\r' && end + 1 < Bytes.size() && Bytes[end + 1] == '\n' ? 2 : 1;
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
        throw SettingsError(std::string(key) + " değeri satır sonu ya da NUL karakteri içeremez");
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
    if (body.front() == '[') {
        std::size_t close = body.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Section;
            line.name = trim(body.substr(1, close - 1));
            return line;
        }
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

namespace {

constexpr std::size_t NoPosition = std::string_view::npos;

// Text's line from start: its bytes and its line end (CRLF, LF, CR or none at the end).
std::pair<std::string_view, std::string_view> lineFrom(std::string_view text, std::size_t start)
{
    LineEndFinder finder(text);
    const std::size_t end = finder.next(start);
    return {text.substr(start, end - start), text.substr(end, finder.endSize(end))};
}

// The same for names that match without letter case: the first and last eight bytes and
// the length, each byte with the bit that tells an ASCII letter's case set.
std::uint32_t nameHash(std::string_view name)
{
    const std::size_t n = std::min<std::size_t>(name.size(), 8);
    std::uint64_t head = 0, tail = 0;
    if (n > 0) {
        std::memcpy(&head, name.data(), n);
        std::memcpy(&tail, name.data() + name.size() - n, n);
    }
    constexpr std::uint64_t CaseBits = 0x2020202020202020;
    std::uint64_t h = ((head | CaseBits) * 0x9E3779B97F4A7C15) ^ ((tail | CaseBits) * 0xC2B2AE3D27D4EB4F) ^
                      (name.size() * 0x165667B19E3779F9);
    return static_cast<std::uint32_t>(h >> 40);
}

} // namespace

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
        const std::size_t eolSize = finder.endSize(end);
        std::string_view text = Text.substr(pos, end - pos);
        if (mayBeHeader(text)) {
            Line line = parseLine(text, Text.substr(end, eolSize));
            if (line.kind == Line::Section) {
                Sections.back().BodyEnd = pos;
                Scanned = end + eolSize;
                Sections.emplace_back(line, Scanned);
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

// The section with its entry lines noted, in one pass over its lines the first time; the
// last section divided so far is divided up to the next header by the same pass.
ProfileImage::Section& ProfileImage::indexed(std::size_t section) const
{
    Section& s = Sections[section];
    if (s.Indexed)
        return s;
    s.Indexed = true;
    const bool open = s.BodyEnd == NoPosition;
    const std::size_t bodyEnd = open ? Text.size() : s.BodyEnd;
    LineEndFinder finder(Text);
    std::size_t pos = s.BodyStart;
    while (pos < bodyEnd) {
        const std::size_t end = finder.next(pos);
        const std::size_t eolSize = finder.endSize(end);
        const char* first = Text.data() + pos;
        const char* const last = Text.data() + end;
        while (first < last && isBlank(*first))
            ++first;
        if (first < last && *first != ';') {
            if (open && *first == '[') {
                Line line = parseLine(Text.substr(pos, end - pos), Text.substr(end, eolSize));
                if (line.kind == Line::Section) {
                    s.BodyEnd = pos;
                    Scanned = end + eolSize;
                    Sections.emplace_back(line, Scanned);
                    return Sections[section];
                }
            }
            const void* eq = std::memchr(first, '=', static_cast<std::size_t>(last - first));
            const char* keyEnd = eq ? static_cast<const char*>(eq) : last;
            while (keyEnd > first && isBlank(keyEnd[-1]))
                --keyEnd;
            const std::string_view key(first, static_cast<std::size_t>(keyEnd - first));
            s.Entries.push_back(static_cast<std::uint64_t>(pos) << HashBits | nameHash(key));
        }
        pos = end + eolSize;
    }
    if (open) {
        Scanned = Text.size();
        s.BodyEnd = Scanned;
    }
    return s;
}

// The line of the text that starts at start, as our writes left it.
ProfileImage::Line ProfileImage::lineAt(const Section& s, std::size_t start) const
{
    auto rewrite = std::lower_bound(s.Rewrites.begin(), s.Rewrites.end(), start,
                                    [](const Rewrite& r, std::size_t at) { return r.Start < at; });
    if (rewrite != s.Rewrites.end() && rewrite->Start == start)
        return parseLine(rewrite->Text, Crlf);
    auto [text, eol] = lineFrom(Text, start);
    return parseLine(text, eol);
}

std::optional<ProfileImage::KeyLine> ProfileImage::findKey(const Section& s, std::string_view key) const
{
    constexpr std::uint64_t HashMask = (std::uint64_t{1} << HashBits) - 1;
    const std::uint64_t hash = nameHash(key);
    const std::uint64_t* entry = s.Entries.data();
    const std::uint64_t* const end = entry + s.Entries.size();
    for (;; ++entry) {
        // Four at a time without a branch each: most sections hold none of the key's hash.
        while (end - entry >= 4 && ((entry[0] & HashMask) != hash) & ((entry[1] & HashMask) != hash) &
                                       ((entry[2] & HashMask) != hash) & ((entry[3] & HashMask) != hash))
            entry += 4;
        if (entry == end)
            break;
        if ((*entry & HashMask) != hash)
            continue;
        const std::size_t start = static_cast<std::size_t>(*entry >> HashBits);
        Line line = lineAt(s, start);
        if (sameAsciiName(line.name, key))
            return KeyLine{line, start, NoPosition};
    }
    for (std::size_t i = 0; i < s.Added.size(); ++i) {
        Line line = parseLine(s.Added[i], Crlf);
        if (sameAsciiName(line.name, key))
            return KeyLine{line, NoPosition, i};
    }
    return std::nullopt;
}

std::optional<std::string> ProfileImage::read(std::string_view section, std::string_view key) const
{
    auto header = findSection(section);
    if (!header)
        return std::nullopt;
    auto found = findKey(indexed(*header), key);
    if (!found || !found->Parsed.hasValue)
        return std::nullopt;
    std::string_view value = found->Parsed.value;
    if (hasMatchingQuotes(value))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string_view ProfileImage::remember(std::string text) { return Written.emplace_back(std::move(text)); }

// New entries go after the section's last entry line, or right after its header.
std::size_t ProfileImage::insertionPoint(const Section& s) const
{
    if (s.Entries.empty())
        return s.BodyStart;
    auto [text, eol] = lineFrom(Text, static_cast<std::size_t>(s.Entries.back() >> HashBits));
    return static_cast<std::size_t>(eol.data() - Text.data()) + eol.size();
}

void ProfileImage::write(std::string_view section, std::string_view key, std::string_view value)
{
    checkProfileValue(key, value);
    std::string quoted = quoteProfileValue(value);
    // Whatever is written, the text's last line gets a line end, as something may follow it.
    EndText = EndText || (!Text.empty() && Text.back() != '\n' && Text.back() != '\r');
    auto header = findSection(section);
    if (!header) {
        // The whole text is divided now: the section goes after it.
        Section added(parseLine(remember("[" + std::string(section) + "]"), Crlf), Text.size(), Text.size());
        added.Indexed = true;
        added.Added.push_back(remember(std::string(key) + "=" + quoted));
        Sections.push_back(std::move(added));
        return;
    }
    Section& s = indexed(*header);
    auto found = findKey(s, key);
    if (!found) {
        s.Added.push_back(remember(std::string(key) + "=" + quoted));
        return;
    }
    std::string_view line = remember(std::string(found->Parsed.name) + "=" + quoted);
    if (found->Added != NoPosition) {
        s.Added[found->Added] = line;
        return;
    }
    auto at = std::lower_bound(s.Rewrites.begin(), s.Rewrites.end(), found->Start,
                               [](const Rewrite& r, std::size_t start) { return r.Start < start; });
    if (at != s.Rewrites.end() && at->Start == found->Start) {
        at->Text = line;
        return;
    }
    auto [text, eol] = lineFrom(Text, found->Start);
    s.Rewrites.insert(at,
                      {found->Start, static_cast<std::size_t>(eol.data() - Text.data()) + eol.size(), line});
}

// Hands out the image's bytes in order, as pieces of the text and of our lines.
template <typename Out> void ProfileImage::emit(Out&& out) const
{
    bool lastLineOpen = EndText;
    auto copy = [&](std::size_t from, std::size_t to) {
        out(Text.substr(from, to - from));
        if (to == Text.size() && lastLineOpen) {
            out(Crlf);
            lastLineOpen = false;
        }
    };
    for (const Section& s : Sections) {
        out(s.Header.text);
        out(s.Header.eol);
        std::size_t pos = s.BodyStart;
        for (const Rewrite& r : s.Rewrites) {
            copy(pos, r.Start);
            out(r.Text);
            out(Crlf);
            pos = r.End;
            lastLineOpen = lastLineOpen && pos < Text.size();
        }
        if (!s.Added.empty()) {
            const std::size_t at = insertionPoint(s);
            copy(pos, at);
            pos = at;
            for (std::string_view line : s.Added) {
                out(line);
                out(Crlf);
            }
        }
        copy(pos, s.BodyEnd == NoPosition ? Text.size() : s.BodyEnd);
    }
}

void ProfileImage::appendTo(std::string& out) const
{
    std::size_t size = 0;
    emit([&](std::string_view piece) { size += piece.size(); });
    out.reserve(out.size() + size);
    emit([&](std::string_view piece) { out.append(piece); });
}

std::vector<std::string_view> ProfileImage::pieces() const
{
    std::vector<std::string_view> out;
    emit([&](std::string_view piece) {
        if (!piece.empty())
            out.push_back(piece);
    });
    return out;
}

std::string ProfileImage::bytes() const
{
    std::string out;
    appendTo(out);
    return out;
}
