// "VelnorSet --convert-user-table" run as its own process with no display at all.
#include "tests/common/FtpServer.h"
#include "tests/common/HeldLock.h"
#include "tests/common/ParadoxFixture.h"
#include "tests/common/TempWorkDir.h"
#include "tests/common/UserDb.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. runProgram reads it to build the child's
// environment and does not change it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
    // Stays -1 when the program could not be started or did not end by exiting. An exit status
    // lies between 0 and 255, so the two cannot be confused.
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Starts the program in the working directory with the environment of a
// machine that has no display: no DISPLAY, no WAYLAND_DISPLAY, no platform chosen;
// through `wrapper` (a command that runs the rest, such as prlimit) when given.
Outcome runProgram(const std::vector<std::string>& args, const std::vector<std::string>& wrapper = {},
                   const std::string& program = VELNOR_PROGRAM)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        // The name is what stands before the first '=': "DISPLAY=:0" gives DISPLAY and is left
        // out, while a longer name that merely begins so is kept.
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name != "XAUTHORITY")
            env.push_back(entry);
    }
    // The wrapper comes first and is what gets started: {"timeout", "20"} gives timeout, 20, the
    // program, then its arguments.
    std::vector<std::string> argv = wrapper;
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    // posix_spawnp takes arrays of writable char pointers closed by a null pointer. The pointers
    // lead into the strings themselves, so argv and env must stay unchanged and alive until the
    // spawn has returned.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> list;
        for (std::string& s : strings)
            list.push_back(s.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argPointers = pointers(argv), envPointers = pointers(env);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Files instead of pipes: a pipe nobody reads fills up, and a program with much to say would
    // then block while the test sits in waitpid. Opening by relative name puts them in the test's
    // working directory.
    posix_spawn_file_actions_addopen(&files, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // The p variant searches PATH for a name without a slash, which is how prlimit, sh and timeout
    // are found; a name with a slash is used as a path.
    int rc = posix_spawnp(&pid, argv.front().c_str(), &files, nullptr, argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&files);
    Outcome run;
    // No child exists here, so there is nothing to wait for; the untouched -1 then fails the
    // caller's check of the exit code.
    if (rc != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal, such as an abort, becomes -1 and so cannot pass for a refusal with 1 or
    // 2.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = fileBytes("stdout.txt");
    run.Err = fileBytes("stderr.txt");
    // Both must be gone before the return, because tests compare the directory's listing with
    // exactly what the program should leave.
    fs::remove("stdout.txt");
    fs::remove("stderr.txt");
    return run;
}

// Lists one level, folders included, so a leftover temporary file or an unwanted copy shows up as
// an extra name. The set makes the result independent of the order in which the directory yields
// its entries.
std::set<std::string> filesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Builds one row per code, in the order given and with repeats kept, so a test can set up
// duplicates. The byte FD in the second field is a letter outside ASCII: the conversion must turn
// it into "ı", which shows that the code page was decoded and not copied through.
PxTableSpec users(std::vector<std::string> codes)
{
    PxTableSpec layout(userFields(), {});
    for (std::string& code : codes)
        layout.Rows.push_back({code, std::string("p\xFD"), std::string("m")});
    return layout;
}

class CommandLine : public ::testing::Test {
protected:
    // The child inherits the working directory, so a relative name such as user.db means the same
    // file to the test and to the program.
    TempWorkDir Dir;
};

TEST_F(CommandLine, ConvertsUserDbInTheWorkingDirectoryAndSaysWhereTheOriginalIs)
{
    writeParadoxTable("user.db", users({"B", "A"}));
    std::string original = fileBytes("user.db");

    Outcome run = runProgram({"--convert-user-table"});

    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "2 kullanıcı aktarıldı; eski dosya user.db.paradox adıyla saklandı.\n");
    EXPECT_EQ(run.Err, "");
    // The rows were written as B, A and are expected as A, B, each with the second field decoded.
    EXPECT_EQ(storedUsers("user.db"), (std::vector<UserRow>{{"A", "pı", "m"}, {"B", "pı", "m"}}));
    // The kept file must match the old one byte for byte, so the conversion can be undone by hand.
    EXPECT_EQ(fileBytes("user.db.paradox"), original);
}

TEST_F(CommandLine, ConvertsTheFileItIsGiven)
{
    fs::create_directory("site");
    writeParadoxTable("site/user.db", users({"A"}));

    Outcome run = runProgram({"--convert-user-table", "site/user.db"});

    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "1 kullanıcı aktarıldı; eski dosya site/user.db.paradox adıyla saklandı.\n");
    EXPECT_EQ(storedUsers("site/user.db").size(), 1u);
    // The folder alone may stand here: the kept original belongs beside the table it came from,
    // not in the working directory.
    EXPECT_EQ(filesIn("."), std::set<std::string>{"site"});
}

