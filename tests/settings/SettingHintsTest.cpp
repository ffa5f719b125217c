/*
 * Checks which hints settingHints gives for the operator's settings, and their exact wording.
 * StartValues creates a settings file in a temporary directory and decodes its text fields to
 * characters; a case then replaces some of them, and hints() hands the rules a lookup function and
 * the counters. faults() drops the notes and turns the rest into "Key: reason" lines, which are
 * compared with the expected list as a whole. The last test instead passes loaded settings
 * straight to settingHints, so decoding the file's bytes is covered as well.
 */
#include "settings/SettingHints.h"
#include "tests/common/TempDir.h"
#include "tests/settings/SettingsFiles.h"
#include "text/CodePage1254.h"
#include "text/UnicodeText.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

using Settings = TVelnorSettings;
using TextField = std::string Settings::*;

// Turns UTF-8 into one element per character. The input must be well-formed, as the literals here
// are. The position moves on by the decoded length: 'ü' takes two bytes but adds one character.
std::u32string characters(const std::string& utf8)
{
    std::u32string text;
    for (std::size_t at = 0; at < utf8.size();) {
        std::optional<UnicodeText::Decoded> decoded =
            UnicodeText::decodeUtf8(std::string_view(utf8).substr(at));
        text += decoded->Character;
        at += decoded->Length;
    }
    return text;
}

// The settings as a file created with the start values reads them.
struct StartValues {
    // The members are ready before this body runs, so dir already exists when the settings file is
    // created in it. Load is what fills the fields read below.
    StartValues()
    {
        TVelnorSettings created(dir.file("VelnorSet.ini"));
        created.Load();
        // Kept so that a test can assert that the start values load without problems before it
        // judges their hints.
        Loaded = std::move(created.LoadProblems);
        // The settings hold bytes of Windows-1254, but the rules work on characters, so the values
        // are decoded once here and set() later replaces them with decoded text too.
        for (TextField field : Fields)
            Values.emplace_back(field, CodePage1254::decode(created.*field));
        // The values are given by position, so their order has to follow that of TCounters:
        // messages, outgoing files, incoming files.
        Counters = {created.MessageCounter, created.OutgoingFileCounter, created.IncomingFileCounter};
    }
    // The fields a rule may ask for. A rule that reads a further text field needs it added here,
    // or hints() reports a failure.
    static constexpr TextField Fields[] = {
        &Settings::FTPSunucuIp,         &Settings::FTPSunucuIp_GW2,      &Settings::FTPSunucuIp_GW3,
        &Settings::FTPSunucuIp_GW4,     &Settings::FTPSunucuIp_GW5,      &Settings::FTPSunucuPort,
        &Settings::AlinacakDizin,       &Settings::GonderilecekDizin,    &Settings::SyntaxIdentifier,
        &Settings::SyntaxVersionNumber, &Settings::MessageVersionNumber, &Settings::MessageReleaseNumber,
        &Settings::ControllingAgency,
    };
    // Replaces the value of a field listed in Fields; for another field nothing changes.
    void set(TextField field, const std::string& utf8)
    {
        for (auto& [f, value] : Values)
            if (f == field)
                value = characters(utf8);
    }
    // Gives the rules the present values through a lookup function, so a case can try text that
    // was never written to a file. A lookup that finds nothing uses ADD_FAILURE and not FAIL,
    // because FAIL returns without a value and the lambda has to return a string. The test is then
    // marked as failed, and the empty string lets it run on.
    std::vector<SettingHint> hints() const
    {
        return settingHints(
            [this](TextField field) {
                for (const auto& [f, value] : Values)
                    if (f == field)
                        return value;
                ADD_FAILURE() << "a rule asked for a field the window does not have";
                return std::u32string();
            },
            Counters);
    }

    TempDir dir;
    std::vector<std::string> Loaded;
    // A list searched from the front, because pointers to members can be compared for equality but
    // have no order that a map could use.
    std::vector<std::pair<TextField, std::u32string>> Values;
    TCounters Counters;
};

// The hints that count (notes left out), as "Key: reason".
std::vector<std::string> faults(const std::vector<SettingHint>& hints)
{
    // The lines keep the order of the hints, so an expected list has to name them in that order. A
    // hint with a null Text is about a counter, and its key then comes from Counter.
    std::vector<std::string> lines;
    for (const SettingHint& hint : hints)
        if (!hint.Note)
            lines.push_back(std::string(hint.Text ? settingKey(hint.Text) : settingKey(hint.Counter)) + ": " +
                            hint.Reason);
    return lines;
}

