// Converting an existing site's Paradox user table into the SQLite one: what the
// new table holds, what is refused, and that the directory stays whole when the
// conversion stops at any point.
#include "paradox/UserTableConversion.h"
#include "paradox/ConversionError.h"
#include "userdb/DatabaseError.h"
#include "userdb/Dataset.h"
#include "tests/common/ParadoxFixture.h"
#include "tests/common/TempWorkDir.h"
#include "tests/common/UserDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>
#include <fcntl.h>
#include <stdio.h>
#include <fstream>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives bare names in a set, so tests compare a folder's whole content in one step, whatever order
// the file system lists it in. One leftover working file makes such a comparison fail. Links and
// folders count by their own name.
std::set<std::string> filesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Uses lstat, so a link would report its own mode and not its target's. The mask 07777 keeps the
// permission bits with set-uid, set-gid and sticky, and drops the file type. A name that is gone
// gives 0, which matches no mode the tests expect.
unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Keys run from K0 to K(count-1), so none repeats and the duplicate-key refusal cannot arise. The
// tests that race another process use it, because a larger table keeps a conversion busy for
// longer.
PxTableSpec manyUsers(int count)
{
    PxTableSpec layout{userFields(), {}, 1254};
    for (int i = 0; i < count; ++i)
        layout.Rows.push_back({"K" + std::to_string(i), std::string("ftp-password"), std::string("message")});
    return layout;
}