TEST_F(CommandLine, ARefusalGoesToStandardErrorAndChangesNothing)
{
    // Both rows carry the same code. The message counts records from 1, hence "1, 2".
    writeParadoxTable("user.db", users({"A", "A"}));
    std::string original = fileBytes("user.db");

    Outcome run = runProgram({"--convert-user-table"});

    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err,
              "VelnorSet: user.db aktarılamaz: Aynı EDIKODU birden çok kayıtta: \"A\" (kayıt 1, 2).\n");
    EXPECT_EQ(fileBytes("user.db"), original);
    // A refusal may leave neither a .paradox copy nor a half-made new table.
    EXPECT_EQ(filesIn("."), std::set<std::string>{"user.db"});
}

TEST_F(CommandLine, ATableDeclaringMillionsOfTinyRecordsIsRefusedWithinAMemoryLimit)
{
    writeCraftedTable("user.db", 512); // 16 MiB declaring 5,591,040 records of 3 bytes
    std::string original = fileBytes("user.db");

    // The limit is 1 GiB of address space, about 192 bytes for each of the 5,591,040 declared
    // records, so a reader that built a full row object for each would run out. The "--" ends
    // prlimit's own options.
    Outcome run = runProgram({"--convert-user-table"}, {"prlimit", "--as=1073741824", "--"});

    EXPECT_EQ(run.ExitCode, 1);
    // Ten record numbers and a total keep the message to one line, however many records are at
    // fault.
    EXPECT_EQ(run.Err, "VelnorSet: user.db aktarılamaz: EDIKODU alanı boş olan kayıtlar: 1, 2, 3, 4, 5, 6, 7, 8, 9, "
                       "10, … (5591040 kayıt).\n");
    EXPECT_EQ(fileBytes("user.db"), original);
    EXPECT_EQ(filesIn(Dir.path()), std::set<std::string>{"user.db"});
}

TEST_F(CommandLine, AMissingFileIsNamed)
{
    Outcome run = runProgram({"--convert-user-table", "old.db"});

    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "VelnorSet: old.db bulunamadı.\n");
    // Trying to open the missing table must not create an empty one under its name.
    EXPECT_TRUE(filesIn(".").empty());
}

// Planted under the table's name by anyone who may write in the folder: refused at
// once, where opening a FIFO for reading would wait for ever.
TEST_F(CommandLine, ANameThatIsNoFileIsRefusedWithoutWaiting)
{
    const struct {
        // Returns void because ASSERT_EQ can stand only in such a function; a failure there leaves
        // the lambda, not the test.
        std::function<void()> Make;
        std::string Err;
    } cases[] = {
        {[] { ASSERT_EQ(::mkfifo("user.db", 0600), 0); },
         "VelnorSet: user.db bir adlandırılmış kanal (FIFO), sıradan bir dosya değil; dönüştürülemez.\n"},
        {[] { fs::create_directory("user.db"); },
         "VelnorSet: user.db bir klasör, sıradan bir dosya değil; dönüştürülemez.\n"},
    };
    for (const auto& c : cases) {
        // Clears what the case before left under the name: the FIFO has to go before a folder can
        // take its place. On the first pass there is nothing to remove, which is no error.
        fs::remove("user.db");
        c.Make();
        // Reads the kind without opening the file, so the test itself cannot hang on the FIFO. The
        // same kind afterwards shows that the program did not replace it.
        const fs::file_type kind = fs::symlink_status("user.db").type();

        Outcome run = runProgram({"--convert-user-table"});

        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(fs::symlink_status("user.db").type(), kind);
        EXPECT_EQ(filesIn("."), std::set<std::string>{"user.db"});
    }
}

