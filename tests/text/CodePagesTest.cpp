// The code pages of an existing site's Paradox table and of the settings file, checked
// against the published tables at a few telling bytes of each.
#include "text/CodePages.h"

#include <gtest/gtest.h>

namespace {

struct Decoding {
    int CodePage;
    std::string Bytes;
    std::string Utf8;
};

const Decoding Decodings[] = {
    {1254, "\xD0\xF0\xDD\xFD\xDE\xFE\x80", "ĞğİıŞş€"},
    {857, "\xA6\xA7\x98\x8D\x9E\x9F", "ĞğİıŞş"},
    {1252, "\xDD\xFD\xDE\xFE\x80\x9F", "ÝýÞþ€Ÿ"},
    {850, "\xD5\x9E\xE8", "ı×Þ"},
    {437, "\xE1\x9E\xEC", "ß₧∞"},
    {437, "plain ASCII 0123", "plain ASCII 0123"},
};

TEST(CodePages, BytesReadAsThePublishedTablesSay)
{
    for (const Decoding& d : Decodings)
        EXPECT_EQ(CodePages::decode(d.CodePage, d.Bytes), d.Utf8) << d.CodePage;
}

struct Refusal {
    int CodePage;
    std::string Bytes;
    std::size_t BadOffset;
};

// Bytes the code page assigns no character, and a NUL, which ends a Paradox text.
const Refusal Refusals[] = {
    {1254, "ab\x81", 2}, {1254, "\x8D", 0},  {1254, "x\x9E", 1},
    {857, "\xD5", 0},    {857, "ok\xE7", 2}, {857, "\xF2", 0},
    {1252, "\x81", 0},   {1252, "\x90", 0},  {1254, std::string("a\0b", 3), 1},
};

TEST(CodePages, AByteWithoutACharacterIsRefusedAndNamed)
{
    for (const Refusal& r : Refusals) {
        std::size_t bad = 99;
        EXPECT_EQ(CodePages::decode(r.CodePage, r.Bytes, &bad), std::nullopt) << r.CodePage;
        EXPECT_EQ(bad, r.BadOffset) << r.CodePage;
    }
}

TEST(CodePages, OnlyTheKnownCodePagesAreFound)
{
    EXPECT_EQ(CodePages::known(), (std::vector<int>{1254, 857, 1252, 850, 437}));
    for (int number : CodePages::known())
        EXPECT_NE(CodePages::find(number), nullptr) << number;
    for (int number : {0, 1250, 866, 65001}) {
        EXPECT_FALSE(CodePages::isKnown(number)) << number;
        EXPECT_EQ(CodePages::decode(number, "abc"), std::nullopt) << number;
    }
}

// Two bytes with one character would write back as the wrong one.
TEST(CodePages, EveryCharacterWritesBackAsItsOwnByte)
{
    for (int number : CodePages::known()) {
        const CodePages::CodePage& page = *CodePages::find(number);
        for (unsigned b = 0; b < 256; ++b) {
            auto byte = static_cast<unsigned char>(b);
            if (std::optional<char32_t> c = page.character(byte)) {
                EXPECT_EQ(page.byte(*c), byte) << number << " byte " << b;
            }
        }
        EXPECT_EQ(page.byte(U'Ж'), std::nullopt) << number;
    }
}

} // namespace