TEST(SettingHints, StartValuesGetNoHintAndThePlaceholderGatewayANote)
{
    StartValues start;
    ASSERT_TRUE(start.Loaded.empty());
    std::vector<SettingHint> hints = start.hints();
    EXPECT_EQ(faults(hints), std::vector<std::string>{});
    // Asserted and not just expected, because hints[0] is read next and must exist.
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_TRUE(hints[0].Note);
    EXPECT_EQ(hints[0].Text, &Settings::FTPSunucuIp_GW4);
    EXPECT_EQ(hints[0].Reason, "yer tutucu adres; bu gateway denenmez");
}

struct Case {
    const char* Name;
    std::vector<std::pair<TextField, std::string>> Typed; // over the start values
    std::vector<std::string> Expected;                    // "Key: reason", none for none
};

// Makes gtest print the case's name instead of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class HintTable : public ::testing::TestWithParam<Case> {};

// Each case starts from fresh start values, so nothing typed in one case reaches another. The
// whole list is compared: a second hint on any other field fails the case, as does a missing one.
TEST_P(HintTable, GivesTheExpectedHintOrNone)
{
    StartValues values;
    for (const auto& [field, text] : GetParam().Typed)
        values.set(field, text);
    EXPECT_EQ(faults(values.hints()), GetParam().Expected);
}

// Shared by the tables below. The names go into gtest names as they are, so they must be unique
// within a table and consist of letters, digits and underscores.
std::string name(const ::testing::TestParamInfo<Case>& info) { return info.param.Name; }

using S = Settings;
// A label of the greatest length allowed in a host name. One more 'a' gives the 64 that LabelOf64
// has refused, and three of these with their dots and 62 more letters give 3 * 64 + 62 = 254, one
// above the limit for a whole name.
const std::string Label63(63, 'a');