TEST_F(CommandLine, ConvertsTheFileGivenAfterAnEqualsSign)
{
    writeParadoxTable("old.db", users({"A"}));

    // The name after "=" must lead to the same result as a name given as the next argument.
    Outcome run = runProgram({"--convert-user-table=old.db"});

    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "1 kullanıcı aktarıldı; eski dosya old.db.paradox adıyla saklandı.\n");
    EXPECT_EQ(storedUsers("old.db").size(), 1u);
}

// Help wins wherever it stands, and touches nothing: "--help" after the conversion's
// option is the option, not the name of a file to convert.
TEST_F(CommandLine, HelpAndVersionAreAnsweredWithoutTouchingAnything)
{
    // A table that would convert without trouble: had the conversion run despite "--help", the
    // bytes and the listing would both differ.
    writeParadoxTable("user.db", users({"A"}));
    const std::string original = fileBytes("user.db");
    const struct {
        std::vector<std::string> Args;
        std::string FirstLine;
    } cases[] = {
        {{"--help"}, "Kullanım: VelnorSet [--convert-user-table [DOSYA]] [--help] [--version]"},
        {{"-h"}, "Kullanım: VelnorSet [--convert-user-table [DOSYA]] [--help] [--version]"},
        {{"--convert-user-table", "--help"},
         "Kullanım: VelnorSet [--convert-user-table [DOSYA]] [--help] [--version]"},
        {{"--version"}, "VelnorSet 1.0 (Derleme 22)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.back());
        Outcome run = runProgram(c.Args);

        EXPECT_EQ(run.ExitCode, 0);
        // Compares the first line and leaves the rest of the help free to change; text with no
        // line break is compared whole.
        EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), c.FirstLine);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(fileBytes("user.db"), original);
        EXPECT_EQ(filesIn("."), std::set<std::string>{"user.db"});
    }
}

// Without a display a fall-through to the window would end in Qt's abort; each must be a
// plain refusal that names what was wrong, with the usage, before anything is touched.
TEST_F(CommandLine, ArgumentsItDoesNotKnowAreRefusedWithTheUsage)
{
    writeParadoxTable("user.db", users({"A"}));
    const std::string original = fileBytes("user.db");
    // The rows pair a misspelt, unknown or repeated option with a table that could be converted.
    // In "--convert-user-table user.db --bogus" the fault comes last, so the whole line has to be
    // judged before the conversion begins.
    const struct {
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {{"--convert-user-tabel"}, "VelnorSet: bilinmeyen seçenek: --convert-user-tabel"},
        {{"-x"}, "VelnorSet: bilinmeyen seçenek: -x"},
        {{"--help=yes"}, "VelnorSet: --help değer almaz: --help=yes"},
        {{"--version=2"}, "VelnorSet: --version değer almaz: --version=2"},
        {{"--convert-user-table="}, "VelnorSet: --convert-user-table için dosya adı boş"},
        {{"user.db"}, "VelnorSet: fazla argüman: user.db"},
        {{"--convert-user-table", "user.db", "--bogus"}, "VelnorSet: bilinmeyen seçenek: --bogus"},
        {{"--convert-user-table", "--convert-user-table"},
         "VelnorSet: --convert-user-table ile --convert-user-table birlikte verilemez"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        Outcome run = runProgram(c.Args);

        // 2 marks a command line that was not accepted, apart from the 1 of a command that was
        // understood but failed.
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), c.Message);
        EXPECT_NE(run.Err.find("Kullanım: VelnorSet"), std::string::npos) << run.Err;
        EXPECT_EQ(fileBytes("user.db"), original);
        EXPECT_EQ(filesIn("."), std::set<std::string>{"user.db"});
    }
}

