// The sweep of leftovers removes what the writers made and nothing else: every name a
// generator makes is one the matcher takes, and a name a letter off is someone else's.
#include "platform/WorkingFileNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const WorkingFile Kinds[] = {WorkingFile::Saving, WorkingFile::Converting};
const char* const FileNames[] = {"VelnorSet.ini", "user.db", "kullanıcı_ŞĞ.db", "a"};

TEST(WorkingFileNames, EveryNameMadeIsTakenForItsKindAndFileOnly)
{
    // Two kinds, four file names and 200 rounds make 1600 names. The rounds matter because the
    // generated ending differs from call to call, and a character the matcher refuses might turn
    // up only now and then.
    for (WorkingFile kind : Kinds)
        for (const char* file : FileNames)
            for (int i = 0; i < 200; ++i) {
                const std::string name = newWorkingName(kind, file);
                ASSERT_TRUE(isWorkingName(name, kind, file)) << name;
                const WorkingFile other = kind == WorkingFile::Saving ? WorkingFile::Converting : WorkingFile::Saving;
                EXPECT_FALSE(isWorkingName(name, other, file)) << name;
                // The file name must match to its end: a working copy of "user.db" may not be
                // taken for one of "user.dbx", or a sweep for one table would remove the other's
                // copy.
                EXPECT_FALSE(isWorkingName(name, kind, std::string(file) + "x")) << name;
            }
}

// Kind and file are the same in both calls, so the names can differ only in the generated ending.
TEST(WorkingFileNames, TwoNamesMadeDiffer)
{
    EXPECT_NE(newWorkingName(WorkingFile::Saving, "VelnorSet.ini"),
              newWorkingName(WorkingFile::Saving, "VelnorSet.ini"));
}

struct LookAlike {
    const char* Name;
    WorkingFile Kind;
    const char* File;
    bool Taken;
};

TEST(WorkingFileNames, ANameALetterOffIsNotTaken)
{
    // A saving name is a dot, the file name, ".saving-" and six ASCII letters or digits; a
    // converting name has ".converting-" and no leading dot. "Ab3xş" shows why counting is not
    // enough: four ASCII bytes and the two of "ş" make six, so each byte has to be looked at as
    // well.
    const LookAlike cases[] = {
        {".VelnorSet.ini.saving-Ab3xY9", WorkingFile::Saving, "VelnorSet.ini", true},
        {"user.db.converting-Ab3xY9", WorkingFile::Converting, "user.db", true},
        {".VelnorSet.ini.saving-Ab3xY", WorkingFile::Saving, "VelnorSet.ini", false},    // a letter short
        {".VelnorSet.ini.saving-Ab3xY9a", WorkingFile::Saving, "VelnorSet.ini", false},  // a letter long
        {".VelnorSet.ini.saving-Ab3x-9", WorkingFile::Saving, "VelnorSet.ini", false},   // not a letter
        {".VelnorSet.ini.saving-Ab3xY.", WorkingFile::Saving, "VelnorSet.ini", false},
        {".VelnorSet.ini.saving-Ab3xş", WorkingFile::Saving, "VelnorSet.ini", false},    // six bytes, five letters
        {"VelnorSet.ini.saving-Ab3xY9", WorkingFile::Saving, "VelnorSet.ini", false},    // not hidden
        {".VelnorSet.ini.Saving-Ab3xY9", WorkingFile::Saving, "VelnorSet.ini", false},
        {".VelnorSet.in.saving-Ab3xY9", WorkingFile::Saving, "VelnorSet.ini", false},    // another file
        {"user.db.converting-Ab3xY", WorkingFile::Converting, "user.db", false},
        {"user.db.converting-Ab3xY9.bak", WorkingFile::Converting, "user.db", false},
        {"users.db.converting-Ab3xY9", WorkingFile::Converting, "user.db", false},
        {".user.db.converting-Ab3xY9", WorkingFile::Converting, "user.db", false},
        {"user.db.converting-Ab3 Y9", WorkingFile::Converting, "user.db", false},
    };
    for (const LookAlike& c : cases)
        EXPECT_EQ(isWorkingName(c.Name, c.Kind, c.File), c.Taken) << c.Name;
}

} // namespace