// A child process that runs `action` and hands back its error text ("" for none).
class Child {
public:
    // The child leaves through _exit, so it never returns into the test runner and runs no
    // destructor of the parent's objects, which would otherwise act on the shared directory a
    // second time. Whatever the action changes in memory stays in the child; only its text comes
    // back through the pipe.
    explicit Child(const std::function<std::string()>& action)
    {
        if (::pipe(Pipe) != 0)
            return;
        Pid = ::fork();
        if (Pid == 0) {
            ::close(Pipe[0]);
            std::string said = action();
            ::_exit(::write(Pipe[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 3);
        }
        ::close(Pipe[1]);
    }
    // Waits for the end; what the action said.
    std::string result()
    {
        // The loop ends when read returns 0, which needs every write end of the pipe closed. The
        // constructor closes the parent's end right after the fork, so children forked later do
        // not inherit it and cannot hold this loop up.
        std::string said;
        char buffer[512];
        for (ssize_t n; (n = ::read(Pipe[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(n));
        ::close(Pipe[0]);
        // The child is waited for only after its pipe is drained. The other way round, a text
        // larger than the pipe's buffer would leave the child blocked in write and the parent
        // blocked in waitpid.
        int status = 0;
        ::waitpid(Pid, &status, 0);
        return said;
    }

private:
    int Pipe[2] = {-1, -1};
    pid_t Pid = -1;
};

// Catches ConversionError only; an exception of an unrelated type passes through and fails the
// test. An empty result means nothing was thrown, so tests compare with "" to demand success.
std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    }
    catch (const ConversionError& e) {
        return e.what();
    }
    return "";
}

// "type:value" of one column of the row with that key, as SQLite holds it.
std::string stored(const std::string& column, const std::string& key)
{
    // typeof tells the text '42' from the integer 42, and quote turns NULL into the word NULL.
    // Without quote, joining with NULL would make the whole result NULL. The key is put between
    // single quotes as it stands, so it must hold none itself.
    return queryText("user.db", "SELECT typeof(\"" + column + "\") || ':' || quote(\"" + column +
                                    "\") FROM user WHERE EDIKODU = '" + key + "'");
}

class Conversion : public ::testing::Test {
protected:
    TempWorkDir Dir;
};

// The user.PX written here is plain text, not a real index, so the conversion can only succeed if
// it does not depend on that file. The kept file is compared byte by byte with the table read
// before the conversion, which rules out a rewritten copy.
TEST_F(Conversion, UsersArriveFieldByFieldAndTheOriginalIsKept)
{
    writeParadoxTable("user.db", threeUsers());
    std::string original = fileBytes("user.db");
    std::ofstream("user.PX") << "primary index";

    ConversionResult result = convertUserTable("user.db", "TableUser");

    EXPECT_EQ(result.Users, 3u);
    EXPECT_EQ(result.KeptAs, "user.db.paradox");
    EXPECT_EQ(storedUsers("user.db"),
              (std::vector<UserRow>{
                  {"ACENTEŞ", "gizli", "m2"}, {"BETA", "b", "m3"}, {"GUMRUK01", "ftpşı", "mesaj1"}}));
    EXPECT_EQ(fileBytes("user.db.paradox"), original);
    EXPECT_EQ(fileBytes("user.PX"), "primary index");
    EXPECT_EQ(filesIn(Dir.path()), (std::set<std::string>{"user.db", "user.db.paradox", "user.PX"}));
    EXPECT_EQ(convertedUsersText(result.Users), "3 kullanıcı aktarıldı.");
}

// Opens the result through Dataset, the way the program reads it, and not by a direct query. This
// shows that the converted table carries field sizes, the key and the required mark as well as
// rows.
TEST_F(Conversion, TheDatasetOpensTheNewTableWithTheShippedFieldRules)
{
    writeParadoxTable("user.db", threeUsers());
    convertUserTable("user.db", "TableUser");

    Dataset table("TableUser", "user.db");
    table.Open();
    ASSERT_EQ(table.fields().size(), 3u);
    EXPECT_EQ(table.findField("EDIKODU")->Size, 35u); // Paradox's 20 is smaller: ours stays
    EXPECT_TRUE(table.findField("EDIKODU")->Key);
    EXPECT_EQ(table.findField("EDISIFRESI")->Size, 64u);
    EXPECT_TRUE(table.findField("MESAJSIFRESI")->Required);
    EXPECT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.rowValue(0, "EDIKODU"), "ACENTEŞ");
}

// The new field takes the larger of two sizes: Paradox's 50 and 90 win over the 35 and 64 seen in
// the previous test. Each long value fills its field to the last character, so a size one too
// small would show as a lost character.
TEST_F(Conversion, LargerParadoxFieldsWidenTheNewFieldsSoNoValueIsCut)
{
    std::string longKey(50, 'K'), longPassword(90, 'p'), longMessage(40, 'm');
    writeParadoxTable(
        "user.db",
        {userFields(50, 90, 40), {{longKey, longPassword, longMessage}, {std::string("S")}}, 1254});

    convertUserTable("user.db", "TableUser");

    Dataset table("TableUser", "user.db");
    table.Open();
    EXPECT_EQ(table.findField("EDIKODU")->Size, 50u);
    EXPECT_EQ(table.findField("EDISIFRESI")->Size, 90u);
    EXPECT_EQ(table.findField("MESAJSIFRESI")->Size, 40u);
    EXPECT_EQ(storedUsers("user.db"),
              (std::vector<UserRow>{{longKey, longPassword, longMessage}, {"S", "", ""}}));
}

// The Paradox order here is message password, code, password, and the row's values follow it.
// Matching by position would store {"m", "K", "p"}; matching by name gives {"K", "p", "m"}.
TEST_F(Conversion, FieldsAreFoundByNameInAnyLetterCaseAndOrder)
{
    std::vector<PxFieldSpec> fields = {
        {"MesajSifresi", 0x01, 10}, {"ediKodu", 0x01, 10}, {"EdiSifresi", 0x01, 10}};
    writeParadoxTable("user.db", {fields, {{std::string("m"), std::string("K"), std::string("p")}}, 1254});

    convertUserTable("user.db", "TableUser");

    EXPECT_EQ(storedUsers("user.db"), (std::vector<UserRow>{{"K", "p", "m"}}));
}

// Row A leaves its last two cells out and row B gives an empty one in the middle; both count as
// empty. For the three user fields an empty value becomes '' and not NULL, even in MESAJSIFRESI,
// which the dataset marks as required.
TEST_F(Conversion, EmptyOptionalFieldsBecomeEmptyText)
{
    writeParadoxTable("user.db",
                      {userFields(), {{std::string("A")}, {std::string("B"), {}, std::string("m")}}});

    convertUserTable("user.db", "TableUser");

    EXPECT_EQ(storedUsers("user.db"), (std::vector<UserRow>{{"A", "", ""}, {"B", "", "m"}}));
    EXPECT_EQ(stored("EDISIFRESI", "A"), "text:''");
}

// Records 0 and 2 are deleted, which leaves K1 and K3. Each password repeats its code, so a record
// read from the wrong place after the others moved down would show as a key with someone else's
// password.
TEST_F(Conversion, DeletedRecordsAreNotConverted)
{
    PxTableSpec layout{userFields(), {}, 1254, {0, 2}};
    for (const char* code : {"K0", "K1", "K2", "K3"})
        layout.Rows.push_back({std::string(code), std::string("p") + code, std::string("m")});
    writeParadoxTable("user.db", layout);

    ConversionResult result = convertUserTable("user.db", "TableUser");

    EXPECT_EQ(result.Users, 2u);
    EXPECT_EQ(storedUsers("user.db"), (std::vector<UserRow>{{"K1", "pK1", "m"}, {"K3", "pK3", "m"}}));
}

TEST_F(Conversion, OtherFieldsBecomeExtraColumnsWithTheirValues)
{
    std::vector<PxFieldSpec> fields = userFields();
    // ADI goes in as the second Paradox field, yet the column list below shows it fourth. The new
    // table puts the three user fields first and then the others in their Paradox order.
    fields.insert(fields.begin() + 1, {"ADI", 0x01, 30});
    fields.push_back({"SAYAC", 0x04, 4});
    fields.push_back({"KAYITTARIHI", 0x02, 4});
    fields.push_back({"ORAN", 0x06, 8});
    fields.push_back({"AKTIF", 0x09, 1});
    // The literal for ADI is split after \xC7 because a hex escape takes in every hex digit that
    // follows, and the "a" of "al" would count as one. In code page 1254 the bytes C7, FD and FE
    // are Ç, ı and ş, so the text arrives as "Çalış".
    writeParadoxTable("user.db", {fields,
                                  {{std::string("A"),
                                    std::string("\xC7"
                                                "al\xFD\xFE"),
                                    std::string("p"), std::string("m"), 42LL, 730120LL, 0.125, 0LL},
                                   {std::string("B"), {}, std::string("p"), std::string("m")}},
                                  1254});

    convertUserTable("user.db", "TableUser");

    EXPECT_EQ(queryText("user.db", "SELECT group_concat(name, ',') FROM pragma_table_info('user')"),
              "EDIKODU,EDISIFRESI,MESAJSIFRESI,ADI,SAYAC,KAYITTARIHI,ORAN,AKTIF");
    EXPECT_EQ(stored("ADI", "A"), "text:'Çalış'");
    EXPECT_EQ(stored("SAYAC", "A"), "integer:42");
    EXPECT_EQ(stored("KAYITTARIHI", "A"), "text:'2000-01-01'");
    EXPECT_EQ(stored("ORAN", "A"), "real:0.125");
    EXPECT_EQ(stored("AKTIF", "A"), "integer:0");
    // Record B has no value in any extra field. Unlike an empty user field, which becomes '', an
    // empty extra field stays NULL, so it can be told from a real 0 or an empty text.
    for (const char* column : {"ADI", "SAYAC", "KAYITTARIHI", "ORAN", "AKTIF"})
        EXPECT_EQ(stored(column, "B"), "null:NULL") << column;
    // Adding a user from the program leaves the extra columns empty.
    Dataset table("TableUser", "user.db");
    table.Open();
    table.Append();
    table.setFieldValue("EDIKODU", "C");
    table.setFieldValue("EDISIFRESI", "p");
    table.setFieldValue("MESAJSIFRESI", "m");
    table.Post();
    EXPECT_EQ(stored("ADI", "C"), "null:NULL");
}

// A Number field used as EDIKODU or a password is stored as the text the old program
// showed: the fewest digits that read back as the same double. The reading through
// pxlib stored "%.17g": 0.29999999999999999 for 0.3, 0.10000000000000001 for 0.1.
TEST_F(Conversion, NumbersInTheUserFieldsAreStoredAsTheirShortestText)
{
    // Each text becomes a key, so all must differ or the table would be refused. Above 2^53
    // doubles lie 2 apart, so 12345678901234567 falls between two of them and is held as ...568.
    // Negative zero loses its sign in the text, yet still compares equal to it as a number.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.3, "0.3"},
        {0.1, "0.1"},
        {42, "42"},
        {-2.5, "-2.5"},
        {100000, "100000"},
        {0.1 + 0.2, "0.30000000000000004"},
        {12345678901234567.0, "12345678901234568"},
        {1e20, "1e+20"},
        {0.00001, "0.00001"},
        {1.5e-7, "1.5e-07"},
        {-0.0, "0"},
    };
    // The code and the password use two different eight-byte number types, 0x06 and 0x05, and both
    // must give the same text for the same double.
    std::vector<PxFieldSpec> fields = {{"EDIKODU", 0x06, 8}, {"EDISIFRESI", 0x05, 8}, {"MESAJSIFRESI", 0x01, 10}};
    PxTableSpec layout{fields, {}, 1254};
    for (const auto& [number, text] : cases)
        layout.Rows.push_back({number, number, std::string("m")});
    writeParadoxTable("user.db", layout);

    convertUserTable("user.db", "TableUser");

    std::vector<UserRow> users = storedUsers("user.db");
    // Sets are used because rows need not come back in the order of the cases. The size check at
    // the end then shows that no record was lost or added.
    std::set<std::string> keys, passwords;
    for (const UserRow& user : users) {
        keys.insert(user.EdiKodu);
        passwords.insert(user.EdiSifresi);
    }
    // strtod first checks the expected text itself: it must read back as exactly the same double.
    // Only then is that text looked for among the stored keys and passwords.
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), number) << text;
        EXPECT_TRUE(keys.count(text)) << text;
        EXPECT_TRUE(passwords.count(text)) << text;
    }
    EXPECT_EQ(users.size(), cases.size());
}