INSTANTIATE_TEST_SUITE_P(
    GatewayAddresses, HintTable,
    ::testing::Values(
        Case{"Empty", {{&S::FTPSunucuIp, ""}}, {}}, Case{"Ipv4", {{&S::FTPSunucuIp, "10.0.0.255"}}, {}},
        Case{"HostName", {{&S::FTPSunucuIp_GW2, "gw1.gumruk-ftp.gov.tr"}}, {}},
        Case{"OneLabelName", {{&S::FTPSunucuIp_GW3, "gateway3"}}, {}},
        Case{"NameWithFinalDot", {{&S::FTPSunucuIp_GW5, "gw.example.com."}}, {}},
        Case{
            "NameOfLongestLabels", {{&S::FTPSunucuIp, Label63 + "." + Label63 + "." + Label63 + ".com"}}, {}},
        Case{"Ipv4WithLetterTypo",
             {{&S::FTPSunucuIp, "192.168.10.1l"}},
             {"FTPSunucuIp: IPv4 adresine benziyor ama '1l' bir sayı değil"}},
        Case{"LastLabelStartsWithDigit",
             {{&S::FTPSunucuIp_GW2, "gw.site.2x"}},
             {"FTPSunucuIp_GW2: adın son bölümü ('2x') harfle başlamalı"}},
        Case{"PartAbove255",
             {{&S::FTPSunucuIp, "192.168.10.256"}},
             {"FTPSunucuIp: IPv4 adresinde 256 olamaz: her sayı 0 ile 255 arasında olmalı"}},
        Case{"LeadingZeroReadAsOctal",
             {{&S::FTPSunucuIp, "192.168.010.1"}},
             {"FTPSunucuIp: '010' başındaki sıfır yüzünden bazı programlarca 8 diye okunur; sıfırsız yazın"}},
        Case{"LeadingZeroNotOctal",
             {{&S::FTPSunucuIp, "192.168.08.1"}},
             {"FTPSunucuIp: '08' başındaki sıfır yüzünden bazı programlarca okunamaz; sıfırsız yazın"}},
        Case{"ShorthandOfTwoParts",
             {{&S::FTPSunucuIp, "10.1"}},
             {"FTPSunucuIp: IPv4 adresi noktayla ayrılmış dört sayıdır (örnek: 192.168.10.11)"}},
        Case{"FiveParts",
             {{&S::FTPSunucuIp, "192.168.10.11.5"}},
             {"FTPSunucuIp: IPv4 adresi noktayla ayrılmış dört sayıdır (örnek: 192.168.10.11)"}},
        Case{"EmptyPart",
             {{&S::FTPSunucuIp, "192..10.1"}},
             {"FTPSunucuIp: IPv4 adresi noktayla ayrılmış dört sayıdır (örnek: 192.168.10.11)"}},
        Case{"Blank",
             {{&S::FTPSunucuIp, " 192.168.10.11"}},
             {"FTPSunucuIp: adreste boşluk var; boşluk olmamalı"}},
        Case{"PortAppended",
             {{&S::FTPSunucuIp, "192.168.10.11:2121"}},
             {"FTPSunucuIp: adresin sonunda port var; portu \"Port\" kutusuna yazın"}},
        Case{"Ipv6",
             {{&S::FTPSunucuIp, "fe80::1"}},
             {"FTPSunucuIp: ':' adda kullanılamaz: yalnız a–z, 0–9, '-' ve '.' olur"}},
        Case{"Underscore",
             {{&S::FTPSunucuIp, "gw_1.example.com"}},
             {"FTPSunucuIp: '_' adda kullanılamaz: yalnız a–z, 0–9, '-' ve '.' olur"}},
        Case{"TurkishLetter",
             {{&S::FTPSunucuIp, "gümrük.gov.tr"}},
             {"FTPSunucuIp: 'ü' adda kullanılamaz: yalnız a–z, 0–9, '-' ve '.' olur"}},
        Case{"HyphenAtLabelStart",
             {{&S::FTPSunucuIp, "-gw.example.com"}},
             {"FTPSunucuIp: '-gw' '-' ile başlayamaz ya da bitemez"}},
        Case{"TwoDots",
             {{&S::FTPSunucuIp, "gw..example.com"}},
             {"FTPSunucuIp: adda boş bölüm var: nokta ile başlıyor ya da iki nokta yan yana"}},
        Case{"LabelOf64",
             {{&S::FTPSunucuIp, Label63 + "a.com"}},
             {"FTPSunucuIp: adın bir bölümü 63 karakterden uzun"}},
        Case{"NameOf254",
             {{&S::FTPSunucuIp, Label63 + "." + Label63 + "." + Label63 + "." + std::string(62, 'b')}},
             {"FTPSunucuIp: ad 253 karakterden uzun"}},
        // The placeholder is a note, not a fault, on any gateway.
        Case{"PlaceholderOnGw1", {{&S::FTPSunucuIp, "0.0.0.0"}}, {}}),
    name);

// The number is judged by its value, not by its length: "021" is accepted as 21, although an
// address part with a leading zero gets a hint, and "00000" is refused as 0. The twenty nines do
// not fit even in 64 bits, so they also check that an overflow does not wrap round into the valid
// range. Blanks and signs have reasons of their own; other characters are quoted, such as the 'x'
// of "0x15".
INSTANTIATE_TEST_SUITE_P(
    Port, HintTable,
    ::testing::Values(
        Case{"Lowest", {{&S::FTPSunucuPort, "1"}}, {}}, Case{"Highest", {{&S::FTPSunucuPort, "65535"}}, {}},
        Case{"LeadingZero", {{&S::FTPSunucuPort, "021"}}, {}},
        Case{"Empty",
             {{&S::FTPSunucuPort, ""}},
             {"FTPSunucuPort: port boş; 1 ile 65535 arasında bir sayı olmalı (FTP için genelde 21)"}},
        Case{"LetterTypo",
             {{&S::FTPSunucuPort, "2l"}},
             {"FTPSunucuPort: 'l' rakam değil; port yalnız rakamlardan oluşur"}},
        Case{"Hexadecimal",
             {{&S::FTPSunucuPort, "0x15"}},
             {"FTPSunucuPort: 'x' rakam değil; port yalnız rakamlardan oluşur"}},
        Case{
            "Blank", {{&S::FTPSunucuPort, "21 "}}, {"FTPSunucuPort: portta boşluk var; yalnız rakam olmalı"}},
        Case{"Plus",
             {{&S::FTPSunucuPort, "+21"}},
             {"FTPSunucuPort: portta işaret olmaz; 1 ile 65535 arasında bir sayı yazın"}},
        Case{"Minus",
             {{&S::FTPSunucuPort, "-21"}},
             {"FTPSunucuPort: portta işaret olmaz; 1 ile 65535 arasında bir sayı yazın"}},
        Case{"Zero", {{&S::FTPSunucuPort, "0"}}, {"FTPSunucuPort: port 1 ile 65535 arasında olmalı"}},
        Case{"Zeros", {{&S::FTPSunucuPort, "00000"}}, {"FTPSunucuPort: port 1 ile 65535 arasında olmalı"}},
        Case{"AboveRange",
             {{&S::FTPSunucuPort, "65536"}},
             {"FTPSunucuPort: port 1 ile 65535 arasında olmalı"}},
        Case{"FarAboveRange",
             {{&S::FTPSunucuPort, "99999999999999999999"}},
             {"FTPSunucuPort: port 1 ile 65535 arasında olmalı"}}),
    name);

