/*
 * Checks profileStrToIntDef with the default 10000, a number that no text in the table spells, so
 * a result of 10000 means that the text was refused. Hexadecimal is taken as a 32-bit pattern, so
 * $FFFFFFFF gives -1 and $80000000 gives INT32_MIN, while decimal 2147483648 is out of range and
 * gives the default. Blanks are accepted before the number but not after it.
 */
#include "settings/ProfileInteger.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    int32_t expected;
};

class ProfileIntegerTest : public ::testing::TestWithParam<Case> {};

TEST_P(ProfileIntegerTest, ConvertsOrFallsBackToDefault)
{
    EXPECT_EQ(profileStrToIntDef(GetParam().text, 10000), GetParam().expected)
        << '"' << GetParam().text << '"';
}

// Cases are named by index, because the texts hold characters such as "$" and "-" that a gtest
// name cannot have.
INSTANTIATE_TEST_SUITE_P(Table, ProfileIntegerTest,
                         ::testing::Values(
                             // hexadecimal in its four spellings
                             Case{"0x1F", 31}, Case{"0X1f", 31}, Case{"$1F", 31}, Case{"x1F", 31},
                             Case{"X1f", 31}, Case{"$FFFFFFFF", -1}, Case{"0xFFFFFFFF", -1},
                             Case{"$80000000", INT32_MIN}, Case{"-$1F", -31}, Case{"-0x1F", -31},
                             Case{"+$10", 16}, Case{"$123456789", 10000}, Case{"$", 10000}, Case{"0x", 10000},
                             Case{"$1G", 10000},
                             // decimal, signs and blanks
                             Case{"-5", -5}, Case{"+7", 7}, Case{"  42", 42}, Case{"0", 0},
                             Case{"2147483647", INT32_MAX}, Case{"-2147483648", INT32_MIN},
                             Case{"2147483648", 10000}, Case{"-2147483649", 10000},
                             Case{"99999999999999999999", 10000},
                             // text that does not convert in full
                             Case{"12abc", 10000}, Case{"", 10000}, Case{"-", 10000}, Case{"+", 10000},
                             Case{"42 ", 10000}, Case{"4 2", 10000}, Case{"--5", 10000}, Case{"1.5", 10000}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
