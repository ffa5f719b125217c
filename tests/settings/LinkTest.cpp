// Symbolic links named VelnorSet.ini: one of this user's stays a link, its target replaced
// or created; one another user planted in a folder others can write to is not followed.
#include "settings/SettingsError.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// dir is declared before link and target because their initialisers call it, and members are built
// in declaration order. Only the folder "real" exists after SetUp; each test makes the link
// itself, and the target too if it needs one.
class OwnLink : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(dir.file("real")); }
    TempDir dir;
    const std::string link = dir.file("VelnorSet.ini");
    const std::string target = dir.file("real/VelnorSet.ini");
};

TEST_F(OwnLink, StaysALinkAfterASaveItsTargetReplaced)
{
    writeBytes(target, "[Settings]\r\nFTPSunucuPort=21\r\n");
    // The link text is relative, so it resolves against the folder that holds the link and not the
    // working directory. The same text is expected back after the save.
    fs::create_symlink("real/VelnorSet.ini", link);
    TVelnorSettings s(link);
    s.Load();
    EXPECT_EQ(s.FTPSunucuPort, "21");
    s.FTPSunucuPort = "2121";
    s.Save();
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/VelnorSet.ini");
    // The prefix is 32 bytes: 10 for "[Settings]", 18 for "FTPSunucuPort=2121" and 2 for each line
    // end. Keys the save adds may follow it, so the rest is not compared.
    EXPECT_EQ(readBytes(target).substr(0, 32), "[Settings]\r\nFTPSunucuPort=2121\r\n");
    EXPECT_EQ(namesIn(dir.file("real")), std::vector<std::string>{"VelnorSet.ini"}) << "temporary file left";
}

// The link may be how the operator keeps the file elsewhere: it is not replaced by a file.
TEST_F(OwnLink, DanglingLinkGetsItsTargetCreated)
{
    // The folder exists but the target does not. Constructing the settings object writes the start
    // values through the link, so the target is checked before Load is called.
    fs::create_symlink("real/VelnorSet.ini", link);
    TVelnorSettings s(link);
    ASSERT_TRUE(fs::is_symlink(link));
    const std::string start = "[Settings]\r\nFTPSunucuIp=192.168.10.11\r\n";
    EXPECT_EQ(readBytes(target).substr(0, start.size()), start);
    s.Load();
    EXPECT_EQ(s.LoadProblems, std::vector<std::string>{});
    EXPECT_EQ(s.MessageCounter, 10000);
}

// The expected messages give this number together with the name "nobody", so the system must know
// the user under that name.
constexpr uid_t Nobody = 65534;

// The reason is the same text in the load problem and in the save's exception. The folder named is
// the one holding the link, not the one holding its target.
std::string nobodysLink(const std::string& folder)
{
    return "bir sembolik bağ; bağın sahibi nobody (kullanıcı 65534) ve bulunduğu klasöre (" + folder +
           ") başkaları da yazabiliyor; böyle bir bağ yalnız bu kullanıcının ya da klasörün sahibinin olduğunda "
           "izlenir";
}

// One row of the table: who owns the folder and the link, how open the folder is, and whether the
// link is then followed. "Ours" means root, as the tests using these rows are skipped for other
// users.
struct Planted {
    const char* Name;
    mode_t FolderMode;
    bool FolderIsNobodys; // else ours
    bool LinkIsNobodys;   // else ours
    bool Followed;
};

void PrintTo(const Planted& p, std::ostream* out) { *out << p.Name; }

// A link in "shared" pointing at a file beside that folder.
class PlantedLink : public ::testing::TestWithParam<Planted> {
protected:
    // Builds the scene from the row. The mode is set after the owner, since a change of owner may
    // clear the set-group-ID bit that 02775 carries, and by chmod, which the umask does not
    // reduce.
    void SetUp() override
    {
        // Giving a file to another user needs root. A skip in SetUp also keeps the test body from
        // running.
        if (geteuid() != 0)
            GTEST_SKIP() << "only root can make a link owned by another user";
        const Planted& p = GetParam();
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), p.FolderIsNobodys ? Nobody : 0, p.FolderIsNobodys ? Nobody : 0), 0);
        ASSERT_EQ(chmod(shared.c_str(), p.FolderMode), 0);
        writeBytes(victim, held);
        fs::create_symlink("../victim.ini", link);
        // lchown changes the owner of the link itself; chown would follow it and give away the
        // victim file instead.
        ASSERT_EQ(lchown(link.c_str(), p.LinkIsNobodys ? Nobody : 0, p.LinkIsNobodys ? Nobody : 0), 0);
    }
    TempDir dir;
    const std::string shared = dir.file("shared");
    const std::string link = dir.file("shared/VelnorSet.ini");
    const std::string victim = dir.file("victim.ini");
    const std::string held = "[Settings]\r\nFTPSunucuPort=7\r\n";
};

