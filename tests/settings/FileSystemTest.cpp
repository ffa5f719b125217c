/*
 * Asks the path helpers about the running program, then takes a settings object through create,
 * load, save and reload under a folder and file name with Turkish letters. Constructing the object
 * already puts the file on disk, so a second object on the same path finds one to load.
 */
#include "platform/FileSystem.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(FileSystem, ExecutablePathNamesThisTestProgram)
{
    std::string path = executablePath();
    EXPECT_EQ(pathFromUtf8(path).stem(), "settings_tests");
    EXPECT_TRUE(pathFromUtf8(path).is_absolute()) << path;
    EXPECT_TRUE(fileExists(path)) << path;
}

// Sites name their folders in Turkish; the path reaches the system unmangled, whatever
// the machine's code page.
TEST(FileSystem, FolderAndFileNamedInTurkishAreCreatedReadAndReplaced)
{
    TempDir dir;
    const std::string folder = dir.file("Ayarlar ĞÜŞİÖÇ ğüşıöç");
    std::filesystem::create_directory(pathFromUtf8(folder));
    const std::string path = utf8FromPath(pathFromUtf8(folder) / pathFromUtf8("VelnorSet şğı.ini"));

    TVelnorSettings created(path);
    TVelnorSettings s(path);
    s.Load();
    EXPECT_EQ(s.MessageCounter, 10000);
    s.AlinacakDizin = "gelen/";
    s.Save();

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pathFromUtf8(folder)))
        names.push_back(utf8FromPath(entry.path().filename()));
    // The whole listing is compared, so a temporary file left by the save, or a second file under
    // a mangled name, fails here.
    EXPECT_EQ(names, std::vector<std::string>{"VelnorSet şğı.ini"});
    EXPECT_NE(readBytes(path).find("AlinacakDizin=gelen/\r\n"), std::string::npos);
    TVelnorSettings again(path);
    again.Load();
    EXPECT_EQ(again.AlinacakDizin, "gelen/");
}

} // namespace