// The two directories are compared without regard to a final slash, so "outbox" equals the start
// value of GonderilecekDizin, and both fields get the hint. That hint takes the place of the one
// about the missing slash. "/" must not be reduced to an empty text by the same comparison: the
// root and the login's directory are different places. The length 8 in the Nul case keeps the text
// after the NUL.
INSTANTIATE_TEST_SUITE_P(
    Directories, HintTable,
    ::testing::Values(
        Case{"Absolute", {{&S::AlinacakDizin, "/gelen/CUSRES/"}}, {}},
        Case{"TurkishLetters", {{&S::GonderilecekDizin, "/gönderilen/İş/"}}, {}},
        Case{"EmptyIsTheLoginsDirectory", {{&S::AlinacakDizin, ""}}, {}},
        Case{"RootAndEmptyDiffer", {{&S::AlinacakDizin, "/"}, {&S::GonderilecekDizin, ""}}, {}},
        Case{"NoFinalSlash",
             {{&S::AlinacakDizin, "inbox"}},
             {"AlinacakDizin: sonunda '/' yok; dizin adı '/' ile bitmeli (örnek: inbox/)"}},
        Case{"Backslash",
             {{&S::GonderilecekDizin, "outbox\\"}},
             {"GonderilecekDizin: sonunda '\\' var; FTP dizinleri '/' ile ayrılır (örnek: inbox/)"}},
        Case{"BlankAtEnd",
             {{&S::AlinacakDizin, "inbox/ "}},
             {"AlinacakDizin: başında ya da sonunda boşluk var; sunucu boşluğu adın parçası sayar"}},
        Case{"LineBreak",
             {{&S::AlinacakDizin, "in\nbox/"}},
             {"AlinacakDizin: satır sonu ya da NUL karakteri var; FTP komutunda kullanılamaz"}},
        Case{"Nul",
             {{&S::GonderilecekDizin, std::string("out\0box/", 8)}},
             {"GonderilecekDizin: satır sonu ya da NUL karakteri var; FTP komutunda kullanılamaz"}},
        Case{"SameButForTheSlash",
             {{&S::AlinacakDizin, "outbox"}},
             {"AlinacakDizin: Gönderilecek Dizin ile aynı: gelen ve giden mesajlar karışır",
              "GonderilecekDizin: Alınacak Dizin ile aynı: gelen ve giden mesajlar karışır"}},
        Case{"BothEmpty",
             {{&S::AlinacakDizin, ""}, {&S::GonderilecekDizin, ""}},
             {"AlinacakDizin: Gönderilecek Dizin ile aynı: gelen ve giden mesajlar karışır",
              "GonderilecekDizin: Alınacak Dizin ile aynı: gelen ve giden mesajlar karışır"}}),
    name);