TEST_F(CommandLine, AnExtraArgumentIsRefusedBeforeAnythingIsTouched)
{
    // The table named first is convertible, so a program that acted before it reached "more" would
    // change these bytes.
    writeParadoxTable("user.db", users({"A"}));
    std::string original = fileBytes("user.db");

    Outcome run = runProgram({"--convert-user-table", "user.db", "more"});

    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), "VelnorSet: fazla argüman: more");
    EXPECT_EQ(fileBytes("user.db"), original);
}

// "--check-gateways" reads the settings beside the executable, so each test runs a copy of
// the program in its own working directory, with a real FTP server as GW1.
class CheckGateways : public ::testing::Test {
protected:
    CheckGateways()
    {
        fs::copy_file(VELNOR_PROGRAM, Program);
        // These are the folders the settings name, seen from the server's root; both stay empty,
        // which the results report as "boş".
        fs::create_directories(Root.fsPath() / "in");
        fs::create_directories(Root.fsPath() / "out");
        createUserTable("user.db");
        // EDI02 is in the user table, but the server is given EDI01 alone, and the stored password
        // has an added "2". The lookup thus succeeds and the login is refused, which tests the
        // server's refusal and not an unknown user.
        addUsers("user.db", {{"EDI01", Password, "m"}, {"EDI02", Password + "2", "m"}});
    }

    // GW1 is the running server and GW3 to GW5 are blank, so gw2 alone varies between cases; an
    // empty gw2 leaves that gateway untried too. The one port entry serves all gateways. One
    // folder is relative and the other absolute, so both forms are tried.
    void writeSettings(const std::string& gw2)
    {
        writeBytes("VelnorSet.ini", "[Settings]\r\nFTPSunucuIp=127.0.0.1\r\nFTPSunucuIp_GW2=" + gw2 +
                                        "\r\nFTPSunucuIp_GW3=\r\nFTPSunucuIp_GW4=\r\nFTPSunucuIp_GW5=\r\n"
                                        "FTPSunucuPort=" + std::to_string(Server.port()) +
                                        "\r\nAlinacakDizin=in/\r\nGonderilecekDizin=/out/\r\n");
    }

    // Members are built in the order declared: Program needs Dir, and Server needs Root and
    // Password. Moving one above what it uses would read an unbuilt object. Server is also
    // destroyed first, while its root folder still exists.
    const std::string Password = "s3cr3t-Pass";
    TempWorkDir Dir;
    std::string Program = (Dir / "VelnorSet").string();
    TempDir Root;
    FtpServer Server{Root.path(), "EDI01", Password};
};

struct GatewayRun {
    const char* Case;
    std::vector<std::string> Args;
    // When empty, GW2 is expected as untried and Gw2Line is not looked at.
    std::string Gw2;
    int ExitCode;
    std::string Gw1, Gw2Line; // after "GWn 127.0.0.n:<port>: "
};

