#pragma once

#include <cstdint>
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
    // The same bytes as pieces of the text and of our lines, in order; they stay valid while
    // the image and the text it was made over do.
    std::vector<std::string_view> pieces() const;

private:
    // A line and what it is by the profile rules.
    struct Line {
        enum Kind : unsigned char { Other, Section, Entry };
        std::string_view text;
        std::string_view eol;
        Kind kind = Other;
        std::string_view name;  // section name or key, trimmed
        std::string_view value; // entry value, trimmed, quotes kept
        bool hasValue = false;  // a key line without "=" reads as missing, yet hides later lines
    };
    // An entry line of the text written anew: the bytes from Start to End give way to Text and a CRLF.
    struct Rewrite {
        std::size_t Start = 0, End = 0;
        std::string_view Text;
    };
    // A section header (none for the lines before the first one) and its lines up to the
    // next header. The lines stay the file's bytes: the first lookup into the section notes
    // where each entry line starts and a hash of its key, a few bytes a line, as a file may
    // hold many thousands of them; our writes are kept beside the bytes.
    struct Section {
        Section() = default;
        Section(Line header, std::size_t bodyStart, std::size_t bodyEnd = std::string_view::npos)
            : Header(header), BodyStart(bodyStart), BodyEnd(bodyEnd)
        {
        }
        Line Header;
        std::size_t BodyStart = 0;
        std::size_t BodyEnd = std::string_view::npos; // npos: the text is not divided that far yet
        std::vector<std::uint64_t> Entries;           // start << HashBits | hash of the key
        bool Indexed = false;
        std::vector<Rewrite> Rewrites;       // in the order of the text
        std::vector<std::string_view> Added; // entries after the last entry line, each ended by a CRLF
    };
    // Where findKey found a key: a line of the text (Start) or an added one (Added).
    struct KeyLine {
        Line Parsed;
        std::size_t Start = std::string_view::npos;
        std::size_t Added = std::string_view::npos;
    };
    static constexpr unsigned HashBits = 24;
    static Line parseLine(std::string_view text, std::string_view eol);
    Line lineAt(const Section& s, std::size_t start) const;
    bool scanNextSection() const;
    std::optional<std::size_t> findSection(std::string_view section) const;
    Section& indexed(std::size_t section) const;
    std::optional<KeyLine> findKey(const Section& s, std::string_view key) const;
    std::size_t insertionPoint(const Section& s) const;
    std::string_view remember(std::string text);
    template <typename Out> void emit(Out&& out) const;

    std::string Owned;
    std::string_view Text;
    std::deque<std::string> Written; // stable storage for the lines we write
    // Filled only as far as lookups need: a lookup divides the text up to the section it
    // wants and indexes that section alone, so a large section nobody asks for is passed
    // once, line ends only, or not at all.
    mutable std::vector<Section> Sections;
    mutable std::size_t Scanned = 0; // bytes of Text divided into sections
    bool EndText = false;            // a write was made and the text's last line has no line end
};

// Throws SettingsError when value holds CR, LF or NUL: such a value would add
// lines of its own to a file the transfer program trusts.
void checkProfileValue(std::string_view key, std::string_view value);

// The text written after "=": quoted when blanks at either end or a pair of
// matching quotes would otherwise be lost on reading.
std::string quoteProfileValue(std::string_view value);