// An identifier is judged step by step: "UNB0" does not have the form at all, "UNOL" has the form
// but no such level, and "unob" is only in the wrong case, so its hint gives the corrected
// spelling. The level also decides which characters the message header fields in the next table
// may hold. When the identifier is unusable, as with "UNB0", they are checked by UNOA, which is
// why lower-case "un" then gets a hint as well.
INSTANTIATE_TEST_SUITE_P(
    SyntaxIdentifierAndVersion, HintTable,
    ::testing::Values(
        Case{"LevelA", {{&S::SyntaxIdentifier, "UNOA"}}, {}},
        Case{"LevelK", {{&S::SyntaxIdentifier, "UNOK"}}, {}},
        Case{"LevelX", {{&S::SyntaxIdentifier, "UNOX"}}, {}},
        Case{"LevelY", {{&S::SyntaxIdentifier, "UNOY"}}, {}},
        Case{"NoSuchLevel",
             {{&S::SyntaxIdentifier, "UNOL"}},
             {"SyntaxIdentifier: 'L' bir sözdizimi seviyesi değil: A–K, X ya da Y olmalı"}},
        Case{"DigitForLetters",
             {{&S::SyntaxIdentifier, "UNB0"}},
             {"SyntaxIdentifier: \"UNO\" ve seviye harfinden oluşan 4 harf olmalı (örnek: UNOB)"}},
        Case{"TooLong",
             {{&S::SyntaxIdentifier, "UNOBB"}},
             {"SyntaxIdentifier: \"UNO\" ve seviye harfinden oluşan 4 harf olmalı (örnek: UNOB)"}},
        Case{"LowerCase",
             {{&S::SyntaxIdentifier, "unob"}},
             {"SyntaxIdentifier: büyük harfle yazılmalı: UNOB"}},
        Case{"EmptyIdentifier",
             {{&S::SyntaxIdentifier, ""}},
             {"SyntaxIdentifier: boş; \"UNO\" ve seviye harfi olmalı (örnek: UNOB)"}},
        Case{"Version4", {{&S::SyntaxVersionNumber, "4"}}, {}},
        Case{"Version0",
             {{&S::SyntaxVersionNumber, "0"}},
             {"SyntaxVersionNumber: 1 ile 4 arasında tek rakam olmalı"}},
        Case{"Version5",
             {{&S::SyntaxVersionNumber, "5"}},
             {"SyntaxVersionNumber: 1 ile 4 arasında tek rakam olmalı"}},
        Case{"TwoDigits",
             {{&S::SyntaxVersionNumber, "11"}},
             {"SyntaxVersionNumber: 1 ile 4 arasında tek rakam olmalı"}},
        Case{"EmptyVersion",
             {{&S::SyntaxVersionNumber, ""}},
             {"SyntaxVersionNumber: 1 ile 4 arasında tek rakam olmalı"}}),
    name);

// The start values' identifier is UNOB (lower case allowed); other levels where a case says.
INSTANTIATE_TEST_SUITE_P(
    MessageHeader, HintTable,
    ::testing::Values(
        Case{"Release96B", {{&S::MessageReleaseNumber, "96B"}}, {}},
        Case{"LowerCaseInLevelB", {{&S::MessageVersionNumber, "d"}}, {}},
        Case{"LevelACharacters", {{&S::SyntaxIdentifier, "UNOA"}, {&S::MessageReleaseNumber, "(/)"}}, {}},
        Case{"LowerCaseInLevelA",
             {{&S::SyntaxIdentifier, "UNOA"}, {&S::MessageVersionNumber, "d"}},
             {"MessageVersionNumber: 'd' UNOA karakterlerinde yok: küçük harfler UNOB ile gelir"}},
        Case{"UnknownLevelChecksByA",
             {{&S::SyntaxIdentifier, "UNB0"}, {&S::ControllingAgency, "un"}},
             {"SyntaxIdentifier: \"UNO\" ve seviye harfinden oluşan 4 harf olmalı (örnek: UNOB)",
              "ControllingAgency: 'u' UNOA karakterlerinde yok: küçük harfler UNOB ile gelir"}},
        Case{"TurkishLetterInLevelB",
             {{&S::ControllingAgency, "Ş"}},
             {"ControllingAgency: 'Ş' UNOB karakterlerinde yok"}},
        Case{"TurkishLetterInLevelK", {{&S::SyntaxIdentifier, "UNOK"}, {&S::ControllingAgency, "Ş"}}, {}},
        Case{"ControlInLevelC",
             {{&S::SyntaxIdentifier, "UNOC"}, {&S::ControllingAgency, "U\tN"}},
             {"ControllingAgency: U+0009 UNOC karakterlerinde yok"}},
        Case{"Separator",
             {{&S::MessageReleaseNumber, "9?A"}},
             {"MessageReleaseNumber: '?' EDIFACT mesajında ayırıcıdır; değerde kullanılmamalı"}},
        Case{
            "Apostrophe",
            {{&S::MessageVersionNumber, "D'"}},
            {"MessageVersionNumber: kesme işareti (') EDIFACT mesajında ayırıcıdır; değerde kullanılmamalı"}},
        Case{"ReleaseOfFour",
             {{&S::MessageReleaseNumber, "D96B"}},
             {"MessageReleaseNumber: en çok 3 karakter olabilir"}},
        Case{"AgencyOfThree",
             {{&S::ControllingAgency, "UNO"}},
             {"ControllingAgency: en çok 2 karakter olabilir"}},
        Case{"EmptyVersionNumber",
             {{&S::MessageVersionNumber, ""}},
             {"MessageVersionNumber: boş; mesaj başlığında zorunlu"}}),
    name);

