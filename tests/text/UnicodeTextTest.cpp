#include "text/UnicodeText.h"

#include <gtest/gtest.h>

namespace {

struct Sequence {
    char32_t Character;
    std::string Bytes;
};

// Each length of sequence at its edges, and half a surrogate pair, which a UTF-16
// settings file may hold and must get back.
const Sequence Sequences[] = {
    {U'A', "A"},
    {0x7F, "\x7F"},
    {0x80, "\xC2\x80"},
    {U'ç', "\xC3\xA7"},
    {0x7FF, "\xDF\xBF"},
    {0x800, "\xE0\xA0\x80"},
    {U'€', "\xE2\x82\xAC"},
    {0xD800, "\xED\xA0\x80"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {U'😀', "\xF0\x9F\x98\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

TEST(UnicodeText, EachCharacterHasOneSequenceBothWays)
{
    for (const Sequence& s : Sequences) {
        std::string out;
        UnicodeText::appendUtf8(out, s.Character);
        EXPECT_EQ(out, s.Bytes) << std::hex << static_cast<unsigned>(s.Character);
        auto decoded = UnicodeText::decodeUtf8(s.Bytes + "tail");
        ASSERT_TRUE(decoded) << std::hex << static_cast<unsigned>(s.Character);
        EXPECT_EQ(decoded->Character, s.Character);
        EXPECT_EQ(decoded->Length, s.Bytes.size());
    }
}

TEST(UnicodeText, BytesThatAreNoShortestCompleteSequenceAreRefused)
{
    for (const char* bytes : {
             "\x80",     // a continuation byte alone
             "\xC3",     // cut short
             "\xE2\x82", // cut short
             "\xC3"
             "A",                // no continuation
             "\xC0\xAF",         // overlong '/'
             "\xE0\x80\xAF",     // overlong '/'
             "\xF0\x80\x80\xAF", // overlong '/'
             "\xF4\x90\x80\x80", // above U+10FFFF
             "\xF5\x80\x80\x80", // no such lead byte
             "\xFF",
         })
        EXPECT_EQ(UnicodeText::decodeUtf8(bytes), std::nullopt) << testing::PrintToString(std::string(bytes));
}

TEST(UnicodeText, LengthCountsCharactersNotBytes)
{
    EXPECT_EQ(UnicodeText::utf8Length(""), 0u);
    EXPECT_EQ(UnicodeText::utf8Length("Gönderilecek Dizin"), 18u);
    EXPECT_EQ(UnicodeText::utf8Length("ĞİŞ€😀a"), 6u);
}

TEST(UnicodeText, ACharacterIsNamedByItsCodePoint)
{
    EXPECT_EQ(UnicodeText::codePointName(U'A'), "U+0041");
    EXPECT_EQ(UnicodeText::codePointName(U'Ж'), "U+0416");
    EXPECT_EQ(UnicodeText::codePointName(U'😀'), "U+1F600");
}

} // namespace