// The read-back check matches rows to records by the key, so extra fields named as
// SQLite's own names for a row's number mislead it no more than NaN, which SQLite
// stores as NULL, or an infinity.
TEST_F(Conversion, ExtraFieldsNamedAsRowNumbersAndNumbersBeyondRealOnesConvert)
{
    std::vector<PxFieldSpec> fields = userFields();
    fields.push_back({"rowid", 0x04, 4});
    fields.push_back({"oid", 0x01, 5});
    fields.push_back({"_rowid_", 0x04, 4});
    fields.push_back({"ORAN", 0x06, 8});
    const double inf = std::numeric_limits<double>::infinity();
    // pxlib writes no NaN it reads back as one: the bytes of a quiet NaN as Paradox keeps numbers.
    const PxRaw nan{std::string("\xFF\xF8\0\0\0\0\0\0", 8)};
    // The numbers 3, 1, 2, -5 do not follow the order of the records, so a check that took the
    // rowid column for SQLite's own row number would pair records with the wrong rows. The _rowid_
    // column gets 10 minus the number, that is 7, 9, 8 and 15, so the two columns cannot be
    // mistaken for each other.
    const std::vector<std::tuple<const char*, long long, PxCell, std::string>> rows = {
        {"A", 3, nan, "null:NULL"},
        {"B", 1, inf, "real:Inf"},
        {"C", 2, -inf, "real:-Inf"},
        {"D", -5, 0.5, "real:0.5"},
    };
    PxTableSpec layout{fields, {}, 1254};
    for (const auto& [code, number, rate, shown] : rows)
        layout.Rows.push_back({std::string(code), std::string("p"), std::string("m"), number,
                               std::string("z") + code, 10 - number, rate});
    writeParadoxTable("user.db", layout);

    EXPECT_EQ(convertUserTable("user.db", "TableUser").Users, rows.size());

    for (const auto& [code, number, rate, shown] : rows) {
        EXPECT_EQ(stored("rowid", code), "integer:" + std::to_string(number));
        EXPECT_EQ(stored("_rowid_", code), "integer:" + std::to_string(10 - number));
        // Joins the value without quote, so that an infinity shows as Inf. The coalesce is needed
        // for row A: its NaN is stored as NULL, and joining with NULL would leave no text at all.
        EXPECT_EQ(queryText("user.db", std::string("SELECT typeof(ORAN) || ':' || coalesce(ORAN, 'NULL') FROM user "
                                                   "WHERE EDIKODU = '") + code + "'"),
                  shown);
    }
}

// Make is a function because many cases first write a sound table and then change bytes in it. It
// runs inside the test, when the temporary directory exists, and not when the array is built.
// Message is compared whole, so any change of wording in the conversion has to be made here too.
struct Refusal {
    const char* Name;
    std::function<void()> Make; // writes user.db in the working directory
    std::string Message;
};

// An empty string stands for a record whose EDIKODU has no value: it becomes an empty cell, not a
// text of length zero. The other two fields are filled in, so only the code can be the reason for
// a refusal.
PxTableSpec withCodes(std::vector<std::string> codes)
{
    PxTableSpec layout{userFields(), {}, 1254};
    for (std::string& code : codes)
        layout.Rows.push_back({code.empty() ? PxCell{} : PxCell{code}, std::string("p"), std::string("m")});
    return layout;
}

