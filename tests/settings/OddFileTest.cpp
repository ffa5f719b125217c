// Names that do not hold a readable settings file: each is told at Load, refused at Save,
// and left as it was; none may make the program wait.
#include "tests/common/ChildProcess.h"
#include "settings/SettingsError.h"
#include "tests/settings/SettingsFiles.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs loadAndSave in a child that may not block for long, as user (when possible)
// nobody; what it saw comes back through a file.
std::string loadAndSaveInChild(const std::string& path, const std::string& report, bool asOrdinaryUser)
{
    int code = inChild(
        [&] {
            if (asOrdinaryUser && !actAsOrdinaryUser())
                return 3;
            std::string seen = loadAndSave(path);
            writeBytes(report, seen);
            return readBytes(report) == seen ? 0 : 4;
        },
        10);
    EXPECT_EQ(code, 0) << "the child was stopped (142: it blocked) or could not report";
    return readBytes(report);
}

struct NotAFile {
    const char* Name;
    std::function<void(const std::string& path)> Make;
    std::function<bool(const struct stat&)> IsStill;
    const char* Reason;
};

void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.Name; }

class NotARegularFile : public ::testing::TestWithParam<NotAFile> {};

TEST_P(NotARegularFile, IsToldNeverOpenedForReadingAndNeverReplaced)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    GetParam().Make(path);

    std::string seen = loadAndSaveInChild(path, dir.file("report"), false);

    EXPECT_EQ(seen, "Ayar dosyası " + path + " kullanılmıyor: " + GetParam().Reason +
                        ". Değerler başlangıç değerleriyle okundu; kaydetmeye izin verilmez\n"
                        "SyntaxIdentifier=UNOB\n"
                        "Unable to write to " +
                        path + ": " + GetParam().Reason);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(GetParam().IsStill(st));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    ::testing::Values(
        // A FIFO blocks an open for reading until a writer comes: the program would hang.
        NotAFile{"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
                 [](const struct stat& st) { return S_ISFIFO(st.st_mode); },
                 "bir adlandırılmış kanal (FIFO), sıradan bir dosya değil"},
        NotAFile{"Directory", [](const std::string& p) { fs::create_directory(p); },
                 [](const struct stat& st) { return S_ISDIR(st.st_mode); }, "bir klasör, sıradan bir dosya değil"},
        NotAFile{"Device", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
                 [](const struct stat& st) { return S_ISCHR(st.st_mode); },
                 "bir aygıt, sıradan bir dosya değil"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The file holds the transfer program's settings; this user may write it but not read it,
// and may write in its folder, so only the refusal to rewrite what cannot be read keeps it.
TEST(UnreadableFile, IsToldAndNeverReplacedByOneHoldingOnlyOurKeys)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    const std::string held = "[Transfer]\r\nLogLevel=3\r\n[Settings]\r\nFTPSunucuIp=10.9.9.9\r\n";
    writeBytes(path, held);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);

    std::string seen = loadAndSaveInChild(path, dir.file("report"), true);

    EXPECT_EQ(seen, "Ayar dosyası " + path +
                        " okunamıyor: Permission denied. Değerler başlangıç değerleriyle okundu; dosya "
                        "okunabilene dek kaydetmeye izin verilmez\n"
                        "SyntaxIdentifier=UNOB\n"
                        "Unable to write to " +
                        path +
                        ": dosya okunamıyor (Permission denied); yerine yenisini yazmak içindekileri yok eder");
    chmod(path.c_str(), 0600);
    EXPECT_EQ(readBytes(path), held);
}

} // namespace