TEST_F(CheckGateways, PrintsALinePerGatewayAndExitsByTheResults)
{
    const GatewayRun runs[] = {
        {"login and both folders", {"--check-gateways", "--user", "EDI01"}, "", 0,
         "başarılı: bağlantı, karşılama, giriş (EDI01), alınacak dizin (in/, boş), gönderilecek dizin (/out/, boş)", ""},
        {"greeting only", {"--check-gateways"}, "", 0, "başarılı: bağlantı, karşılama (220 pyftpdlib 1.5.7 ready.); "
         "kullanıcı seçilmedi, giriş denenmedi", ""},
        {"wrong password", {"--check-gateways", "--user=EDI02"}, "", 1,
         "giriş reddedildi: 530 Authentication failed for password ****.", ""},
        {"nothing listens at GW2", {"--check-gateways", "--user", "EDI01"}, "127.0.0.2", 1,
         "başarılı: bağlantı, karşılama, giriş (EDI01), alınacak dizin (in/, boş), gönderilecek dizin (/out/, boş)",
         "bağlanılamadı: bağlantı reddedildi"},
    };
    for (const GatewayRun& r : runs) {
        SCOPED_TRACE(r.Case);
        writeSettings(r.Gw2);
        std::string place = ":" + std::to_string(Server.port()) + ": ";

        Outcome run = runProgram(r.Args, {}, Program);

        EXPECT_EQ(run.ExitCode, r.ExitCode);
        std::string gw2 = r.Gw2.empty() ? "GW2 adres boş, denenmedi\n" : "GW2 " + r.Gw2 + place + r.Gw2Line + "\n";
        // The whole output is compared, so an extra line, a missing one or a changed order fails
        // the case.
        EXPECT_EQ(run.Out, "GW1 127.0.0.1" + place + r.Gw1 + "\n" + gw2 +
                               "GW3 adres boş, denenmedi\nGW4 adres boş, denenmedi\nGW5 adres boş, denenmedi\n");
        EXPECT_EQ(run.Err, "");
        // Covers EDI02 as well: its password begins with this one, so the search would find either
        // in both streams.
        EXPECT_EQ((run.Out + run.Err).find(Password), std::string::npos);
    }
}

TEST_F(CheckGateways, RefusesWhatItCannotTry)
{
    struct Refusal {
        const char* Case;
        std::vector<std::string> Args;
        // False runs the case with no settings file at all.
        bool Settings;
        int ExitCode;
        std::string FirstErrLine;
    };
    const Refusal refusals[] = {
        {"unknown user", {"--check-gateways", "--user", "NOPE"}, true, 1,
         "VelnorSet: NOPE EDI kodu kullanıcı tablosunda yok"},
        {"no settings file", {"--check-gateways"}, false, 1,
         "VelnorSet: ayar dosyası yok: " + (Dir / "VelnorSet.ini").string()},
        {"user without a code", {"--check-gateways", "--user"}, true, 2, "VelnorSet: --user için EDI kodu eksik"},
        {"unknown argument", {"--check-gateways", "--usr", "EDI01"}, true, 2,
         "VelnorSet: bilinmeyen seçenek: --usr"},
        {"user without the check", {"--user", "EDI01"}, true, 2,
         "VelnorSet: --user ve --tls yalnız --check-gateways ile verilir"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.Case);
        // Starts each case without the file, so what the previous one wrote cannot hide a
        // missing-file refusal.
        fs::remove("VelnorSet.ini");
        if (r.Settings)
            writeSettings("");

        Outcome run = runProgram(r.Args, {}, Program);

        // An unknown user or a missing file gives 1, because the command itself was well formed; a
        // faulty command line gives 2.
        EXPECT_EQ(run.ExitCode, r.ExitCode);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), r.FirstErrLine);
        EXPECT_EQ(fs::exists("VelnorSet.ini"), r.Settings); // never created here
    }
}

TEST_F(CheckGateways, ResultsThatCannotBeWrittenAreAFailure)
{
    writeSettings("");

    // sh takes the program as $0 and its arguments as "$@". The redirection replaces stdout.txt
    // with /dev/full, where writes fail as on a full disk. Because of exec the program takes the
    // shell's place, so the exit code and the error text are its own.
    Outcome run = runProgram({"--check-gateways"}, {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"}, Program);

    // The same settings and arguments end with 0 in the "greeting only" case, so this 1 comes from
    // the lost output and not from a gateway.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "VelnorSet: sonuçlar standart çıktıya yazılamadı\n");
}

// The transfer program holding its lock on the file: read without a long wait, said in
// Turkish, and tried all the same.
TEST_F(CheckGateways, ASettingsFileHeldLockedIsReadAndSaidSoInTurkish)
{
    writeSettings("");
    HeldLock held("VelnorSet.ini");
    // Without the lock there would be no warning to look for, so the test stops here instead of
    // failing later with a misleading message.
    ASSERT_TRUE(held.locked());

    Outcome run = runProgram({"--check-gateways"}, {}, Program);

    // The lock leads to a warning, not a failure: the exit code still follows the gateways.
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "VelnorSet: uyarı: Ayar dosyası " + (Dir / "VelnorSet.ini").string() +
                           " başka bir programda kilitliydi; beklenmeden okundu. O program dosyayı tam o sırada "
                           "değiştiriyorduysa kaydetmeden önce değerleri denetleyin\n");
    // The port in this line comes from the locked file, which shows that its values were really
    // read and not replaced by defaults.
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')),
              "GW1 127.0.0.1:" + std::to_string(Server.port()) + ": başarılı: bağlantı, karşılama (220 pyftpdlib "
              "1.5.7 ready.); kullanıcı seçilmedi, giriş denenmedi");
}