const Refusal Refusals[] = {
    {"DuplicateKey",
     [] {
         // Record numbers in the message count from 1, so A at indexes 0, 2 and 5 is reported as
         // 1, 3, 6. C occurs once and is not named.
         writeParadoxTable("user.db", withCodes({"A", "B", "A", "C", "B", "A"}));
     },
     "user.db aktarılamaz: Aynı EDIKODU birden çok kayıtta: \"A\" (kayıt 1, 3, 6); \"B\" (kayıt 2, 5)."},
    {"EmptyKey",
     [] {
         writeParadoxTable("user.db", withCodes({"", "X", ""}));
     },
     "user.db aktarılamaz: EDIKODU alanı boş olan kayıtlar: 1, 3."},
    {"EmptyAndDuplicateKeys",
     [] {
         // Both problems are reported in one message, the empty keys first, so that a user can
         // mend the table in one go.
         writeParadoxTable("user.db", withCodes({"X", "", "X"}));
     },
     "user.db aktarılamaz: EDIKODU alanı boş olan kayıtlar: 2. Aynı EDIKODU birden çok kayıtta: \"X\" (kayıt "
     "1, "
     "3)."},
    {"PasswordProtected",
     [] {
         writeParadoxTable("user.db", withCodes({"A"}));
         patchFile("user.db", 0x5C, "\x35\x7A\x11\x09"); // the key of an encrypted table
     },
     "user.db parolayla korunan bir Paradox tablosu; parolası kaldırılmadan aktarılamaz."},
    {"Truncated",
     [] {
         writeParadoxTable("user.db", withCodes({"A", "B"}));
         // The 2048 bytes of header and 3072 of block make the 5120 that the message expects. The
         // cut at 3000 falls inside the block, so the header is still complete and readable.
         fs::resize_file("user.db", 3000); // pxlib wrote a 2 KiB header and one 3 KiB block
     },
     "user.db eksik ya da bozuk: dosya 5120 bayt olmalı, 3000 bayt."},
    {"RecordCountDamaged",
     [] {
         writeParadoxTable("user.db", withCodes({"A", "B", "C"}));
         // The record count lies at offset 6 as four bytes, lowest first, so these say 9 while the
         // block holds 3. The explicit length 4 keeps the zero bytes, at which a plain C string
         // would end.
         patchFile("user.db", 6, std::string("\x09\x00\x00\x00", 4));
     },
     "user.db eksik ya da bozuk: başlıkta 9 kayıt yazılı, veri bloklarında 3 kayıt var."},
    {"BlockChainDamaged",
     [] {
         writeParadoxTable("user.db", withCodes({"A"}));
         // 0x800 is 2048, the first byte after the header and so the start of the first block,
         // which opens with the number of the next one. Block 5 cannot exist in a file of one
         // block.
         patchFile("user.db", 0x800, std::string("\x05\x00", 2)); // the next block is past the file's blocks
     },
     "user.db eksik ya da bozuk: veri bloklarının zinciri kopuk."},
    {"FieldLengthDamaged",
     [] {
         std::vector<PxFieldSpec> fields = userFields();
         fields.push_back({"SAYAC", 0x04, 4});
         writeParadoxTable("user.db", {fields, {{std::string("A")}}});
         // Field descriptions start at 0x78 and take two bytes each, the type and then the length.
         // For the fourth field that is 0x78 + 3 * 2 for the type and one more for the length,
         // offset 0x7F.
         patchFile("user.db", 0x78 + 3 * 2 + 1, std::string(1, '\x02')); // a long field of 2 bytes
     },
     "user.db eksik ya da bozuk: SAYAC alanının uzunluğu geçersiz."},
    {"FieldNameOfTwentySixCharacters",
     [] {
         std::vector<PxFieldSpec> fields = userFields();
         // 26 characters is one more than the longest name allowed. The field follows the three
         // user fields, so the message calls it the fourth.
         fields.push_back({std::string(26, 'N'), 0x04, 4});
         writeParadoxTable("user.db", {fields, {{std::string("A")}}});
     },
     "user.db bozuk: 4. alanın adı 25 karakterden uzun."},
    {"FieldNameOfThreeHundredBytes", // pxlib reads the first 299 of them
     [] {
         std::vector<PxFieldSpec> fields = userFields();
         fields.insert(fields.begin() + 1, {std::string(300, 'N'), 0x04, 4});
         writeParadoxTable("user.db", {fields, {{std::string("A")}}});
     },
     "user.db bozuk: 2. alanın adı 25 karakterden uzun."},
    {"UnknownCodePage",
     [] {
         PxTableSpec layout = withCodes({"A"});
         layout.CodePage = 866;
         writeParadoxTable("user.db", layout);
     },
     "user.db 866 kod sayfasıyla yazılmış; bu kod sayfası desteklenmiyor (1254, 857, 1252, 850, 437)."},
    {"NoCodePage",
     [] {
         PxTableSpec layout = withCodes({"A"});
         layout.CodePage = 0; // as Paradox 3 tables, which have no place for one
         writeParadoxTable("user.db", layout);
     },
     "user.db başlığında kod sayfası yazılı değil; metinler doğru okunamaz."},
    {"ByteWithoutCharacter",
     [] {
         PxTableSpec layout = withCodes({"A", "B"});
         // Row 1, cell 1 is the password of the second record, as the message says. Code page 1254
         // gives the byte 0x81 no character, and the conversion refuses the table rather than
         // store a substitute.
         layout.Rows[1][1] = std::string("x\x81y");
         writeParadoxTable("user.db", layout);
     },
     "user.db 2. kayıt, EDISIFRESI alanında 1254 kod sayfasında karşılığı olmayan bir bayt var (0x81)."},
    {"UserFieldMissing",
     [] {
         std::vector<PxFieldSpec> fields = userFields();
         fields.pop_back();
         writeParadoxTable("user.db", {fields, {{std::string("A"), std::string("p")}}});
     },
     "user.db içinde MESAJSIFRESI alanı yok; kullanıcı tablosu olarak aktarılamaz."},
    {"MemoField",
     [] {
         std::vector<PxFieldSpec> fields = userFields();
         // The record holds no value in NOTLAR; the type of the field alone is enough for the
         // refusal.
         fields.push_back({"NOTLAR", 0x0C, 20});
         writeParadoxTable("user.db", {fields, {{std::string("A")}}});
     },
     "user.db içindeki NOTLAR alanı aktarılamaz: not, BLOb, OLE ve grafik alanları desteklenmiyor."},
    {"NotParadox", [] { createUserTable("user.db"); }, "user.db bir Paradox tablosu değil."},
};

// GoogleTest finds this overload through the namespace of Refusal, so it has to stay beside the
// struct. Failures then show the case's name instead of the raw bytes of the object.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.Name; }

class RefusedConversion : public ::testing::TestWithParam<Refusal> {
protected:
    TempWorkDir Dir;
};

// The bytes are read after Make has run, so any damage it did belongs to the state that must
// survive. Comparing the whole list of names also shows that no working copy, kept original or
// lock file stays behind after a refusal.
TEST_P(RefusedConversion, SaysWhyAndLeavesTheDirectoryAsItWas)
{
    GetParam().Make();
    std::string original = fileBytes("user.db");

    EXPECT_EQ(errorOf([] { convertUserTable("user.db", "TableUser"); }), GetParam().Message);

    EXPECT_EQ(fileBytes("user.db"), original);
    EXPECT_EQ(filesIn(Dir.path()), std::set<std::string>{"user.db"});
}

INSTANTIATE_TEST_SUITE_P(UserTable, RefusedConversion, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.Name); });

// The plain name is tried first, then numbers from 1 up: with .paradox and .paradox.1 taken, the
// original goes to .paradox.2. Both older files must keep their content, since each may be the
// only copy of an earlier table.
TEST_F(Conversion, ATakenBackupNameIsNeverReplaced)
{
    writeParadoxTable("user.db", threeUsers());
    std::string original = fileBytes("user.db");
    std::ofstream("user.db.paradox") << "an earlier conversion's original";
    std::ofstream("user.db.paradox.1") << "another one";

    ConversionResult result = convertUserTable("user.db", "TableUser");

    EXPECT_EQ(result.KeptAs, "user.db.paradox.2");
    EXPECT_EQ(fileBytes("user.db.paradox.2"), original);
    EXPECT_EQ(fileBytes("user.db.paradox"), "an earlier conversion's original");
    EXPECT_EQ(fileBytes("user.db.paradox.1"), "another one");
    EXPECT_EQ(storedUsers("user.db").size(), 3u);
}

// Only root may give a file to another user, so the owner and group are checked only then; the
// mode is checked for every account. The ids 4321 and 8765 differ from root's own, so a new table
// that simply belonged to its creator would fail.
TEST_F(Conversion, TheNewTableKeepsTheOriginalsModeAndOwner)
{
    writeParadoxTable("user.db", threeUsers());
    ASSERT_EQ(::chmod("user.db", 0640), 0);
    bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown("user.db", 4321, 8765), 0);
    }

    convertUserTable("user.db", "TableUser");

    struct stat st {};
    ASSERT_EQ(::stat("user.db", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 8765u);
    }
}

constexpr uid_t Nobody = 65534;

