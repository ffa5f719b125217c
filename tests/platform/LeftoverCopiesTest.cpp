// Working copies that a killed conversion left beside a table hold every password: they are
// removed at the next start whatever the table is named; names that only look like them stay,
// and so does a file of the very name that lacks the conversion's mark (the original itself,
// given that name by someone's rename).
#include "platform/FileSwap.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

class LeftoverCopies : public ::testing::TestWithParam<const char*> {};

bool marked(std::string_view start) { return start.starts_with("working copy"); }

TEST_P(LeftoverCopies, AreRemovedAndLookAlikesStay)
{
    TempDir dir;
    const std::string table = GetParam();
    const std::string left = table + ".converting-Ab3xY9";
    const std::vector<std::string> others = {table + ".converting-Ab3xY", table + ".converting-Ab3xY9.bak",
                                             table + ".converting-Ab3x-9", "other.db.converting-Ab3xY9"};
    writeBytes(dir.file(left), "working copy: every password");
    for (const std::string& other : others)
        writeBytes(dir.file(other), "working copy, not ours");
    const std::string original = table + ".converting-Zq7Rt2";
    writeBytes(dir.file(original), "the original table");
    // Named as ours, but no file a conversion makes.
    const std::string folder = table + ".converting-F0lder";
    std::filesystem::create_directory(pathFromUtf8(dir.file(folder)));
#ifndef _WIN32
    const std::string link = table + ".converting-L1nk00";
    std::filesystem::create_symlink(pathFromUtf8(dir.file(others[0])), pathFromUtf8(dir.file(link)));
#endif

    FileSwap::removeLeftoverWorkingCopies(dir.file(table), marked);

    EXPECT_TRUE(std::filesystem::exists(pathFromUtf8(dir.file(original))));

    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(dir.file(left))));
    for (const std::string& other : others)
        EXPECT_TRUE(std::filesystem::exists(pathFromUtf8(dir.file(other)))) << other;
    EXPECT_TRUE(std::filesystem::is_directory(pathFromUtf8(dir.file(folder))));
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::is_symlink(pathFromUtf8(dir.file(link))));
#endif
}

INSTANTIATE_TEST_SUITE_P(Platform, LeftoverCopies, ::testing::Values("user.db", "kullanıcı_ŞĞ.db"),
                         [](const auto& info) { return info.index == 0 ? "Ascii" : "Turkish"; });

} // namespace