// Each row loads, changes the port and saves. A followed link lets the new port reach the victim
// file; a refused one gives a single load problem, then an exception from Save that carries the
// same reason, and the victim keeps its exact bytes. The link itself must survive both ways.
TEST_P(PlantedLink, IsFollowedOnlyWhenItsOwnerMayBeTrusted)
{
    TVelnorSettings s(link);
    s.Load();
    s.FTPSunucuPort = "2121";
    if (GetParam().Followed) {
        EXPECT_EQ(s.LoadProblems, std::vector<std::string>{});
        s.Save();
        EXPECT_EQ(readBytes(victim).substr(0, 32), "[Settings]\r\nFTPSunucuPort=2121\r\n");
    }
    else {
        EXPECT_EQ(s.LoadProblems, std::vector<std::string>{"Ayar dosyası " + link + " kullanılmıyor: " +
                                                           nobodysLink(shared) +
                                                           ". Değerler başlangıç değerleriyle okundu; "
                                                           "kaydetmeye izin verilmez"});
        EXPECT_EQ(s.FTPSunucuPort, "2121");
        try {
            s.Save();
            ADD_FAILURE() << "saved through the link";
        }
        catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + link + ": " + nobodysLink(shared));
        }
        EXPECT_EQ(readBytes(victim), held);
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

// A link is refused when others can write to its folder and its owner is neither this user nor the
// folder's owner. Group write is enough (02775), and the sticky bit changes nothing (01777 and
// 0777 are both refused). With 0755 nobody else can write there, so nobody's link is followed; in
// nobody's own 01777 folder both root's link and nobody's link are followed.
INSTANTIATE_TEST_SUITE_P(Folders, PlantedLink,
                         ::testing::Values(Planted{"StickyWorldWritable_OtherUsersLink", 01777, false, true,
                                                   false},
                                           Planted{"WorldWritable_OtherUsersLink", 0777, false, true, false},
                                           Planted{"GroupWritable_OtherUsersLink", 02775, false, true, false},
                                           Planted{"PrivateFolder_OtherUsersLink", 0755, false, true, true},
                                           Planted{"SharedFolder_OwnLink", 01777, true, false, true},
                                           Planted{"SharedFolder_FolderOwnersLink", 01777, true, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A class of its own gives this test its own list of rows while reusing the scene; on PlantedLink
// it would also run for the rows that are followed.
class PlantedDanglingLink : public PlantedLink {};

// The start values are not written wherever the link points.
TEST_P(PlantedDanglingLink, IsNotCreatedThrough)
{
    // Without the victim the planted link dangles, so the constructor finds no file and tries to
    // create one. The refusal therefore comes as an exception from the constructor, before any
    // Load or Save.
    fs::remove(victim);
    try {
        TVelnorSettings s(link);
        ADD_FAILURE() << "created through the link";
    }
    catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + link + ": " + nobodysLink(shared));
    }
    EXPECT_FALSE(fs::exists(victim));
}

// Only a refused row fits here, as the test expects the exception without looking at Followed.
INSTANTIATE_TEST_SUITE_P(Folders, PlantedDanglingLink,
                         ::testing::Values(Planted{"StickyWorldWritable", 01777, false, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Our own link to a link another user planted in a shared folder is refused at that link.
TEST(PlantedLinkOnTheWay, IsRefusedNamingThatLink)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a link owned by another user";
    TempDir dir;
    const std::string shared = dir.file("shared");
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    writeBytes(dir.file("victim.ini"), "[Settings]\r\n");
    fs::create_symlink("../victim.ini", dir.file("shared/planted"));
    ASSERT_EQ(lchown(dir.file("shared/planted").c_str(), Nobody, Nobody), 0);
    // The path takes two steps: VelnorSet.ini to shared/planted, then on to ../victim.ini. The
    // first link is ours in a folder of ours and passes; the second is nobody's in a folder open
    // to all, so each link on the way has to be judged and not just the first.
    fs::create_symlink("shared/planted", dir.file("VelnorSet.ini"));

    TVelnorSettings s(dir.file("VelnorSet.ini"));
    s.Load();
    ASSERT_EQ(s.LoadProblems.size(), 1u);
    // The message names both the settings path the program was given and the link that stopped it,
    // since here they differ.
    EXPECT_EQ(s.LoadProblems[0],
              "Ayar dosyası " + dir.file("VelnorSet.ini") + " kullanılmıyor: " + dir.file("shared/planted") +
                  " sembolik bağından geçiyor; bağın sahibi nobody (kullanıcı 65534) ve bulunduğu klasöre (" +
                  shared +
                  ") başkaları da yazabiliyor; böyle bir bağ yalnız bu kullanıcının ya da klasörün sahibinin "
                  "olduğunda izlenir. Değerler başlangıç değerleriyle okundu; kaydetmeye izin verilmez");
}

} // namespace
