// Never replacing an update we did not merge, and the temporary files a save leaves.

#include "platform/FileSystem.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

// The tests put six letters or digits after this prefix for a temporary file of ours; names with
// five, seven or a hyphen among them count as foreign.
const std::string TempPrefix = ".VelnorSet.ini.saving-";

// The names are sorted because directory_iterator gives them in no specified order.
std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pathFromUtf8(dir)))
        names.push_back(utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// The check right before the rename, against writers that ignore the lock.
struct Meanwhile {
    const char* Name;
    bool FileBefore;                      // whether the save found a file
    void (*Act)(const std::string& path); // what the other writer did while the save wrote its own
    bool Replaced;                        // whether the save may go ahead
};

// Entries of other programs after ours, enough for the file to be read in several blocks.
std::string othersEntries()
{
    std::string lines = "[Other]\r\n";
    // The loop stops by size, not by count: an entry takes 69 to 72 bytes, so about 4200 of them
    // pass 300000 bytes.
    for (int i = 0; lines.size() < 300000; ++i)
        lines += "Entry" + std::to_string(i) + "=" + std::string(60, 'v') + "\r\n";
    return lines;
}

const std::string Before = "[Message]\r\nMessageCounter=5\r\n" + othersEntries();
// As long as the start of Before and different from it in one digit, the counter's 6 for 5.
const std::string Theirs = "[Message]\r\nMessageCounter=6\r\n";
const std::string Ours = "[Message]\r\nMessageCounter=5\r\nSyntaxIdentifier=UNOC\r\n" + othersEntries();

void nothing(const std::string&) {}
void inPlace(const std::string& path)
{
    // "r+b" overwrites from the start without truncating, so the size stays the same and only the
    // counter's digit changes.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    std::fwrite(Theirs.data(), 1, Theirs.size(), f);
    std::fclose(f);
}
// Changes past the first blocks: only a comparison of the whole file sees them.
void changedFarIn(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    // The file ends in "vvv\r\n", so five bytes from the end is a 'v' of the last value. Putting a
    // 'w' there keeps the size.
    std::fseek(f, static_cast<long>(Before.size() - 5), SEEK_SET);
    std::fputc('w', f);
    std::fclose(f);
}
void grown(const std::string& path)
{
    // The old content stays whole as the beginning of the new one, so comparing just the first
    // Before.size() bytes would miss the change.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fputs("Entry=added\r\n", f);
    std::fclose(f);
}
// The reverse of grown: what is left is a true beginning of Before, and only its end is missing.
void cutShort(const std::string& path) { fs::resize_file(pathFromUtf8(path), Before.size() - 20); }
void byRename(const std::string& path)
{
    writeBytes(path + ".theirs", Theirs);
    fs::rename(pathFromUtf8(path + ".theirs"), pathFromUtf8(path));
}
void sameBytesByRename(const std::string& path)
{
    // The path now names another file with the same content. The save may still go ahead, because
    // what counts is the bytes and not which file holds them.
    writeBytes(path + ".theirs", Before);
    fs::rename(pathFromUtf8(path + ".theirs"), pathFromUtf8(path));
}
void removed(const std::string& path) { fs::remove(pathFromUtf8(path)); }
void created(const std::string& path) { writeBytes(path, Theirs); }

class ReplaceCheck : public ::testing::TestWithParam<Meanwhile> {};

TEST_P(ReplaceCheck, ReplacesOnlyWhatWasMerged)
{
    const Meanwhile& m = GetParam();
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    if (m.FileBefore)
        writeBytes(path, Before);
    // No value stands for "the save found no file", which is different from having found an empty
    // one.
    std::optional<std::string> expected;
    if (m.FileBefore)
        expected = Before;
    bool done = false;
    std::optional<std::string> after;
    {
        // The replacement is built before Act runs, so the other writer's change falls between
        // writing our file and the check. The block ends before the directory is listed, so the
        // destructor has run by then.
        ReplacementFile replacement(path, Ours);
        m.Act(path);
        // Taken after the other writer and before our attempt: when the save is refused, the file
        // must still hold exactly this.
        after = fs::exists(pathFromUtf8(path)) ? std::optional(readBytes(path)) : std::nullopt;
        done = replacement.replaceIfUnchanged(expected);
    }
    EXPECT_EQ(done, m.Replaced);
    if (m.Replaced)
        EXPECT_EQ(readBytes(path), Ours);
    else if (after)
        EXPECT_EQ(readBytes(path), *after) << "an update we did not merge was replaced";
    else
        EXPECT_FALSE(fs::exists(pathFromUtf8(path))) << "a file was created where the save expected one";
    // No temporary file may remain, whether the save went ahead or was refused. The directory is
    // empty only in the Removed case, where the other writer took the file away and the save did
    // not bring it back.
    std::vector<std::string> left = namesIn(dir.path());
    EXPECT_EQ(left,
              after || m.Replaced ? std::vector<std::string>{"VelnorSet.ini"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Writers, ReplaceCheck,
                         ::testing::Values(Meanwhile{"Untouched", true, nothing, true},
                                           Meanwhile{"ChangedInPlace", true, inPlace, false},
                                           Meanwhile{"ChangedFarIn", true, changedFarIn, false},
                                           Meanwhile{"Grown", true, grown, false},
                                           Meanwhile{"CutShort", true, cutShort, false},
                                           Meanwhile{"ReplacedByRename", true, byRename, false},
                                           Meanwhile{"ReplacedBySameBytes", true, sameBytesByRename, true},
                                           Meanwhile{"Removed", true, removed, false},
                                           Meanwhile{"CreatedWhereNoneWas", false, created, false},
                                           Meanwhile{"StillNoFile", false, nothing, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TemporaryFiles, SaveRemovesATemporaryFileOfOursThatNoSaveHolds)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(dir.file(TempPrefix + "a1B2c3"), "half of a killed save");
    TVelnorSettings s(path);
    s.Load();
    s.Save();
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"VelnorSet.ini"});
}

// Files of other programs and of other names are never touched, whatever they hold.
class OtherFilesBeside : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherFilesBeside, AreNeverTouched)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    const std::string other = dir.file(GetParam());
    writeBytes(other, "not ours");
    TVelnorSettings s(path);
    s.Load();
    s.Save();
    EXPECT_EQ(readBytes(other), "not ours");
}

// The names each miss the pattern in some way: no "saving-" part, a wrong number or kind of
// characters after it, no leading dot, another file's name, or other letter case.
INSTANTIATE_TEST_SUITE_P(Names, OtherFilesBeside,
                         ::testing::Values(".VelnorSet.ini.swp", ".VelnorSet.ini.backup",
                                           ".VelnorSet.ini.a1B2c3", "VelnorSet.ini~",
                                           ".VelnorSet.ini.saving-a1B2c", ".VelnorSet.ini.saving-a1B2c3d",
                                           ".VelnorSet.ini.saving-a1B2-3", "VelnorSet.ini.saving-a1B2c3",
                                           ".Other.ini.saving-a1B2c3", ".velnorset.ini.saving-a1B2c3"),
                         [](const auto& info) {
                             std::string name;
                             // gtest names take only letters, digits and underscores. Two file
                             // names could become alike by this, so the index is added. The cast
                             // is needed because isalnum is undefined for negative char values.
                             for (char c : std::string(info.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

} // namespace
