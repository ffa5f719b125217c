// A settings file saved by a text editor as UTF-8 or UTF-16 is read in its own encoding and
// rewritten in it, mark kept; the program's values stay in the Turkish code page.
#include "settings/SettingsError.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// The system's own converter, so the expected bytes do not come from the code under test.
std::string convert(const std::string& utf8, const char* to)
{
    // The target encoding comes first and the source second; failure is reported as -1 cast to the
    // handle type, not as null.
    iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter to ") + to);
    // Four output bytes for each input byte, plus four, is more than the encodings used here can
    // need, so the conversion cannot stop for lack of room. UTF-16, for example, takes two bytes
    // for an ASCII letter.
    std::string in = utf8, out(utf8.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is checked, so that the throw below does not leak the converter.
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        throw std::runtime_error(std::string("cannot convert to ") + to);
    // iconv counts outLeft down as it writes, so the size minus what is left is the length of the
    // converted text.
    out.resize(out.size() - outLeft);
    return out;
}

// Iconv is the name passed to the converter, and Mark holds the bytes put in front of the
// converted text. "UTF-16LE" names its byte order, so iconv adds no mark of its own and the file
// gets exactly one.
struct Encoding {
    const char* Name;
    const char* Iconv;
    std::string Mark;
};

// GoogleTest finds this by its name and uses it to print the parameter in messages.
void PrintTo(const Encoding& e, std::ostream* out) { *out << e.Name; }

class EncodedFile : public ::testing::TestWithParam<Encoding> {
protected:
    std::string fileOf(const std::string& utf8) const
    {
        return GetParam().Mark + convert(utf8, GetParam().Iconv);
    }
    TempDir dir;
    // Needs dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string path = dir.file("VelnorSet.ini");
};

TEST_P(EncodedFile, ShowsItsOwnValuesAndSaveRewritesInItsEncoding)
{
    // In memory the values are code page bytes whatever the file's encoding is: "İşçi" is read as
    // DD FE E7 and a plain "i".
    writeBytes(path, fileOf("[Settings]\r\n"
                            "FTPSunucuIp=10.0.0.1\r\n"
                            "AlinacakDizin=/gelen/İşçi\r\n"
                            "; elle düzenlendi\r\n"
                            "[Message]\r\n"
                            "MessageCounter=42\r\n"));
    TVelnorSettings s(path);
    s.Load();
    EXPECT_EQ(s.LoadProblems, std::vector<std::string>{});
    EXPECT_EQ(s.FTPSunucuIp, "10.0.0.1");
    EXPECT_EQ(s.AlinacakDizin, "/gelen/\xDD\xFE\xE7i");
    EXPECT_EQ(s.MessageCounter, 42);

    s.GonderilecekDizin = "/g\xF6nderilen/\xD0\x80";
    s.Save();
    // Keys the file lacked are added to their own section after its last key, ahead of the comment
    // line that closes it, while the lines already there keep their order. The bytes D0 80 set
    // above come out as "Ğ€" in the file's encoding.
    EXPECT_EQ(readBytes(path), fileOf("[Settings]\r\n"
                                      "FTPSunucuIp=10.0.0.1\r\n"
                                      "AlinacakDizin=/gelen/İşçi\r\n"
                                      "FTPSunucuIp_GW2=192.168.10.12\r\n"
                                      "FTPSunucuIp_GW3=192.168.10.13\r\n"
                                      "FTPSunucuIp_GW4=0.0.0.0\r\n"
                                      "FTPSunucuIp_GW5=192.168.10.15\r\n"
                                      "FTPSunucuPort=21\r\n"
                                      "GonderilecekDizin=/gönderilen/Ğ€\r\n"
                                      "; elle düzenlendi\r\n"
                                      "[Message]\r\n"
                                      "MessageCounter=42\r\n"
                                      "SyntaxIdentifier=UNOB\r\n"
                                      "SyntaxVersionNumber=1\r\n"
                                      "MessageVersionNumber=D\r\n"
                                      "MessageReleaseNumber=D98\r\n"
                                      "ControllingAgency=UN\r\n"));
}

// Text the code page lacks, kept in a line the program never writes, survives a save.
TEST_P(EncodedFile, LinesNotWrittenKeepWhatTheCodePageLacks)
{
    // The foreign section comes first, so after the save the file must begin with exactly these
    // bytes. fileOf puts the mark in front, so the comparison covers the mark too.
    const std::string foreign = "[Другое]\r\nКлюч=значение 😀\r\n";
    writeBytes(path, fileOf(foreign + "[Settings]\r\nFTPSunucuPort=21\r\n"));
    TVelnorSettings s(path);
    s.Load();
    s.FTPSunucuPort = "2121";
    s.Save();
    std::string saved = readBytes(path);
    EXPECT_EQ(saved.substr(0, fileOf(foreign).size()), fileOf(foreign));
    TVelnorSettings again(path);
    again.Load();
    EXPECT_EQ(again.FTPSunucuPort, "2121");
}

TEST_P(EncodedFile, CharacterTheCodePageLacksIsToldNotSilentlyReplaced)
{
    // One character becomes one question mark however many bytes it takes: "ﬀ" is a single
    // character of three bytes in UTF-8, so "ﬀ21" is read as "?21".
    writeBytes(path, fileOf("[Settings]\r\nFTPSunucuIp_GW3=10.0.0.Ж\r\nFTPSunucuPort=ﬀ21\r\n"));
    TVelnorSettings s(path);
    s.Load();
    const std::string lacks = " karakterini içeriyor; bu karakter soru işareti olarak okunur";
    EXPECT_EQ(s.LoadProblems,
              (std::vector<std::string>{
                  "FTPSunucuIp_GW3 değeri Türkçe kod sayfasında (Windows-1254) olmayan \"Ж\" (U+0416)" + lacks,
                  "FTPSunucuPort değeri Türkçe kod sayfasında (Windows-1254) olmayan \"ﬀ\" (U+FB00)" + lacks,
              }));
    EXPECT_EQ(s.FTPSunucuIp_GW3, "10.0.0.?");
    EXPECT_EQ(s.FTPSunucuPort, "?21");
}

// The name given to each parameter becomes part of the test's name, where GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Marks, EncodedFile,
                         ::testing::Values(Encoding{"Utf8", "UTF-8", "\xEF\xBB\xBF"},
                                           Encoding{"Utf16LE", "UTF-16LE", "\xFF\xFE"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(EncodedFile, NoMarkIsTheCodePageAsBefore)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(path, convert("[Settings]\r\nAlinacakDizin=/gelen/İşçi\r\n", "CP1254"));
    TVelnorSettings s(path);
    s.Load();
    EXPECT_EQ(s.AlinacakDizin, "/gelen/\xDD\xFE\xE7i");
    s.Save();
    // Only the beginning is compared, because the save also adds the keys this short file lacks.
    const std::string head = convert("[Settings]\r\nAlinacakDizin=/gelen/İşçi\r\n", "CP1254");
    EXPECT_EQ(readBytes(path).substr(0, head.size()), head);
}

} // namespace
