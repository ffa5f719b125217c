// Working copies that a killed conversion left beside a table hold every password: they are
// removed at the next start whatever the table is named, and names that only look like them stay.
#include "platform/FileSwap.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LeftoverCopies : public ::testing::TestWithParam<const char*> {};

TEST_P(LeftoverCopies, AreRemovedAndLookAlikesStay)
{
    TempDir dir;
    const std::string table = GetParam();
    const std::string left = table + ".converting-Ab3xY9";
    const std::vector<std::string> others = {table + ".converting-Ab3xY", table + ".converting-Ab3xY9.bak",
                                             "other.db.converting-Ab3xY9"};
    writeBytes(dir.file(left), "every password");
    for (const std::string& other : others)
        writeBytes(dir.file(other), "not ours");

    FileSwap::removeLeftoverWorkingCopies(dir.file(table));

    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(dir.file(left))));
    for (const std::string& other : others)
        EXPECT_TRUE(std::filesystem::exists(pathFromUtf8(dir.file(other)))) << other;
}

INSTANTIATE_TEST_SUITE_P(Platform, LeftoverCopies, ::testing::Values("user.db", "kullanıcı_ŞĞ.db"),
                         [](const auto& info) { return info.index == 0 ? "Ascii" : "Turkish"; });

} // namespace
