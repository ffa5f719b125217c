#pragma once

#include <optional>
#include <string>
#include <string_view>

// The settings file's own mark decides how its text is stored, as with the system's
// profile functions: FF FE is UTF-16LE, EF BB BF is UTF-8, no mark is the Turkish code
// page. A rewrite keeps the encoding and the mark. Values reach the program in the code
// page whatever the file's encoding.
enum class ProfileEncoding { Windows1254, Utf8, Utf16LE };

// The file's text as the profile rules read it: the code page's bytes as they are, or,
// for a marked file, UTF-8 without the mark. UTF-16 becomes UTF-8 in a form in which
// every 16-bit unit, even half a pair, comes back unchanged.
struct ProfileText {
    ProfileEncoding Encoding = ProfileEncoding::Windows1254;
    std::string Text;
};

// Throws SettingsError with the reason, in the operator's words, when the bytes cannot be
// the encoding their mark promises.
ProfileText decodeProfileFile(std::string bytes);
std::string encodeProfileFile(const ProfileText& text);

// The encoding the bytes' mark says, and the mark a file of that encoding starts with.
// The text of a code-page or UTF-8 file is its bytes after the mark, as they are.
ProfileEncoding profileEncodingOf(std::string_view bytes);
std::string_view profileMark(ProfileEncoding encoding);

// A value read from the file in the code page. A character the code page lacks, or bytes
// that are not UTF-8, read as "?" each, and Problem says so for the operator.
struct AnsiValue {
    std::string Value;
    std::optional<std::string> Problem;
};
AnsiValue valueToAnsi(ProfileEncoding encoding, std::string_view text);

// A value of the program in the file's encoding; every value of the code page has one.
std::string valueFromAnsi(ProfileEncoding encoding, std::string_view ansi);
