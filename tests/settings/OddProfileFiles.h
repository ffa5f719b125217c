#pragma once

// Settings files with the oddities a person's hand edits leave: letter case, blanks and
// tabs, quotes, comments, duplicate sections and keys, mixed line ends, a "[" without its
// "]", a key without "=", text after a header. Each comes with the lookups worth asking of
// it. Deterministic for a seed, free of any test framework, so that a test can read the
// same files through ProfileImage and, on Windows, through the system's own functions.

#include <random>
#include <string>
#include <vector>

namespace OddProfileFiles {

struct Lookup {
    std::string Section;
    std::string Key;
};

struct File {
    std::string Name;
    std::string Bytes; // in the code page, without a byte-order mark
    std::vector<Lookup> Lookups;
};

namespace Detail {

using Random = std::mt19937;

inline std::size_t pick(Random& random, std::size_t count) { return random() % count; }

inline bool chance(Random& random, unsigned percent) { return random() % 100 < percent; }

inline std::string cased(Random& random, const std::string& name)
{
    std::string out = name;
    unsigned style = random() % 4;
    for (char& c : out) {
        if (style == 1 && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (style == 2 && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        else if (style == 3 && chance(random, 50) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            c = static_cast<char>(c ^ 0x20);
    }
    return out;
}

inline std::string blanks(Random& random)
{
    const char* choices[] = {"", "", "", " ", "  ", "\t", " \t"};
    return choices[pick(random, 7)];
}

inline std::string lineEnd(Random& random)
{
    const char* choices[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    return choices[pick(random, 5)];
}

inline std::string value(Random& random)
{
    const char* plain[] = {"",    "21",  "192.168.1.1", "inbox/",        "D98",
                           "a=b", "x;y", "#5",          "G\xD6NDER\xDD", "a b"};
    std::string value = plain[pick(random, 10)];
    switch (random() % 6) {
    case 0:
        return "\"" + value + "\"";
    case 1:
        return "'" + value + "'";
    case 2:
        return "\"" + value + "'";
    case 3:
        return "\"" + value;
    default:
        return value;
    }
}

// One line of a section's body.
inline std::string bodyLine(Random& random, const std::vector<std::string>& keys)
{
    const std::string key = cased(random, keys[pick(random, keys.size())]);
    switch (random() % 12) {
    case 0:
        return blanks(random) + "; " + key + "=commented";
    case 1:
        return "#" + key + "=hash";
    case 2:
        return blanks(random) + key + blanks(random); // a key without "="
    case 3:
        return "[" + key + (chance(random, 50) ? "=open" : ""); // "[" without "]"
    case 4:
        return "";
    default:
        return blanks(random) + key + blanks(random) + "=" + blanks(random) + value(random) + blanks(random);
    }
}

inline std::string header(Random& random, const std::string& section)
{
    const char* after[] = {"", "", "", " ; note", "x", "]"};
    return blanks(random) + "[" + blanks(random) + cased(random, section) + blanks(random) + "]" +
           after[pick(random, 6)];
}

} // namespace Detail

inline std::vector<File> generate(unsigned seed, int count)
{
    using namespace Detail;
    const std::vector<std::string> sections = {"Settings", "Message", "Transfer", "a]b"};
    const std::vector<std::string> keys = {
        "FTPSunucuIp", "FTPSunucuPort", "AlinacakDizin", "MessageCounter", "SyntaxIdentifier", "K", "Other"};
    Random random(seed);
    std::vector<File> files;
    for (int n = 0; n < count; ++n) {
        File file;
        file.Name = "odd" + std::to_string(n);
        std::vector<std::string> lines;
        if (chance(random, 20))
            lines.push_back(bodyLine(random, keys)); // before any section
        for (int s = 1 + static_cast<int>(pick(random, 4)); s > 0; --s) {
            lines.push_back(header(random, sections[pick(random, sections.size())]));
            for (int l = static_cast<int>(pick(random, 6)); l > 0; --l)
                lines.push_back(bodyLine(random, keys));
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            bool last = i + 1 == lines.size();
            file.Bytes += lines[i] + (last && chance(random, 25) ? "" : lineEnd(random));
        }
        for (const std::string& section : sections) {
            for (const std::string& key : keys)
                file.Lookups.push_back({cased(random, section), cased(random, key)});
        }
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace OddProfileFiles