// A FIFO planted under the table's name in a shared folder: opening it would wait for ever.
TEST_F(CheckGateways, AUserTableThatIsNoFileIsRefusedWithoutWaiting)
{
    writeSettings("");
    fs::remove("user.db");
    ASSERT_EQ(::mkfifo("user.db", 0600), 0);

    // If the program did wait on the FIFO, timeout would end it after 20 seconds with 124, and the
    // test would fail instead of hanging.
    Outcome run = runProgram({"--check-gateways", "--user", "EDI01"}, {"timeout", "20"}, Program);

    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "VelnorSet: Kullanıcı tablosu user.db açılmadı: bir adlandırılmış kanal (FIFO), sıradan bir "
                       "dosya değil\n");
    // Still a FIFO afterwards: the refusal neither removed it nor put a new table in its place.
    EXPECT_EQ(fs::symlink_status("user.db").type(), fs::file_type::fifo);
}

// The help ends with the files this program uses: a plain build's settings file beside it,
// its user table in the working directory.
TEST_F(CheckGateways, HelpNamesItAndTheFilesItReads)
{
    Outcome run = runProgram({"--help"}, {}, Program);
    EXPECT_NE(run.Out.find("--check-gateways [--user KOD] [--tls]"), std::string::npos) << run.Out;
    // The expected path lies in this test's own directory, so the help has to report where it
    // would really look and cannot pass with a fixed text.
    EXPECT_NE(run.Out.find("\nAyar dosyası:      " + (Dir / "VelnorSet.ini").string() +
                           "\nKullanıcı tablosu: user.db (çalışma dizininde)\n"),
              std::string::npos)
        << run.Out;
}

// "--check-settings" reads the settings file the window opens, beside the executable: each test
// runs a copy of the program in its own working directory.
class CheckSettings : public ::testing::Test {
protected:
    // The body runs after Dir and Program are built, so the target path is ready. No settings file
    // is made here; a test that needs one writes it, and the missing-file test relies on that.
    CheckSettings() { fs::copy_file(VELNOR_PROGRAM, Program); }

    TempWorkDir Dir;
    std::string Program = (Dir / "VelnorSet").string();
};

// The same entries, order and values as the entry table gives a new file. The first case expects
// no hints for them, so a changed start value has to be changed here too.
const std::string StartValues =
    "[Settings]\r\nFTPSunucuIp=192.168.10.11\r\nFTPSunucuIp_GW2=192.168.10.12\r\n"
    "FTPSunucuIp_GW3=192.168.10.13\r\nFTPSunucuIp_GW4=0.0.0.0\r\n"
    "FTPSunucuIp_GW5=192.168.10.15\r\nFTPSunucuPort=21\r\nAlinacakDizin=inbox/\r\n"
    "GonderilecekDizin=outbox/\r\n[Message]\r\nMessageCounter=10000\r\n"
    "SyntaxIdentifier=UNOB\r\nSyntaxVersionNumber=1\r\nMessageVersionNumber=D\r\n"
    "MessageReleaseNumber=D98\r\nControllingAgency=UN\r\nOutgoingFileCounter=101\r\n"
    "IncomingFileCounter=101\r\n";