// What converting user.db says when another user than root does it: its error, or "".
std::string conversionErrorAsNobody()
{
    // The change of user happens in a child because a process that has given up root cannot take
    // it back, and later tests still need it.
    int message[2];
    if (::pipe(message) != 0)
        return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        // The group has to change first: after setuid the process is no longer root and setgid
        // would be refused.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(2);
        std::string error = errorOf([] { convertUserTable("user.db", "TableUser"); });
        ::_exit(::write(message[1], error.data(), error.size()) == ssize_t(error.size()) ? 0 : 3);
    }
    ::close(message[1]);
    // The read blocks until the child writes or ends. A conversion without error writes nothing,
    // so the read returns 0 at the end of the pipe and the string shrinks to "". The max also
    // turns a failed read, -1, into a length of 0.
    std::string error(512, '\0');
    error.resize(
        static_cast<std::size_t>(std::max<ssize_t>(0, ::read(message[0], error.data(), error.size()))));
    ::close(message[0]);
    int status = 0;
    // A child that could not change user exits with 2 and one that could not hand over its text
    // with 3. Both become a text that equals no expected message, so neither can pass for a
    // successful conversion.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed";
    return error;
}

// The table is open to all for writing and so is the folder, so file permissions cannot be what
// stops the conversion. What remains is that the new table would belong to Nobody and could not be
// given to root.
TEST_F(Conversion, ATableOfAnotherOwnerIsRefusedToWhoCannotGiveTheNewOneAway)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    writeParadoxTable("user.db", threeUsers());
    ASSERT_EQ(::chmod("user.db", 0666), 0);
    ASSERT_EQ(::chmod(".", 0777), 0);
    std::string original = fileBytes("user.db");

    EXPECT_EQ(conversionErrorAsNobody(),
              "user.db başka bir kullanıcıya ait ve yeni tablo ona verilemiyor; dönüştürmeyi dosyanın sahibi "
              "ya da yönetici yapmalı.");
    EXPECT_EQ(fileBytes("user.db"), original);
    EXPECT_EQ(filesIn(Dir.path()), std::set<std::string>{"user.db"});
}

// The folder changes owner too, because the conversion creates, links and renames files in it. The
// table's own mode 0444 does not stand in the way: replacing a name needs write permission on the
// folder, not on the file.
TEST_F(Conversion, TheOwnerConvertsTheirOwnReadOnlyTable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    writeParadoxTable("user.db", threeUsers());
    std::string original = fileBytes("user.db");
    ASSERT_EQ(::chown(".", Nobody, Nobody), 0);
    ASSERT_EQ(::chown("user.db", Nobody, Nobody), 0);
    ASSERT_EQ(::chmod("user.db", 0444), 0);

    EXPECT_EQ(conversionErrorAsNobody(), "");
    EXPECT_EQ(storedUsers("user.db").size(), 3u);
    EXPECT_EQ(fileBytes("user.db.paradox"), original);
}

// The link leads to a table that would convert, so the refusal can only come from the link itself.
// Replacing it would have left real.db unconverted behind a new user.db.
TEST_F(Conversion, ASymbolicLinkIsRefusedAndLeftAlone)
{
    writeParadoxTable("real.db", threeUsers());
    fs::create_symlink("real.db", "user.db");

    EXPECT_EQ(errorOf([] { convertUserTable("user.db", "TableUser"); }),
              "user.db bir sembolik bağ; bağın gösterdiği dosyayı dönüştürün.");
    EXPECT_TRUE(fs::is_symlink("user.db"));
    EXPECT_EQ(filesIn(Dir.path()), (std::set<std::string>{"real.db", "user.db"}));
}

// Stops after every step, once by a failure the conversion sees and undoes, once
// by ending the process there as a power cut or a kill would.
const ConversionStep Steps[] = {
    ConversionStep::TableWritten,     ConversionStep::TableSynced,    ConversionStep::TableVerified,
    ConversionStep::OwnerAndModeKept, ConversionStep::OriginalKept,   ConversionStep::OriginalKeptSynced,
    ConversionStep::NamesExchanged,   ConversionStep::NewTableInPlace, ConversionStep::NewTableSynced,
};

class StoppedConversion : public ::testing::TestWithParam<ConversionStep> {
protected:
    // Dir is a member and so is built before this body runs, which means the table already lands
    // in the temporary directory. A forked child inherits that directory and works on the same
    // files.
    StoppedConversion()
    {
        writeParadoxTable("user.db", threeUsers());
        Original = fileBytes("user.db");
    }
    // Compares enumerators, so it holds only as long as ConversionStep lists the steps in the
    // order they happen. From NamesExchanged on, user.db is the new table.
    bool pastTheSwap() const { return GetParam() >= ConversionStep::NamesExchanged; }

    TempWorkDir Dir;
    std::string Original;
};

// Holds for the steps after the exchange too: there the conversion has to bring the original back
// to user.db, then remove both the new table and the kept name. The error that caused the stop
// arrives with its text unchanged.
TEST_P(StoppedConversion, AFailureAfterAStepLeavesTheOriginalAloneInPlace)
{
    std::string error = errorOf([this] {
        convertUserTable("user.db", "TableUser", [this](ConversionStep s) {
            if (s == GetParam())
                throw DatabaseError("disk gone");
        });
    });

    EXPECT_EQ(error, "disk gone");
    EXPECT_EQ(fileBytes("user.db"), Original);
    EXPECT_EQ(filesIn(Dir.path()), std::set<std::string>{"user.db"});
}

TEST_P(StoppedConversion, AProcessEndedAfterAStepLeavesEitherTableWholeAndTheOriginalSomewhere)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit inside the callback ends the process without unwinding, so none of the
        // conversion's clean-up runs. The status tells the cases apart: 0 means the step was
        // reached, 1 that the conversion ran to its end without it.
        convertUserTable("user.db", "TableUser", [](ConversionStep s) {
            if (s == GetParam())
                ::_exit(0);
        });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Before the exchange user.db is still the original, so the table must be converted again.
    // After it the new table is already in place and the checks below apply directly.
    if (!pastTheSwap()) {
        EXPECT_EQ(fileBytes("user.db"), Original);
        // Until it takes the original's mode, the copy of every password is the converter's alone.
        for (const std::string& name : filesIn(Dir.path())) {
            if (name.starts_with("user.db.converting-") && GetParam() < ConversionStep::OwnerAndModeKept) {
                EXPECT_EQ(modeOf(name), 0600u) << name;
            }
        }
        // A second run clears what the first left and converts as if it were the first.
        ConversionResult second = convertUserTable("user.db", "TableUser");
        // Stopped at OriginalKept or later, the first run had already made user.db.paradox. The
        // second run must not take that name for an earlier conversion's file, or it would answer
        // user.db.paradox.1.
        EXPECT_EQ(second.KeptAs, "user.db.paradox");
    }
    EXPECT_EQ(storedUsers("user.db").size(), 3u);
    EXPECT_EQ(fileBytes("user.db.paradox"), Original);
    std::set<std::string> files = filesIn(Dir.path());
    if (GetParam() == ConversionStep::NamesExchanged) {
        // Ended between the exchange and the removal of the copy's name, which then is a second
        // name of the original: it carries no working copy's mark, so the next start leaves it.
        removeLeftoverConversions("user.db");
        auto second = std::find_if(files.begin(), files.end(),
                                   [](const std::string& n) { return n.starts_with("user.db.converting-"); });
        ASSERT_NE(second, files.end());
        EXPECT_EQ(fileBytes(*second), Original);
        // Taken out of the set so that one final comparison serves every step.
        files.erase(second);
    }
    EXPECT_EQ(files, (std::set<std::string>{"user.db", "user.db.paradox"}));
}