struct CounterCase {
    int32_t Value;
    const char* Expected; // nullptr: none
};

class CounterHints : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterHints, WarnNearTheLimitAndWhenNegative)
{
    StartValues values;
    // Only this counter is changed. The other two keep their start values, for which no hint is
    // due, so a line in the result can only come from the value under test.
    values.Counters.OutgoingFileCounter = GetParam().Value;
    std::vector<std::string> expected;
    // A null Expected leaves the list empty, which stands for no hint at all.
    if (GetParam().Expected)
        expected.push_back(std::string("OutgoingFileCounter: ") + GetParam().Expected);
    EXPECT_EQ(faults(values.hints()), expected) << GetParam().Value;
}

// The warning begins when 1000 or fewer numbers are left: INT32_MAX - 1001 leaves 1001 and is
// still quiet, INT32_MAX - 1000 leaves 1000 and warns. At INT32_MAX itself 0 are left, and the
// value is still positive, so the text is about nearness and not about a counter that has already
// turned negative.
INSTANTIATE_TEST_SUITE_P(
    Table, CounterHints,
    ::testing::Values(
        CounterCase{0, nullptr}, CounterCase{INT32_MAX - 1001, nullptr},
        CounterCase{INT32_MAX - 1000,
                    "sayaç 32 bit sınırına (2147483647) çok yakın: 1000 kaldı, aşınca eksiye döner"},
        CounterCase{INT32_MAX, "sayaç 32 bit sınırına (2147483647) çok yakın: 0 kaldı, aşınca eksiye döner"},
        CounterCase{-1, "sayaç eksi (-1): 32 bit sınırını aşıp başa dönmüş olabilir"},
        CounterCase{INT32_MIN, "sayaç eksi (-2147483648): 32 bit sınırını aşıp başa dönmüş olabilir"}));

// A loaded file's values are the code page's bytes: the hint quotes the character as the
// operator sees it, and counters are read as Load converted them.
TEST(SettingHints, LoadedValuesAreReadInTheFilesCodePage)
{
    TempDir dir;
    // "$FFFFFFFB" is hexadecimal for 2^32 - 5, which as a signed 32-bit number is -5. The expected
    // hint shows that number, not the text in the file.
    std::string file = settingsFile("192.168.10.11", "UNOB", "$FFFFFFFB", "101", "101");
    // "ControllingAgency=UN" is 17 + 1 + 2 = 20 characters, so the key and its old value are
    // replaced together. The new value is split into two literals because 'A' is a hexadecimal
    // digit: written in one, the escape would run on as \xDEA, which does not fit in a char.
    file.replace(file.find("ControllingAgency=UN"), 20,
                 "ControllingAgency=\xDE"
                 "A"); // Ş in Windows-1254
    writeBytes(dir.file("VelnorSet.ini"), file);
    TVelnorSettings settings(dir.file("VelnorSet.ini"), TVelnorSettings::ReadOnly{});
    settings.Load();
    // Here settingHints gets the settings themselves and has to decode the bytes on its own. Read
    // as Latin-1, the byte DE would be quoted as 'Þ' and not as 'Ş'. The counter's hint comes
    // before the text field's, and the list has to match in that order.
    EXPECT_EQ(faults(settingHints(settings)),
              (std::vector<std::string>{
                  "MessageCounter: sayaç eksi (-5): 32 bit sınırını aşıp başa dönmüş olabilir",
                  "ControllingAgency: 'Ş' UNOB karakterlerinde yok"}));
}

} // namespace
