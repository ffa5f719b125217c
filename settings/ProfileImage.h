#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings file as an image of its lines, read and edited by the rules of the
// system's private-profile functions, so the transfer program reads what we write.
// Every line that is not rewritten keeps its bytes, line end included.
class ProfileImage {
public:
    explicit ProfileImage(std::string bytes = {});
    // Over bytes the caller keeps unchanged for the image's life, without a copy of them.
    struct Borrowed {};
    ProfileImage(std::string_view bytes, Borrowed);
    ProfileImage(const ProfileImage&) = delete; // lines point into Text
    ProfileImage& operator=(const ProfileImage&) = delete;

    // The value of the first matching key of the first matching section, without
    // its surrounding blanks and one pair of matching quotes; nothing when absent
    // or when that key's line has no "=".
    std::optional<std::string> read(std::string_view section, std::string_view key) const;

    // Rewrites the entry in its place, or adds it after the section's last entry,
    // or adds the section at the end. Throws SettingsError for a value that would
    // break the line structure.
    void write(std::string_view section, std::string_view key, std::string_view value);

    std::string bytes() const;
    void appendTo(std::string& out) const;

private:
    // A line and what it is by the profile rules, parsed once: every lookup passes
    // every line before its own, and a file may hold many thousands of them.
    struct Line {
        enum Kind : unsigned char { Other, Section, Entry };
        std::string_view text;
        std::string_view eol;
        Kind kind = Other;
        std::string_view name;  // section name or key, trimmed
        std::string_view value; // entry value, trimmed, quotes kept
        bool hasValue = false;  // a key line without "=" reads as missing, yet hides later lines
    };
    // A section header (none for the lines before the first one) and its lines up to the
    // next header, which stay the file's bytes until a lookup or a write looks into them.
    struct Section {
        Line Header;
        std::size_t BodyStart = 0;
        std::size_t BodyEnd = std::string_view::npos; // npos: the text is not divided that far yet
        std::vector<Line> Lines;
        bool Parsed = false;
    };
    static Line parseLine(std::string_view text, std::string_view eol);
    bool scanNextSection() const;
    std::optional<std::size_t> findSection(std::string_view section) const;
    std::vector<Line>& linesOf(std::size_t section) const;
    static std::optional<std::size_t> findKey(const std::vector<Line>& lines, std::string_view key);
    std::string_view remember(std::string text);
    void endLastLine();

    std::string Owned;
    std::string_view Text;
    std::deque<std::string> Written; // stable storage for the lines we write
    // Filled only as far as lookups need: a lookup divides the text up to the section it
    // wants and parses that section alone, so a large section nobody asks for is passed
    // once, line ends only, or not at all.
    mutable std::vector<Section> Sections;
    mutable std::size_t Scanned = 0; // bytes of Text divided into sections
    bool LastLineEnded = false;
};

// Throws SettingsError when value holds CR, LF or NUL: such a value would add
// lines of its own to a file the transfer program trusts.
void checkProfileValue(std::string_view key, std::string_view value);

// The text written after "=": quoted when blanks at either end or a pair of
// matching quotes would otherwise be lost on reading.
std::string quoteProfileValue(std::string_view value);