// The enumerator's number serves as the name, because GoogleTest needs unique names of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(UserTable, StoppedConversion, ::testing::ValuesIn(Steps),
                         [](const auto& info) { return "Step" + std::to_string(int(info.param)); });

// Another account renaming files in the folder while the conversion puts the tables in place,
// stood in for by the test itself at a known step: each way out puts back what it can and
// says the table is as it was only where that is so, else which name holds which table.
struct FolderRace {
    const char* Name;
    ConversionStep Step;
    std::vector<std::pair<std::string, std::string>> Exchanges; // names exchanged at that step; "copy" is the working copy
    bool Fails = false;                                         // a failure of the step's own after the exchanges
    std::string Error;                                          // "" for a conversion that succeeds
    std::map<std::string, std::string> Files;                   // what each name then holds
};

void PrintTo(const FolderRace& r, std::ostream* out) { *out << r.Name; }

// Must stay above FolderRaces: both are built at start-up in the order they stand here, and the
// array copies this text into its messages.
const std::string Changed =
    "user.db dönüştürülürken klasördeki dosyalar başka bir program ya da kullanıcı tarafından değiştirildi;";

// After an exchange the first name is a link and the bait name holds what the first name held. In
// the first case the bait therefore holds the new table; the conversion notices, and as Files
// lists no bait, the new table is removed even under that name. In the third the original moves to
// the bait, but user.db.paradox is another name of it, so the conversion succeeds.
const FolderRace FolderRaces[] = {
    {"CopySwappedBeforeTheExchange",
     ConversionStep::OriginalKeptSynced,
     {{"copy", "bait"}},
     false,
     Changed + " user.db olduğu gibi bırakıldı.",
     {{"user.db", "original"}, {"copy", "link"}}},
    {"NewTableSwappedAfterTheExchange",
     ConversionStep::NamesExchanged,
     {{"user.db", "bait"}},
     false,
     Changed + " user.db olduğu gibi bırakıldı.",
     {{"user.db", "original"}, {"copy", "link"}}},
    {"OriginalSwappedAfterTheExchange",
     ConversionStep::NamesExchanged,
     {{"copy", "bait"}},
     false,
     "",
     {{"user.db", "new"}, {"user.db.paradox", "original"}, {"bait", "original"}, {"copy", "link"}}},
    {"BothSwappedAfterTheExchange",
     ConversionStep::NamesExchanged,
     {{"copy", "bait"}, {"user.db", "bait2"}},
     false,
     Changed + " Eski tablo user.db.paradox, bait adında; user.db başka bir dosya; yeni tablo silindi.",
     {{"user.db", "link"}, {"user.db.paradox", "original"}, {"bait", "original"}, {"copy", "link"}}},
    {"KeptNameSwapped",
     ConversionStep::OriginalKept,
     {{"user.db.paradox", "bait"}},
     false,
     "",
     {{"user.db", "new"}, {"user.db.paradox", "link"}, {"user.db.paradox.1", "original"}, {"bait", "original"}}},
    {"KeptNameSwappedAndTheLastStepFails",
     ConversionStep::NewTableSynced,
     {{"user.db.paradox", "bait"}},
     true,
     "disk gone",
     {{"user.db", "original"}, {"user.db.paradox", "link"}}},
};

// Every planted link points at the file elsewhere. Its text is checked at the end, so anything
// written through a link would show.
class RacedConversion : public ::testing::TestWithParam<FolderRace> {
protected:
    RacedConversion()
    {
        writeParadoxTable("user.db", threeUsers());
        Original = fileBytes("user.db");
        std::ofstream("elsewhere") << "outside the folder's tables";
    }

    // The working copy's name stands as "copy".
    std::string realName(const std::string& name) const { return name == "copy" ? CopyName : name; }

    // "original", "new" (an SQLite table of the three users), "link" or "other" for every name but "elsewhere".
    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> found;
        for (const std::string& name : filesIn(Dir.path())) {
            if (name == "elsewhere")
                continue;
            // The link test comes first because reading the file would follow the link and judge
            // its target. The SQLite header is 15 characters and a zero byte, hence the explicit
            // length 16. It is checked before storedUsers, so only a file with that header is
            // opened as a database.
            std::string kind = fs::is_symlink(name)           ? "link"
                               : fileBytes(name) == Original ? "original"
                               : fileBytes(name).starts_with(std::string("SQLite format 3\0", 16)) &&
                                       storedUsers(name).size() == 3
                                   ? "new"
                                   : "other";
            found[name == CopyName ? "copy" : name] = kind;
        }
        return found;
    }

    TempWorkDir Dir;
    std::string Original;
    // Known only while the conversion runs: the callback finds it at TableWritten by its prefix.
    // Until then it is empty, so no exchange of "copy" may be set for an earlier step.
    std::string CopyName;
};

TEST_P(RacedConversion, PutsBackWhatItCanAndSaysWhereEachTableIs)
{
    const FolderRace& race = GetParam();
    // An ASSERT inside the callback leaves only the callback, not the test. Counting the links
    // made and comparing the count afterwards stops the test if an exchange was never tried.
    int links = 0;
    std::string error = errorOf([&] {
        convertUserTable("user.db", "TableUser", [&](ConversionStep s) {
            if (s == ConversionStep::TableWritten)
                for (const std::string& name : filesIn(Dir.path()))
                    if (name.starts_with("user.db.converting-"))
                        CopyName = name;
            if (s != race.Step)
                return;
            for (const auto& [name, bait] : race.Exchanges) {
                ASSERT_EQ(::symlink("elsewhere", bait.c_str()), 0);
                ++links;
                // RENAME_EXCHANGE swaps the two names in one step, so neither is ever missing and
                // no file is lost by it. Both names have to exist, which is why the link is made
                // first.
                ASSERT_EQ(::renameat2(AT_FDCWD, realName(name).c_str(), AT_FDCWD, bait.c_str(), RENAME_EXCHANGE), 0)
                    << name;
            }
            if (race.Fails)
                throw DatabaseError("disk gone");
        });
    });

    ASSERT_EQ(links, int(race.Exchanges.size()));
    EXPECT_EQ(error, race.Error);
    EXPECT_EQ(contents(), race.Files);
    EXPECT_EQ(fileBytes("elsewhere"), "outside the folder's tables");
    // The original is never where the next start's sweep takes files.
    removeLeftoverConversions("user.db");
    // Checks again after the sweep, and only the names that held the original. Other entries may
    // be leftovers the sweep is free to remove.
    for (const auto& [name, kind] : race.Files)
        if (kind == "original")
            EXPECT_EQ(fileBytes(realName(name)), Original) << name;
}

