// Fuzzes the profile image with arbitrary file bytes and a few writes.
//
// Input: the file bytes, then up to MaxWrites triples section, key, value, each field
// ended by a backslash and one other byte (a doubled backslash stands for itself; see
// FuzzedDataProvider::ConsumeRandomLengthString). Names are made valid (the program
// writes only fixed, valid names); values are taken as they come.
//
// Checked against a reference of the profile rules written here, on its own:
// - a value with CR, LF or NUL is refused and the image is left as it was; any other
//   value is accepted and reads back unchanged, from the edited image and from a new
//   image of its bytes;
// - after each write the bytes are exactly those the write rules give (reference below);
// - every line not rewritten keeps its bytes and its order; the lines added are ours
//   (a section header or an entry for a name written, ended by CR LF);
// - reads agree with the reference, and entries not written keep their values.
// - a key line without "=" reads as missing and hides later lines of its key.

#include "settings/ProfileImage.h"
#include "settings/SettingsError.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int MaxWrites = 6;
constexpr std::size_t MaxNamePairsChecked = 48; // reads are linear: keep each run short

[[noreturn]] void fail(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "profile image property broken: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

void require(bool ok, const char* what, std::string_view detail = {})
{
    if (!ok)
        fail(what, detail);
}

// ---- the reference: straightforward, slow, independent of ProfileImage ----

struct RefLine {
    std::string text, eol;
};

struct Write {
    std::string section, key, value;
};

std::vector<RefLine> splitLines(const std::string& bytes)
{
    std::vector<RefLine> lines;
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') {
            text += c;
            continue;
        }
        std::string eol(1, c);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            eol += bytes[++i];
        lines.push_back({text, eol});
        text.clear();
    }
    if (!text.empty())
        lines.push_back({text, ""});
    return lines;
}

std::string trimBlanks(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return s;
}

struct RefParsed {
    enum { Other, Section, Entry } kind = Other;
    std::string name, value; // value with its quotes dropped
    bool hasValue = false;   // a key line without "=" has none
};

// A header runs from "[" to the last "]"; every other line that is neither blank nor a
// comment is a key line, "=" or not.
RefParsed classify(const std::string& line)
{
    RefParsed p;
    std::string t = trimBlanks(line);
    if (t.empty() || t[0] == ';')
        return p;
    std::size_t close = t.rfind(']');
    if (t[0] == '[' && close != std::string::npos) {
        p.kind = RefParsed::Section;
        p.name = trimBlanks(t.substr(1, close - 1));
        return p;
    }
    std::size_t eq = t.find('=');
    p.kind = RefParsed::Entry;
    p.name = trimBlanks(t.substr(0, eq));
    if (eq == std::string::npos)
        return p;
    p.hasValue = true;
    p.value = trimBlanks(t.substr(eq + 1));
    if (p.value.size() >= 2 && (p.value[0] == '"' || p.value[0] == '\'') && p.value.back() == p.value[0])
        p.value = p.value.substr(1, p.value.size() - 2);
    return p;
}

