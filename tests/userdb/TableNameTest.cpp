// Whatever reads the user table, a name that holds no regular file is refused at once:
// SQLite would wait for ever on a FIFO planted under the name in a shared folder.
#include "platform/FileSystem.h"
#include "tests/common/ChildProcess.h"
#include "tests/userdb/UserTableTest.h"
#include "userdb/UserLogins.h"

#include <functional>
#include <iostream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct Reader {
    const char* Name;
    std::function<void(const std::string& file)> Read;
};

const Reader Readers[] = {
    {"the window's dataset", [](const std::string& file) { Dataset("TableUser", file).Open(); }},
    {"the gateway page's codes", [](const std::string& file) { userCodes(file, "TableUser"); }},
    {"the gateway check's login", [](const std::string& file) { findUserLogin(file, "TableUser", "A"); }},
};

struct OddName {
    const char* Name;
    std::function<void()> Make;
};

const OddName OddNames[] = {
    {"a FIFO", [] { ASSERT_EQ(::mkfifo("user.db", 0600), 0); }},
    {"a folder", [] { fs::create_directory("user.db"); }},
    {"a link to a device", [] { fs::create_symlink("/dev/zero", "user.db"); }},
};

TEST(TableName, AnythingButAFileIsRefusedByEveryReaderWithoutWaiting)
{
    for (const OddName& odd : OddNames)
        for (const Reader& reader : Readers) {
            SCOPED_TRACE(std::string(reader.Name) + " on " + odd.Name);
            TempWorkDir dir;
            odd.Make();
            const fs::file_type kind = fs::symlink_status("user.db").type();
            const std::string reason = notAFileReason("user.db");
            ASSERT_NE(reason, "");
            const std::string expected = "Kullanıcı tablosu user.db açılmadı: " + reason;

            // In a child ended by its alarm: a reader that waits on the FIFO never returns.
            int exitCode = inChild([&] {
                std::string error = errorOf([&] { reader.Read("user.db"); });
                if (error == expected)
                    return 0;
                std::cerr << "refused with \"" << error << "\"\n";
                return 1;
            });

            EXPECT_EQ(exitCode, 0) << (exitCode == 128 + SIGALRM ? "still waiting after 20 s" : "");
            EXPECT_EQ(fs::symlink_status("user.db").type(), kind);
        }
}

} // namespace
