#include "ProfileImage.h"
#include "SettingsError.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, FindsValueByTheProfileRules)
{
    const ReadCase& c = GetParam();
    ProfileImage image(c.file);
    EXPECT_EQ(image.read(c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileReadTest,
    ::testing::Values(ReadCase{"plain", "[S]\r\nK=v\r\n", "S", "K", "v"},
                      ReadCase{"letter_case", "[settings]\r\nftpsunucuport=21\r\n", "Settings",
                               "FTPSunucuPort", "21"},
                      ReadCase{"blanks_around", " [ S ] \r\n\t K \t= \t v w \t\r\n", "S", "K", "v w"},
                      ReadCase{"value_after_first_equals", "[S]\nK=a=b\n", "S", "K", "a=b"},
                      ReadCase{"double_quotes_dropped", "[S]\nK=\" a \"\n", "S", "K", " a "},
                      ReadCase{"single_quotes_dropped", "[S]\nK=' a '\n", "S", "K", " a "},
                      ReadCase{"unmatched_quotes_kept", "[S]\nK=\"a'\n", "S", "K", "\"a'"},
                      ReadCase{"lone_quote_kept", "[S]\nK=\"\n", "S", "K", "\""},
                      ReadCase{"empty_value", "[S]\nK=\n", "S", "K", ""},
                      ReadCase{"missing_key", "[S]\nX=1\n", "S", "K", std::nullopt},
                      ReadCase{"missing_section", "[T]\nK=1\n", "S", "K", std::nullopt},
                      ReadCase{"key_of_other_section", "[T]\nK=1\n[S]\nX=2\n", "S", "K", std::nullopt},
                      ReadCase{"comment_is_no_entry", "[S]\n;K=1\n  ;K=2\nK=3\n", "S", "K", "3"},
                      ReadCase{"line_without_equals", "[S]\nK\nK=4\n", "S", "K", "4"},
                      ReadCase{"first_section_wins", "[S]\nA=1\n[S]\nK=2\n", "S", "K", std::nullopt},
                      ReadCase{"first_key_wins", "[S]\nK=1\nK=2\n", "S", "K", "1"},
                      ReadCase{"before_first_section_ignored", "K=0\n[S]\nK=5\n", "S", "K", "5"},
                      ReadCase{"cr_alone_ends_line", "[S]\rA=1\rK=6\r", "S", "K", "6"},
                      ReadCase{"no_final_line_end", "[S]\r\nK=7", "S", "K", "7"},
                      ReadCase{"high_bytes", "[S]\r\nK=G\xD6NDER\xDD\r\n", "S", "K", "G\xD6NDER\xDD"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Write {
    const char* section;
    const char* key;
    std::string value;
};

struct WriteCase {
    const char* name;
    std::string before;
    std::vector<Write> writes;
    std::string after;
};

class ProfileWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteTest, ProducesExactBytes)
{
    const WriteCase& c = GetParam();
    ProfileImage image(c.before);
    for (const Write& w : c.writes)
        image.write(w.section, w.key, w.value);
    EXPECT_EQ(image.bytes(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileWriteTest,
    ::testing::Values(WriteCase{"new_file",
                                "",
                                {{"S", "A", "1"}, {"S", "B", "2"}, {"T", "C", "3"}},
                                "[S]\r\nA=1\r\nB=2\r\n[T]\r\nC=3\r\n"},
                      WriteCase{"rewrite_in_place_keeps_spelling",
                                "[settings]\r\nftpsunucuport = 21\r\nX=1\r\n",
                                {{"Settings", "FTPSunucuPort", "2121"}},
                                "[settings]\r\nftpsunucuport=2121\r\nX=1\r\n"},
                      WriteCase{"new_key_after_last_entry_not_after_trailing_lines",
                                "[S]\r\nA=1\r\n; note\r\n\r\n[T]\r\n",
                                {{"S", "B", "2"}},
                                "[S]\r\nA=1\r\nB=2\r\n; note\r\n\r\n[T]\r\n"},
                      WriteCase{"new_key_in_section_without_entries",
                                "[S]\r\n\r\n[T]\r\nX=1\r\n",
                                {{"S", "B", "2"}},
                                "[S]\r\nB=2\r\n\r\n[T]\r\nX=1\r\n"},
                      WriteCase{"new_section_after_file_without_final_line_end",
                                "[S]\nA=1",
                                {{"T", "B", "2"}},
                                "[S]\nA=1\r\n[T]\r\nB=2\r\n"},
                      WriteCase{"untouched_lines_keep_their_bytes",
                                "garbage before\n[S]\rA=1\n;c\r\n[U]\nzz\n",
                                {{"S", "A", "9"}},
                                "garbage before\n[S]\rA=9\r\n;c\r\n[U]\nzz\n"},
                      WriteCase{"second_duplicate_section_untouched",
                                "[S]\r\nA=1\r\n[S]\r\nB=1\r\n",
                                {{"S", "B", "2"}},
                                "[S]\r\nA=1\r\nB=2\r\n[S]\r\nB=1\r\n"},
                      WriteCase{
                          "empty_value_written_as_key", "[S]\r\nA=1\r\n", {{"S", "A", ""}}, "[S]\r\nA=\r\n"},
                      WriteCase{"blanks_quoted", "", {{"S", "A", " x "}}, "[S]\r\nA=\" x \"\r\n"},
                      WriteCase{"matching_quotes_quoted", "", {{"S", "A", "'x'"}}, "[S]\r\nA=\"'x'\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileImage, ValueWithLineBreakOrNulIsRefusedAndNothingChanges)
{
    const std::string before = "[S]\r\nA=1\r\n";
    for (std::string bad : {std::string("x\r\n[Message]"), std::string("x\nMessageCounter=1"),
                            std::string("x\ry"), std::string("x\0y", 3)}) {
        ProfileImage image(before);
        EXPECT_THROW(image.write("S", "A", bad), SettingsError);
        EXPECT_EQ(image.bytes(), before);
    }
}

// Whatever can be written reads back unchanged, whatever the value holds.
TEST(ProfileImage, EveryWritableValueReadsBackUnchanged)
{
    const std::string alphabet = std::string(" \t\"'=;[]#ab") + "\x80\xD0\xDD\xFE\xFF";
    std::mt19937 random(1254);
    for (int round = 0; round < 3000; ++round) {
        std::string value;
        for (int n = random() % 8; n > 0; --n)
            value.push_back(alphabet[random() % alphabet.size()]);
        ProfileImage written("[S]\r\nOther=1\r\n");
        written.write("S", "K", value);
        ProfileImage reread(written.bytes());
        ASSERT_EQ(reread.read("S", "K"), value) << "value [" << value << "]";
        ASSERT_EQ(reread.read("S", "Other"), "1");
    }
}

} // namespace