INSTANTIATE_TEST_SUITE_P(UserTable, RacedConversion, ::testing::ValuesIn(FolderRaces),
                         [](const auto& info) { return std::string(info.param.Name); });

// The racer of folder_racer.cpp as the folder's group member (uid 65534, group 100), started
// through setpriv; closing its input ends it, and it says how many exchanges it made.
class FolderRacer {
public:
    FolderRacer(const fs::path& folder, const fs::path& target)
    {
        // O_CLOEXEC closes the racer's copies of these four ends when setpriv starts; only the
        // copies made by dup2 as input and output stay open. If the racer kept in[1] itself,
        // closing Input would never show it the end of its input.
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        Pid = ::fork();
        if (Pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::execl(VELNOR_SETPRIV, "setpriv", "--reuid=65534", "--regid=100", "--clear-groups", "--",
                    VELNOR_FOLDER_RACER, fs::absolute(folder).c_str(), fs::absolute(target).c_str(), nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        Input = in[1];
        Output = out[0];
        // Blocks until the racer has said it is running, so the conversion does not start before
        // it. If the program could not be started, the pipe closes, the line is empty and Ready
        // stays false.
        Ready = readLine() == "ready";
    }
    // Ends the racer; the exchanges it made.
    long stop()
    {
        ::close(Input);
        const std::string said = readLine();
        ::close(Output);
        int status = 0;
        ::waitpid(Pid, &status, 0);
        // No number means the racer ended early; -1 then fails the caller's check, where a 0 would
        // look like a racer that made no exchange.
        return said.empty() ? -1 : std::stol(said);
    }
    bool Ready = false;

private:
    // Reads one byte at a time so that nothing after the line break is taken. The count that
    // follows "ready" must still be in the pipe when stop reads it.
    std::string readLine()
    {
        std::string line;
        char c;
        while (::read(Output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    pid_t Pid = -1;
    int Input = -1, Output = -1;
};

// Root converts in a folder of the group (2775) while a member exchanges every new file in it
// for a link the whole run long: never a success or "as it was" that is not so, never a file
// outside the folder changed, and the original always somewhere no sweep takes it from.
TEST_F(Conversion, RacedByAGroupMemberItNeverMisreportsNorLosesTheOriginal)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to convert as root and race as another user";
    // The racer runs under another account and has to pass through this directory to reach the
    // site folders; 0755 allows that but no writing here.
    ASSERT_EQ(::chmod(Dir.path().c_str(), 0755), 0);
    std::ofstream("secret") << "root only";
    ASSERT_EQ(::chmod("secret", 0600), 0);
    writeParadoxTable("model.db", manyUsers(300));
    const std::string original = fileBytes("model.db");
    constexpr int runs = 60;
    int converted = 0, asItWas = 0, elsewhere = 0;
    long exchanges = 0;
    for (int run = 0; run < runs; ++run) {
        const fs::path folder = "site" + std::to_string(run);
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, 100), 0);
        // The set-gid bit gives new files in the folder the group 100, and the group's write
        // permission is what lets the racer rename files that belong to root.
        ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
        fs::copy_file("model.db", folder / "user.db");
        ASSERT_EQ(::chown((folder / "user.db").c_str(), 0, 100), 0);
        ASSERT_EQ(::chmod((folder / "user.db").c_str(), 0660), 0);

        FolderRacer racer(folder, "secret");
        ASSERT_TRUE(racer.Ready);
        const std::string error = errorOf([&] { convertUserTable((folder / "user.db").string(), "TableUser"); });
        const long made = racer.stop();
        ASSERT_GE(made, 0);
        exchanges += made;

        SCOPED_TRACE("run " + std::to_string(run) + ": " + (error.empty() ? "converted" : error));
        ASSERT_FALSE(fs::is_symlink(folder / "user.db"));
        // The outcome is told from the message alone, and each branch then checks that the folder
        // agrees with it. An error that neither claims the table is as it was nor names where the
        // old one is fails the last branch.
        if (error.empty()) {
            ++converted;
            EXPECT_EQ(storedUsers(folder / "user.db").size(), 300u);
        }
        else if (error.ends_with("olduğu gibi bırakıldı.")) {
            ++asItWas;
            EXPECT_TRUE(fileBytes(folder / "user.db") == original) << "not the original";
        }
        else {
            ++elsewhere;
            EXPECT_NE(error.find("Eski tablo"), std::string::npos);
        }
        // The next start's sweep never takes the original.
        removeLeftoverConversions((folder / "user.db").string());
        // The original may stand under any name by now, so every entry is compared. Links are
        // passed over: only a real file in this folder counts as the original being kept.
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(folder))
            kept = kept || (!fs::is_symlink(entry.path()) && fileBytes(entry.path()) == original);
        EXPECT_TRUE(kept);
    }
    struct stat st {};
    ASSERT_EQ(::stat("secret", &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(fileBytes("secret"), "root only");
    EXPECT_GT(exchanges, 0) << "the racer never got a link in: the race was not run";
    std::printf("%d runs: %d converted, %d left as they were, %d with the tables elsewhere; %ld exchanges\n", runs,
                converted, asItWas, elsewhere, exchanges);
}

TEST_F(Conversion, OfConversionsStartedTogetherOneConvertsAndTheOthersRefuse)
{
    // Which refusal a process gets depends on when it arrives: during the winner's work it meets
    // the first, after it the second, since user.db is then an SQLite table.
    const std::set<std::string> refusals = {
        "user.db şu anda başka bir dönüştürme tarafından kullanılıyor; o bittikten sonra yeniden deneyin.",
        "user.db bir Paradox tablosu değil."};
    constexpr int rounds = 10, racers = 4;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& name : filesIn(Dir.path()))
            fs::remove(name);
        writeParadoxTable("user.db", threeUsers());
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<std::unique_ptr<Child>> children;
        // Each child inherits both ends of the start pipe and closes its own write end. The
        // parent's close is then the last one, and all the waiting reads return together.
        for (int i = 0; i < racers; ++i)
            children.push_back(std::make_unique<Child>([&] {
                ::close(start[1]);
                char c;
                (void)::read(start[0], &c, 1); // returns when the parent lets all go at once
                return errorOf([] { convertUserTable("user.db", "TableUser"); });
            }));
        ::close(start[0]);
        ::close(start[1]);

        int converted = 0;
        for (auto& child : children) {
            std::string said = child->result();
            if (said.empty())
                ++converted;
            else
                EXPECT_TRUE(refusals.count(said)) << said;
        }
        // No winner would mean the processes blocked each other; two would mean a finished table
        // was converted again.
        EXPECT_EQ(converted, 1) << "round " << round;
        EXPECT_EQ(filesIn(Dir.path()), (std::set<std::string>{"user.db", "user.db.paradox"})) << round;
        EXPECT_EQ(storedUsers("user.db").size(), 3u);
    }
}

// Another account that may write in the table's folder (the operators' group) renames a
// link to a file only root may read over the new table's working copy while root converts.
class LinkSwappedIn : public ::testing::Test {
protected:
    static constexpr uid_t Member = 65534;
    static constexpr gid_t Group = 100;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to convert as root and attack as another user";
        ASSERT_EQ(::chmod(Dir.path().c_str(), 0777), 0);
        std::ofstream("secret") << "root only";
        ASSERT_EQ(::chmod("secret", 0600), 0);
    }