// Changes the first match of each text, one after another. A text that is not found makes replace
// throw std::out_of_range, so a mistyped case cannot pass unnoticed. Callers include the key
// because a bare value can be ambiguous: "101" stands in both file counters.
std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& changes)
{
    for (const auto& [from, to] : changes)
        text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(CheckSettings, PrintsALinePerHintedValueAndExitsByThem)
{
    // The second case changes the port before GW2 yet expects GW2 first, since the order comes
    // from the file's entries. $FFFFFFFB is 4294967291, which as a signed 32-bit number is
    // 4294967291 - 4294967296 = -5. The byte DE must be shown as "Ş".
    const struct {
        const char* Case;
        std::string File;
        int ExitCode;
        // One value may give two lines: 3000 letters are over the 2047 that are read, and the part
        // that is read also lacks the closing '/'.
        std::string Out;
    } runs[] = {
        {"start values: the placeholder gateway is no fault", StartValues, 0, ""},
        {"hints in the file's order, Turkish letters read from the code page",
         replaced(StartValues, {{"FTPSunucuPort=21", "FTPSunucuPort=2l"},
                                {"FTPSunucuIp_GW2=192.168.10.12", "FTPSunucuIp_GW2=192.168.10.1l"},
                                {"MessageCounter=10000", "MessageCounter=$FFFFFFFB"},
                                {"ControllingAgency=UN", "ControllingAgency=\xDE"}}),
         1,
         "FTPSunucuIp_GW2: IPv4 adresine benziyor ama '1l' bir sayı değil\n"
         "FTPSunucuPort: 'l' rakam değil; port yalnız rakamlardan oluşur\n"
         "MessageCounter: sayaç eksi (-5): 32 bit sınırını aşıp başa dönmüş olabilir\n"
         "ControllingAgency: 'Ş' UNOB karakterlerinde yok\n"},
        {"a value longer than the program reads",
         replaced(StartValues,
                  {{"GonderilecekDizin=outbox/", "GonderilecekDizin=" + std::string(3000, 'a')}}),
         1,
         "GonderilecekDizin: dosyada 3000 karakter; program ilk 2047 karakterini okur, kaydedince gerisi "
         "silinir\n"
         "GonderilecekDizin: sonunda '/' yok; dizin adı '/' ile bitmeli (örnek: inbox/)\n"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.Case);
        writeBytes("VelnorSet.ini", r.File);

        Outcome run = runProgram({"--check-settings"}, {}, Program);

        // Any line printed means 1 and none means 0, so a script can rely on the code without
        // reading the text.
        EXPECT_EQ(run.ExitCode, r.ExitCode);
        EXPECT_EQ(run.Out, r.Out);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(fileBytes("VelnorSet.ini"), r.File); // read, never written
    }
}

TEST_F(CheckSettings, AMissingFileIsNamedAndNotCreated)
{
    Outcome run = runProgram({"--check-settings"}, {}, Program);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "VelnorSet: ayar dosyası yok: " + (Dir / "VelnorSet.ini").string() + "\n");
    // A settings object made with the file name alone creates a missing file, so the check must
    // find the file absent before it could do that.
    EXPECT_FALSE(fs::exists("VelnorSet.ini"));
}

TEST_F(CheckSettings, TakesNoOtherActionAndHelpNamesIt)
{
    // With the settings in place, the refusal below cannot be the one for a missing file.
    writeBytes("VelnorSet.ini", StartValues);
    Outcome both = runProgram({"--check-settings", "--convert-user-table"}, {}, Program);
    // There is no user.db here, so a conversion that was tried would end with 1; the 2 shows that
    // the pair was refused first.
    EXPECT_EQ(both.ExitCode, 2);
    EXPECT_EQ(both.Err.substr(0, both.Err.find('\n')),
              "VelnorSet: --check-settings ile --convert-user-table birlikte verilemez");
    Outcome help = runProgram({"--help"}, {}, Program);
    EXPECT_NE(help.Out.find("VelnorSet --check-settings\n"), std::string::npos) << help.Out;
}

} // namespace