// The index of the line the profile rules read for (section, key): the first matching
// key of the first matching section.
std::optional<std::size_t> refFind(const std::vector<RefLine>& lines, const std::string& section,
                                   const std::string& key)
{
    std::size_t header = 0;
    while (header < lines.size()) {
        RefParsed p = classify(lines[header].text);
        if (p.kind == RefParsed::Section && lower(p.name) == lower(section))
            break;
        ++header;
    }
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        RefParsed p = classify(lines[i].text);
        if (p.kind == RefParsed::Section)
            return std::nullopt;
        if (p.kind == RefParsed::Entry && lower(p.name) == lower(key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> refRead(const std::vector<RefLine>& lines, const std::string& section,
                                   const std::string& key)
{
    auto at = refFind(lines, section, key);
    if (!at || !classify(lines[*at].text).hasValue)
        return std::nullopt;
    return classify(lines[*at].text).value;
}

// (section, key) of every entry under a section header, as spelled in the file.
std::vector<std::pair<std::string, std::string>> entryNames(const std::vector<RefLine>& lines)
{
    std::vector<std::pair<std::string, std::string>> names;
    std::optional<std::string> section;
    for (const RefLine& line : lines) {
        RefParsed p = classify(line.text);
        if (p.kind == RefParsed::Section)
            section = p.name;
        else if (p.kind == RefParsed::Entry && section && names.size() < MaxNamePairsChecked)
            names.emplace_back(*section, p.name);
    }
    return names;
}

std::string joinLines(const std::vector<RefLine>& lines)
{
    std::string bytes;
    for (const RefLine& line : lines)
        bytes += line.text + line.eol;
    return bytes;
}

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

// The write rules: quoted when blanks at either end or one pair of matching quotes would
// be lost on reading; a missing last line end is added; the entry is rewritten in place
// with the file's spelling of the key, or added after the section's last entry (right
// after its header when it has none), or the section is added at the end.
void refWrite(std::vector<RefLine>& lines, const Write& w)
{
    const std::string& v = w.value;
    bool quote = (!v.empty() && (isBlankChar(v.front()) || isBlankChar(v.back()))) ||
                 (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]);
    const std::string text = quote ? "\"" + v + "\"" : v;
    if (!lines.empty() && lines.back().eol.empty())
        lines.back().eol = "\r\n";
    std::size_t header = 0;
    while (header < lines.size() && !(classify(lines[header].text).kind == RefParsed::Section &&
                                      lower(classify(lines[header].text).name) == lower(w.section)))
        ++header;
    if (header == lines.size()) {
        lines.push_back({"[" + w.section + "]", "\r\n"});
        lines.push_back({w.key + "=" + text, "\r\n"});
        return;
    }
    if (auto at = refFind(lines, w.section, w.key)) {
        lines[*at] = {classify(lines[*at].text).name + "=" + text, "\r\n"};
        return;
    }
    std::size_t after = header;
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        RefParsed p = classify(lines[i].text);
        if (p.kind == RefParsed::Section)
            break;
        if (p.kind == RefParsed::Entry)
            after = i;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, RefLine{w.key + "=" + text, "\r\n"});
}

// ---- the input ----

// A name the program could write: no line break, NUL or bracket in a section name, no
// '=' in a key, no comment or section mark at a key's start, no blanks at either end.
std::optional<std::string> validName(const std::string& raw, bool isSection)
{
    std::string name;
    for (char c : raw) {
        bool bad = c == '\r' || c == '\n' || c == '\0' || (isSection ? (c == ']') : (c == '='));
        if (!bad)
            name += c;
    }
    name = trimBlanks(name);
    while (!isSection && !name.empty() && (name[0] == '[' || name[0] == ';'))
        name = trimBlanks(name.substr(1));
    if (name.empty())
        return std::nullopt;
    return name;
}

bool refused(const std::string& value)
{
    return value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// ---- the checks ----

void checkReadsAgree(const ProfileImage& image, const std::vector<RefLine>& lines,
                     const std::vector<std::pair<std::string, std::string>>& names)
{
    for (const auto& [section, key] : names)
        require(image.read(section, key) == refRead(lines, section, key),
                "read disagrees with the profile rules", section + "/" + key);
}

// Every line of the old file that was not rewritten appears in the new one, in order and
// byte for byte; every other line of the new file is one we write.
void checkUntouchedLines(const std::vector<RefLine>& before, const std::vector<RefLine>& after,
                         const std::set<std::size_t>& rewritten, const std::vector<Write>& writes)
{
    std::set<std::string> sections, keys;
    for (const Write& w : writes) {
        sections.insert(lower(w.section));
        keys.insert(lower(w.key));
    }
    std::size_t b = 0;
    for (const RefLine& line : after) {
        while (b < before.size() && rewritten.count(b))
            ++b;
        if (b < before.size()) {
            const RefLine& old = before[b];
            // Only the last line may gain a line end, and then it is CR LF.
            bool lastGainsEnd = b + 1 == before.size() && old.eol.empty() && line.eol == "\r\n";
            if (line.text == old.text && (line.eol == old.eol || lastGainsEnd)) {
                ++b;
                continue;
            }
        }
        RefParsed p = classify(line.text);
        bool ours = line.eol == "\r\n" && ((p.kind == RefParsed::Section && sections.count(lower(p.name))) ||
                                           (p.kind == RefParsed::Entry && keys.count(lower(p.name))));
        require(ours, "a line was changed, lost or added", line.text);
    }
    while (b < before.size() && rewritten.count(b))
        ++b;
    require(b == before.size(), "an untouched line is missing", b < before.size() ? before[b].text : "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string file = input.ConsumeRandomLengthString();
    std::vector<Write> writes;
    std::vector<Write> raw;
    while (input.remaining_bytes() > 0 && raw.size() < MaxWrites) {
        Write w;
        w.section = input.ConsumeRandomLengthString();
        w.key = input.ConsumeRandomLengthString();
        w.value = input.ConsumeRandomLengthString();
        raw.push_back(w);
    }

    const std::vector<RefLine> before = splitLines(file);
    std::vector<RefLine> model = before;
    ProfileImage image(file);
    checkReadsAgree(image, before, entryNames(before));

    // Last value written per entry, keyed as the rules match names: without letter case.
    std::map<std::pair<std::string, std::string>, Write> expected;
    std::set<std::size_t> rewritten;
    for (const Write& r : raw) {
        (void)image.read(r.section, r.key); // unchecked names must not hurt either
        auto section = validName(r.section, true);
        auto key = validName(r.key, false);
        if (!section || !key)
            continue;
        Write w{*section, *key, r.value};
        const std::string old = image.bytes();
        bool thrown = false;
        try {
            image.write(w.section, w.key, w.value);
        }
        catch (const SettingsError&) {
            thrown = true;
        }
        require(thrown == refused(w.value), "refusal does not match the value", w.value);
        if (thrown) {
            require(image.bytes() == old, "a refused write changed the image", w.value);
            continue;
        }
        require(image.read(w.section, w.key) == w.value, "written value does not read back", w.value);
        refWrite(model, w);
        require(image.bytes() == joinLines(model), "write disagrees with the profile rules", w.value);
        expected[{lower(w.section), lower(w.key)}] = w;
        writes.push_back(w);
        if (auto at = refFind(before, w.section, w.key))
            rewritten.insert(*at);
    }

    const std::string bytes = image.bytes();
    if (writes.empty()) {
        require(bytes == file, "an image without writes changed its bytes");
        return 0;
    }
    ProfileImage reread(bytes);
    for (const auto& [name, w] : expected) {
        require(image.read(w.section, w.key) == w.value, "value lost by a later write", w.value);
        require(reread.read(w.section, w.key) == w.value, "written value does not read back from the bytes",
                w.value);
    }

    const std::vector<RefLine> after = splitLines(bytes);
    checkUntouchedLines(before, after, rewritten, writes);
    const auto namesAfter = entryNames(after);
    checkReadsAgree(image, after, namesAfter);
    checkReadsAgree(reread, after, namesAfter);
    for (const auto& [section, key] : entryNames(before)) {
        if (!expected.count({lower(section), lower(key)}))
            require(reread.read(section, key) == refRead(before, section, key),
                    "an entry not written changed", section + "/" + key);
    }
    return 0;
}
