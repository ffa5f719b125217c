/*
 * Checks ProfileImage against the tables in ProfileRuleCases and against generated values. A read
 * case parses one text and looks up one key; an edit case applies its writes in order to a single
 * image and compares the whole text byte for byte. The last two tests cover values that a line
 * cannot hold, which have to leave the bytes as they were, and the round trip of a value through
 * bytes() into a second image.
 */
#include "settings/ProfileImage.h"
#include "tests/settings/ProfileRuleCases.h"
#include "settings/SettingsError.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ProfileRuleCases {
// gtest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of its
// type.
void PrintTo(const Read& c, std::ostream* out) { *out << c.Name; }
void PrintTo(const Edit& c, std::ostream* out) { *out << c.Name; }
} // namespace ProfileRuleCases

namespace {

class ProfileReadTest : public ::testing::TestWithParam<ProfileRuleCases::Read> {};

TEST_P(ProfileReadTest, FindsValueByTheProfileRules)
{
    const ProfileRuleCases::Read& c = GetParam();
    ProfileImage image(c.File);
    EXPECT_EQ(image.read(c.Section, c.Key), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileReadTest, ::testing::ValuesIn(ProfileRuleCases::reads()),
                         [](const auto& info) { return std::string(info.param.Name); });

class ProfileWriteTest : public ::testing::TestWithParam<ProfileRuleCases::Edit> {};

TEST_P(ProfileWriteTest, ProducesExactBytes)
{
    const ProfileRuleCases::Edit& c = GetParam();
    ProfileImage image(c.Before);
    for (const ProfileRuleCases::Write& w : c.Writes)
        image.write(w.Section, w.Key, w.Value);
    EXPECT_EQ(image.bytes(), c.After);
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileWriteTest, ::testing::ValuesIn(ProfileRuleCases::edits()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ProfileImage, ValueWithLineBreakOrNulIsRefusedAndNothingChanges)
{
    const std::string before = "[S]\r\nA=1\r\n";
    // The length 3 keeps the NUL in the string; without it the text would end at "x".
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
    // The fixed seed draws the same values on each run, so a failure can be repeated.
    std::mt19937 random(1254);
    for (int round = 0; round < 3000; ++round) {
        std::string value;
        // The length is drawn once, from 0 to 7, so empty values occur too.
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