    // A folder the member may write to, holding a table of root's for the group.
    void makeSite(const fs::path& folder, const fs::path& model)
    {
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        fs::copy_file(model, folder / "user.db");
        ASSERT_EQ(::chown((folder / "user.db").c_str(), 0, Group), 0);
        ASSERT_EQ(::chmod((folder / "user.db").c_str(), 0660), 0);
        Original = fileBytes(folder / "user.db");
    }

    // As the member: plants a link to the secret and waits for `now` to say when to swap it
    // in. True when it got the link in.
    static std::string attack(const fs::path& folder, const std::function<bool()>& now)
    {
        // Runs in a child only, since the change of user is final. Setup problems come back as
        // texts of their own, "swapped" means the link went in, and "" means there was no copy to
        // replace or the rename failed.
        if (::setgid(Group) != 0 || ::setuid(Member) != 0)
            return "cannot become the member";
        const fs::path bait = folder / "bait";
        if (::symlink(fs::absolute("secret").c_str(), bait.c_str()) != 0)
            return "cannot plant the link";
        // The caller decides through `now` how this waits: in one test it blocks until a step is
        // reached, in the other it returns at once and the folder is searched again and again. The
        // error code makes a folder that cannot be opened count as empty instead of throwing.
        while (now()) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error))
                if (entry.path().filename().string().starts_with("user.db.converting-"))
                    return ::rename(bait.c_str(), entry.path().c_str()) == 0 ? "swapped" : "";
        }
        return "";
    }

    // The table is 0660 and of group 100, while the secret is 0600 and of group 0. If owner and
    // mode were set through the planted link, the secret would show 100 and 0660 here. After an
    // error user.db must be the original byte for byte; after a success it must hold all the
    // users.
    void expectNothingElseChanged(const fs::path& folder, const std::string& error, std::size_t users)
    {
        struct stat st {};
        ASSERT_EQ(::stat("secret", &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_gid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(fileBytes("secret"), "root only");
        EXPECT_FALSE(fs::is_symlink(folder / "user.db"));
        if (error.empty())
            EXPECT_EQ(storedUsers(folder / "user.db").size(), users);
        else
            EXPECT_EQ(fileBytes(folder / "user.db"), Original) << error;
    }

    TempWorkDir Dir;
    std::string Original;
};

// Adds the parameter to the plain fixture, so LinkSwappedIn can also serve the test below that has
// none.
class LinkSwappedInAtAStep : public LinkSwappedIn, public ::testing::WithParamInterface<ConversionStep> {};

// The swap made at a known point between two steps.
TEST_P(LinkSwappedInAtAStep, ChangesNoOtherFileAndNoSuccessIsClaimedForAnotherTable)
{
    writeParadoxTable("model.db", threeUsers());
    makeSite("site", "model.db");
    // Two pipes hold the conversion still during the swap. The callback writes a byte to `now`,
    // then waits on `done`; the member swaps and closes `done`, and the read returns at the end of
    // the pipe. If the step is never reached, closing `now` ends the member's wait as well.
    int now[2], done[2];
    ASSERT_EQ(::pipe(now), 0);
    ASSERT_EQ(::pipe(done), 0);
    Child member([&] {
        ::close(now[1]);
        ::close(done[0]);
        std::string said = attack("site", [&] {
            char c;
            return ::read(now[0], &c, 1) == 1;
        });
        ::close(done[1]);
        return said;
    });
    ::close(now[0]);
    ::close(done[1]);

    std::string error = errorOf([&] {
        convertUserTable("site/user.db", "TableUser", [&](ConversionStep s) {
            char c = 'x';
            if (s == GetParam() && ::write(now[1], &c, 1) == 1)
                (void)::read(done[0], &c, 1); // the member is through
        });
    });
    ::close(now[1]);
    ::close(done[0]);

    // Without this the test could pass with no link ever put in. The result also tells a failed
    // setup from a copy that was not found.
    EXPECT_EQ(member.result(), "swapped");
    expectNothingElseChanged("site", error, 3);
}

INSTANTIATE_TEST_SUITE_P(UserTable, LinkSwappedInAtAStep,
                         ::testing::Values(ConversionStep::TableWritten, ConversionStep::TableSynced,
                                           ConversionStep::TableVerified, ConversionStep::OwnerAndModeKept,
                                           ConversionStep::OriginalKept, ConversionStep::OriginalKeptSynced),
                         [](const auto& info) { return "Step" + std::to_string(int(info.param)); });

// The member swaps the moment the working copy shows, many times over.
TEST_F(LinkSwappedIn, AsSoonAsTheCopyShowsChangesNoOtherFile)
{
    writeParadoxTable("model.db", manyUsers(1000));
    constexpr int rounds = 10;
    int swaps = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path folder = "site" + std::to_string(round);
        makeSite(folder, "model.db");
        int stop[2];
        // With O_NONBLOCK a read on the open, empty pipe returns -1 at once, so the member goes on
        // searching. When the parent closes its end the read returns 0 and the search stops.
        ASSERT_EQ(::pipe2(stop, O_NONBLOCK), 0);
        Child member([&] {
            ::close(stop[1]);
            return attack(folder, [&] {
                char c;
                return ::read(stop[0], &c, 1) != 0; // until the conversion has ended
            });
        });
        ::close(stop[0]);

        std::string error = errorOf([&] { convertUserTable((folder / "user.db").string(), "TableUser"); });
        ::close(stop[1]);
        std::string said = member.result();
        // The timing is left to chance, so a round without a swap is allowed. Any other text means
        // the member could not be set up, which ends the test.
        ASSERT_TRUE(said.empty() || said == "swapped") << said;
        swaps += said == "swapped";
        expectNothingElseChanged(folder, error, 1000);
    }
    EXPECT_GT(swaps, 0) << "the member never got its link in: the race was not run";
}

} // namespace
