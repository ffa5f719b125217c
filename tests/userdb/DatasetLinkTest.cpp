// "user.db" as a symbolic link: one of this user's is opened through; one another user
// planted in a working folder others can write to is refused before SQLite sees it.
#include "tests/userdb/UserTableTest.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

TEST(DatasetLink, OwnLinkIsOpenedThrough)
{
    TempWorkDir dir;
    fs::create_directory("real");
    createUserTable("real/user.db");
    addUsers("real/user.db", {{"THROUGH", "p", "m"}});
    fs::create_symlink("real/user.db", "user.db");
    Dataset table("TableUser", "user.db");
    table.Open();
    EXPECT_EQ(table.FieldAsString("EDIKODU"), "THROUGH");
    table.Append();
    table.setFieldValue("EDIKODU", "ADDED");
    table.setFieldValue("EDISIFRESI", "p");
    table.setFieldValue("MESAJSIFRESI", "m");
    table.Post();
    EXPECT_EQ(storedUsers("real/user.db").size(), 2u);
    EXPECT_TRUE(fs::is_symlink("user.db"));
}

struct Planted {
    const char* Name;
    mode_t FolderMode;
    bool Refused;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const Planted& p, std::ostream* out) { *out << p.Name; }

class PlantedTableLink : public ::testing::TestWithParam<Planted> {};

// Another user's link to the operator's own table elsewhere: a write through it would
// land wherever that user chose.
TEST_P(PlantedTableLink, IsRefusedInAFolderOthersCanWriteTo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a link owned by another user";
    TempWorkDir dir;
    createUserTable("victim.db");
    addUsers("victim.db", {{"VICTIM", "p", "m"}});
    fs::create_directory("shared");
    // Set by chmod because the umask does not cut down its mode, as it would at creation.
    ASSERT_EQ(chmod("shared", GetParam().FolderMode), 0);
    // A relative target is resolved from the link's own folder, so from shared it leads up to
    // victim.db.
    fs::create_symlink("../victim.db", "shared/user.db");
    // lchown changes the link itself; chown would follow it and give victim.db away instead.
    ASSERT_EQ(lchown("shared/user.db", Nobody, Nobody), 0);
    fs::current_path("shared");

    Dataset table("TableUser", "user.db");
    std::string error = errorOf([&] { table.Open(); });

    if (GetParam().Refused) {
        // The table was named by its bare file name, yet the message must give the full path of
        // the folder and both the name and the number of the link's owner.
        EXPECT_EQ(error,
                  "Kullanıcı tablosu user.db açılmadı: bir sembolik bağ; bağın sahibi nobody (kullanıcı 65534) "
                  "ve bulunduğu klasöre (" +
                      (dir.path() / "shared").string() +
                      ") başkaları da yazabiliyor; böyle bir bağ yalnız bu kullanıcının ya da klasörün sahibinin "
                      "olduğunda izlenir");
        EXPECT_FALSE(table.active());
    }
    else {
        // With 0755 nobody but the folder's owner can place a link there, so it is followed
        // although its owner is a stranger.
        EXPECT_EQ(error, "");
        EXPECT_EQ(table.FieldAsString("EDIKODU"), "VICTIM");
    }
    table.Close();
    fs::current_path(dir.path());
}

// The sticky bit does not help, since it limits deleting and renaming but still lets others create
// a link; write permission for the group alone is also enough to refuse.
INSTANTIATE_TEST_SUITE_P(Folders, PlantedTableLink,
                         ::testing::Values(Planted{"StickyWorldWritable", 01777, true},
                                           Planted{"GroupWritable", 0770, true},
                                           Planted{"OnlyTheOwnerWrites", 0755, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
