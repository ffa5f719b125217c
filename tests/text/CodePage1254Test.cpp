/*
 * Checks the Windows-1254 codec in both directions. A round trip over all 256 byte values shows
 * only that decode and encode agree with each other, so hand-written expectations for the Turkish
 * letters and for 0x80 to 0x9F pin down which character each byte means. Characters without a byte
 * must make encode throw UnmappableCharacter.
 */
#include "text/CodePage1254.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage1254, EveryByteSurvivesDecodeAndEncode)
{
    std::string all;
    // An int counter, because an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::u32string text = CodePage1254::decode(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(CodePage1254::encode(text), all);
}

TEST(CodePage1254, TurkishLettersHaveTheirBytes)
{
    EXPECT_EQ(CodePage1254::encode(U"ĞğİıŞşÇçÖöÜü€"), "\xD0\xF0\xDD\xFD\xDE\xFE\xC7\xE7\xD6\xF6\xDC\xFC\x80");
    EXPECT_EQ(CodePage1254::decode("G\xF6nderilecek Dizin"), U"Gönderilecek Dizin");
}

// The published table of the code page for 0x80-0x9F, written out here on its own so that
// two swapped entries in the codec cannot go unnoticed; the five holes keep their C1 controls.
TEST(CodePage1254, HighControlRangeMatchesThePublishedTable)
{
    const std::u32string published = U"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008D\u008E\u008F"
                                     U"\u0090‘’“”•–—˜™š›œ\u009D\u009EŸ";
    ASSERT_EQ(published.size(), 32u);
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte) {
        // Byte 0x80 reads index 0 and 0x9F index 31, which the size check above keeps in range.
        const char32_t expected = published[byte - 0x80];
        EXPECT_EQ(CodePage1254::decode(static_cast<unsigned char>(byte)), expected) << std::hex << byte;
        EXPECT_EQ(CodePage1254::encode(std::u32string(1, expected)), std::string(1, static_cast<char>(byte)))
            << std::hex << byte;
    }
}

TEST(CodePage1254, CharacterOutsideTheCodePageIsRefusedNotReplaced)
{
    // ð, Ý, þ and U+00FD are Latin-1 letters whose places Windows-1254 gives to ğ, İ, ş and ı;
    // passing ð through as 0xF0 would read back as ğ.
    for (char32_t c : {U'Ж', U'ð', U'Ý', U'þ', U'😀', U'\u00FD'}) {
        std::u32string text = U"ab";
        text.push_back(c);
        try {
            CodePage1254::encode(text);
            ADD_FAILURE() << "encoded U+" << std::hex << static_cast<unsigned>(c);
        }
        catch (const CodePage1254::UnmappableCharacter& e) {
            EXPECT_EQ(e.character(), c);
            // Positions count from zero, so the character after "ab" is at 2.
            EXPECT_EQ(e.position(), 2u);
            EXPECT_NE(std::string(e.what()).find("Windows-1254"), std::string::npos);
        }
    }
}

} // namespace
