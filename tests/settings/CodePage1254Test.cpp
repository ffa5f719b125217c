/*
 * Checks that the code page converts without loss in both directions, first over the full byte
 * range, then for the Turkish letters by their exact bytes, and that encoding throws for a
 * character it has no byte for.
 */
#include "CodePage1254.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage1254, EveryByteSurvivesDecodeAndEncode)
{
    // The range includes bytes that Windows-1254 leaves unassigned, such as 0x81; they must come
    // back unchanged too.
    std::string all;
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

TEST(CodePage1254, CharacterOutsideTheCodePageIsRefusedNotReplaced)
{
    // The Latin-1 letters ð, Ý, þ and ý (U+00FD) have the numbers F0, DD, FE and FD, where this
    // code page holds ğ, İ, ş and ı. Copying the low byte would silently turn one letter into
    // another. Each stands after "ab", hence position 2.
    for (char32_t c : {U'Ж', U'ð', U'Ý', U'þ', U'😀', U'\u00FD'}) {
        std::u32string text = U"ab";
        text.push_back(c);
        try {
            CodePage1254::encode(text);
            ADD_FAILURE() << "encoded U+" << std::hex << static_cast<unsigned>(c);
        }
        catch (const CodePage1254::UnmappableCharacter& e) {
            EXPECT_EQ(e.character(), c);
            EXPECT_EQ(e.position(), 2u);
            EXPECT_NE(std::string(e.what()).find("Windows-1254"), std::string::npos);
        }
    }
}

} // namespace
