/*
 * Checks how the bytes of a settings file become text and go back, and how single values pass
 * between that text and the Windows-1254 bytes the program works with. The mark at the start
 * decides the encoding; text from a marked file is handled as UTF-8, that from an unmarked one as
 * the bytes stand. Tables cover each direction with odd input, and a seeded random test then runs
 * the whole path: convert a value, write it into an image, encode, decode, read and convert back.
 */
#include "settings/ProfileEncoding.h"
#include "settings/ProfileImage.h"
#include "settings/SettingsError.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const std::string Utf8Mark = "\xEF\xBB\xBF";
const std::string Utf16Mark = "\xFF\xFE";

// Writes the low byte first, so U+0130 gives 30 01. It works unit by unit without checking pairs,
// which lets the table build text with lone surrogates.
std::string Utf16LE(std::u16string_view text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

struct FileCase {
    const char* Name;
    std::string Bytes;
    ProfileEncoding Encoding;
    std::string Text; // what the profile rules read
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.Name; }

class ProfileFileBytes : public ::testing::TestWithParam<FileCase> {};

// Encoding the decoded text must give the input bytes again, mark included, so a file that is read
// and written without an edit does not change, even where its content is malformed.
TEST_P(ProfileFileBytes, MarkDecidesTheEncodingAndEveryByteComesBack)
{
    const FileCase& c = GetParam();
    ProfileText text = decodeProfileFile(c.Bytes);
    EXPECT_EQ(text.Encoding, c.Encoding);
    EXPECT_EQ(text.Text, c.Text);
    EXPECT_EQ(encodeProfileFile(text), c.Bytes);
}

// Half a surrogate pair is kept as three bytes, D800 as ED A0 80, so that it can be written back.
// Those literals are split because b and c are hex digits and would be taken into the escape
// before them. Strings holding a NUL are given their length, as they would otherwise end at it. A
// big-endian mark is not recognised, so such a file counts as unmarked.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileFileBytes,
    ::testing::Values(
        FileCase{"no_mark", "[S]\r\nK=\xDD\xFE\r\n", ProfileEncoding::Windows1254, "[S]\r\nK=\xDD\xFE\r\n"},
        FileCase{"empty", "", ProfileEncoding::Windows1254, ""},
        FileCase{"utf8_mark", Utf8Mark + "[S]\r\nK=İş\r\n", ProfileEncoding::Utf8, "[S]\r\nK=İş\r\n"},
        FileCase{"utf8_mark_bytes_that_are_not_utf8_kept", Utf8Mark + "[S]\nK=\xDD\xFF\n",
                 ProfileEncoding::Utf8, "[S]\nK=\xDD\xFF\n"},
        FileCase{"utf16_mark", Utf16Mark + Utf16LE(u"[S]\r\nK=İş\r\n"), ProfileEncoding::Utf16LE,
                 "[S]\r\nK=İş\r\n"},
        FileCase{"utf16_pair", Utf16Mark + Utf16LE(u"K=😀\r"), ProfileEncoding::Utf16LE, "K=😀\r"},
        FileCase{"utf16_halves_of_pairs_kept",
                 Utf16Mark + Utf16LE(u"a\xD800"
                                     u"b\xDC00"
                                     u"c\xDBFF"),
                 ProfileEncoding::Utf16LE,
                 "a\xED\xA0\x80"
                 "b\xED\xB0\x80"
                 "c\xED\xAF\xBF"},
        FileCase{"utf16_nul_kept", Utf16Mark + Utf16LE(std::u16string(u"K=a\0b", 5)),
                 ProfileEncoding::Utf16LE, std::string("K=a\0b", 5)},
        FileCase{"utf16_big_endian_mark_is_no_mark", std::string("\xFE\xFF\0[", 4),
                 ProfileEncoding::Windows1254, std::string("\xFE\xFF\0[", 4)},
        FileCase{"mark_alone", Utf16Mark, ProfileEncoding::Utf16LE, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ProfileFileBytes, Utf16OfOddLengthIsRefusedWithTheReason)
{
    try {
        // The length in the message is that of the whole file: 2 bytes of mark, 5 units of 2 bytes
        // and the stray "K" make 13.
        decodeProfileFile(Utf16Mark + Utf16LE(u"[S]\r\n") + "K");
        ADD_FAILURE() << "decoded";
    }
    catch (const SettingsError& e) {
        EXPECT_STREQ(e.what(),
                     "dosya UTF-16 metin olarak işaretli ama uzunluğu tek sayı (13 bayt); kesilmiş olabilir");
    }
}

struct ValueCase {
    const char* Name;
    std::string Text;
    std::string Ansi;
    std::optional<std::string> Problem;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.Name; }

class ValueIntoCodePage : public ::testing::TestWithParam<ValueCase> {};

// Text decoded from either marked encoding is UTF-8, so both must give the same value and the same
// problem.
TEST_P(ValueIntoCodePage, ReadsAsTheCodePageOrSaysWhatItCannotHold)
{
    const ValueCase& c = GetParam();
    for (ProfileEncoding encoding : {ProfileEncoding::Utf8, ProfileEncoding::Utf16LE}) {
        AnsiValue value = valueToAnsi(encoding, c.Text);
        EXPECT_EQ(value.Value, c.Ansi);
        EXPECT_EQ(value.Problem, c.Problem);
    }
}

// The argument is the quoted character with its code point, or the code point alone where there is
// nothing to show, as for U+0085 or half a pair.
std::string lacks(const std::string& character)
{
    return "Türkçe kod sayfasında (Windows-1254) olmayan " + character +
           " karakterini içeriyor; bu karakter soru işareti olarak okunur";
}

// Each character the code page lacks becomes one "?", but only the first is named: "a😀bЖ" gives
// "a?b?" and names the 😀. Bytes that are not UTF-8 give one "?" each, so the overlong C0 AF gives
// two. U+0081 and U+009D pass as the bytes 81 and 9D, which the code page leaves unassigned, while
// U+0085 does not, because byte 85 is the ellipsis there. Likewise F0 is ğ in this code page, so ð
// has no byte.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueIntoCodePage,
    ::testing::Values(
        ValueCase{"turkish_letters", "/gönderilen/İşĞ€", "/g\xF6nderilen/\xDD\xFE\xD0\x80", std::nullopt},
        ValueCase{"code_page_holes", "\xC2\x81\xC2\x9D", "\x81\x9D", std::nullopt},
        ValueCase{"cyrillic", "10.0.0.Ж", "10.0.0.?", lacks("\"Ж\" (U+0416)")},
        ValueCase{"first_is_named", "a😀bЖ", "a?b?", lacks("\"😀\" (U+1F600)")},
        ValueCase{"icelandic_eth_is_no_turkish_g", "ð", "?", lacks("\"ð\" (U+00F0)")},
        ValueCase{"half_a_pair", "a\xED\xA0\x80", "a?", lacks("U+D800")},
        ValueCase{"control", "\xC2\x85", "?", lacks("U+0085")},
        ValueCase{"not_utf8",
                  "a\xFF"
                  "b\xC3",
                  "a?b?", "UTF-8 olmayan baytlar içeriyor; her biri soru işareti olarak okunur"},
        ValueCase{"overlong", "\xC0\xAF", "??",
                  "UTF-8 olmayan baytlar içeriyor; her biri soru işareti olarak okunur"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ValueIntoCodePage, FileWithoutMarkPassesBytesAsTheyAre)
{
    // Ends in C3 BC, which would be ü in UTF-8; without a mark the two bytes must stay two.
    const std::string all = "\x80\x81\xD0\xDD\xFE\xFF\xC3\xBC";
    EXPECT_EQ(valueToAnsi(ProfileEncoding::Windows1254, all).Value, all);
    EXPECT_EQ(valueToAnsi(ProfileEncoding::Windows1254, all).Problem, std::nullopt);
    EXPECT_EQ(valueFromAnsi(ProfileEncoding::Windows1254, all), all);
}

class EveryValueRoundTrips : public ::testing::TestWithParam<ProfileEncoding> {};

// Every value the program can write, in every encoding, reads back unchanged and leaves
// the file wholly in its encoding with its mark first.
TEST_P(EveryValueRoundTrips, ThroughTheFilesOwnEncoding)
{
    const ProfileEncoding encoding = GetParam();
    // The characters that matter to the profile syntax are listed first and added again by the
    // loop, so they are drawn twice as often as other bytes. NUL, CR and LF are left out; a line
    // end would cut the value short.
    std::string alphabet = " \t\"'=;[]#ab";
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            alphabet.push_back(static_cast<char>(b));
    }
    std::mt19937 random(1254);
    const std::string start = encodeProfileFile({encoding, "[S]\r\nOther=1\r\n"});
    for (int round = 0; round < 1500; ++round) {
        std::string value;
        // Lengths run from 0 to 9, so empty values are tried as well.
        for (int n = random() % 10; n > 0; --n)
            value.push_back(alphabet[random() % alphabet.size()]);
        ProfileText file = decodeProfileFile(start);
        ProfileImage written(file.Text);
        written.write("S", "K", valueFromAnsi(encoding, value));
        file.Text = written.bytes();
        const std::string bytes = encodeProfileFile(file);

        ProfileText reread = decodeProfileFile(bytes);
        ASSERT_EQ(reread.Encoding, encoding);
        ProfileImage image(reread.Text);
        AnsiValue back = valueToAnsi(encoding, image.read("S", "K").value_or("<missing>"));
        ASSERT_EQ(back.Value, value);
        // The problem is only dereferenced when the assertion fails, and then it does hold a text.
        ASSERT_EQ(back.Problem, std::nullopt) << *back.Problem;
        ASSERT_EQ(image.read("S", "Other"), "1");
        if (encoding == ProfileEncoding::Utf16LE) {
            ASSERT_EQ(bytes.size() % 2, 0u);
            // 32 bytes are the 2 of the mark and 15 units of 2 bytes. They show that the new key
            // went in after "Other" and in the file's own encoding.
            ASSERT_EQ(bytes.substr(0, 32), Utf16Mark + Utf16LE(u"[S]\r\nOther=1\r\nK"));
        }
        if (encoding == ProfileEncoding::Utf8) {
            // 19 bytes are the 3 of the mark and 16 of ASCII text.
            ASSERT_EQ(bytes.substr(0, 19), Utf8Mark + "[S]\r\nOther=1\r\nK=");
        }
    }
}

// GoogleTest puts this into the test's name, where blanks and punctuation are not allowed. The
// switch has no default, so a compiler can warn when an encoding is added and not named here.
std::string encodingName(const ::testing::TestParamInfo<ProfileEncoding>& info)
{
    switch (info.param) {
    case ProfileEncoding::Utf8:
        return "Utf8";
    case ProfileEncoding::Utf16LE:
        return "Utf16LE";
    case ProfileEncoding::Windows1254:
        break;
    }
    return "Windows1254";
}

INSTANTIATE_TEST_SUITE_P(Encodings, EveryValueRoundTrips,
                         ::testing::Values(ProfileEncoding::Windows1254, ProfileEncoding::Utf8,
                                           ProfileEncoding::Utf16LE),
                         encodingName);

} // namespace
