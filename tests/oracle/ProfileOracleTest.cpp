// The system's own profile reader judges ours. Every file is read through
// GetPrivateProfileStringA and through ProfileImage and TVelnorSettings::Load; every
// value must agree. The files are the reading table of the unit tests and a few
// hundred generated ones with what a person's editing leaves behind: letter case,
// blanks, quotes, comments, duplicates, mixed line ends, "[" lines without "]", key
// lines without "=", text after "]". Runs where the ANSI code page is 1254, as on the
// product's sites (under Wine: LC_ALL=tr_TR.UTF-8).
#include "tests/oracle/GeneratedProfiles.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileImage.h"
#include "settings/ProfileInteger.h"
#include "tests/settings/ProfileRuleCases.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <optional>

namespace {

// No file holds this, so getting it back means the system found no value.
const char* const Absent = "\x01(absent)\x01";

// What the system returns for the entry, or nothing when it returns the default.
// size is the caller's buffer, terminating NUL included.
std::optional<std::string> systemRead(const std::string& file, const std::string& section,
                                      const std::string& key, const char* fallback = Absent,
                                      DWORD size = 8192)
{
    std::string buffer(size, '\0');
    DWORD n =
        ::GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback, buffer.data(), size, file.c_str());
    buffer.resize(n);
    if (fallback == Absent && buffer == Absent)
        return std::nullopt;
    return buffer;
}

// Bytes as C string text, so a failure shows the file exactly.
std::string shownBytes(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string shownValue(const std::optional<std::string>& value)
{
    return value ? "\"" + shownBytes(*value) + "\"" : "(default)";
}

// The profile functions are only a judge where the system's ANSI code page is the sites' one.
class Oracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::GetACP(), 1254u) << "the ANSI code page must be 1254 (under Wine: LC_ALL=tr_TR.UTF-8)";
    }
    // Each file gets its own name: the system caches profiles it has read.
    std::string put(const std::string& name, const std::string& bytes)
    {
        std::string path = Dir.file(name + ".ini");
        writeBytes(path, bytes);
        return path;
    }
    TempDir Dir;
};

class ReadingTableOracle : public Oracle, public ::testing::WithParamInterface<ProfileRuleCases::Read> {};

TEST_P(ReadingTableOracle, SystemReadsWhatTheTableExpects)
{
    const ProfileRuleCases::Read& c = GetParam();
    std::string path = put(c.Name, c.File);
    EXPECT_EQ(shownValue(systemRead(path, c.Section, c.Key)), shownValue(c.Expected)) << "file:\n"
                                                                                      << shownBytes(c.File);
    EXPECT_EQ(shownValue(ProfileImage(c.File).read(c.Section, c.Key)),
              shownValue(systemRead(path, c.Section, c.Key)));
}

INSTANTIATE_TEST_SUITE_P(Table, ReadingTableOracle, ::testing::ValuesIn(ProfileRuleCases::reads()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Files the reading table leaves to the system to decide: Turkish capitals in names, and
// files that start with a byte-order mark, read through the accessor that decodes them.
struct SystemDecides {
    const char* Name;
    std::string File;
    const char* Section;
    const char* Key;
    const char* KnownDifference = nullptr; // why we read it otherwise, for now
};

void PrintTo(const SystemDecides& c, std::ostream* out) { *out << c.Name; }

class SystemDecidesOracle : public Oracle, public ::testing::WithParamInterface<SystemDecides> {};

TEST_P(SystemDecidesOracle, OurReadingAgrees)
{
    const SystemDecides& c = GetParam();
    std::string path = put(c.Name, c.File);
    std::string ours = shownValue(ProfileFile(path).read(c.Section, c.Key));
    std::string system = shownValue(systemRead(path, c.Section, c.Key));
    if (c.KnownDifference && ours != system)
        GTEST_SKIP() << "known difference: " << c.KnownDifference << "; ours " << ours << ", system "
                     << system;
    EXPECT_EQ(ours, system) << "file:\n" << shownBytes(c.File);
    EXPECT_FALSE(c.KnownDifference) << "the known difference is gone: remove its mark";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemDecidesOracle,
    ::testing::Values(
        SystemDecides{"dotted_capital_i_in_section", "[SETT\xDDNGS]\r\nK=1\r\n", "Settings", "K"},
        SystemDecides{"dotted_capital_i_in_key", "[S]\r\nALINACAKD\xDDZ\xDDN=gelen/\r\n", "S",
                      "AlinacakDizin"},
        SystemDecides{"dotless_small_i_in_key", "[S]\r\nal\xFDnacakdizin=gelen/\r\n", "S", "AlinacakDizin"},
        SystemDecides{"plain_capital_i_in_key", "[S]\r\nALINACAKDIZIN=gelen/\r\n", "S", "AlinacakDizin"},
        SystemDecides{"utf8_mark", "\xEF\xBB\xBF[S]\r\nK=G\xC3\x96NDER\xC4\xB0\r\n", "S", "K"},
        SystemDecides{"utf16le_mark",
                      std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xD6\0\x30\x01\r\0\n\0", 24), "S", "K"}),
    [](const auto& info) { return std::string(info.param.Name); });

class GeneratedFileOracle : public Oracle, public ::testing::WithParamInterface<GeneratedProfile> {};

TEST_P(GeneratedFileOracle, EveryLookupAgrees)
{
    const GeneratedProfile& g = GetParam();
    std::string path = put(g.Name, g.Bytes);
    ProfileImage ours(g.Bytes);
    for (const auto& [section, key] : g.Lookups)
        EXPECT_EQ(shownValue(ours.read(section, key)), shownValue(systemRead(path, section, key)))
            << "[" << section << "] " << key << " in:\n"
            << shownBytes(g.Bytes);
}

// The program's own reading: each entry with its start value as the default and the
// 2048-byte buffer of the original, so long values are cut where the system cuts them.
TEST_P(GeneratedFileOracle, LoadAgrees)
{
    const GeneratedProfile& g = GetParam();
    std::string path = put(g.Name, g.Bytes);
    TVelnorSettings settings(path);
    settings.Load();
    for (const ProgramEntry& e : programEntries()) {
        std::string system = *systemRead(path, e.Section, e.Key, e.StartValue, 2048);
        if (e.Text)
            EXPECT_EQ(shownBytes(settings.*e.Text), shownBytes(system)) << e.Key << " in:\n"
                                                                        << shownBytes(g.Bytes);
        else
            EXPECT_EQ(settings.*e.Counter, profileStrToIntDef(system, profileStrToIntDef(e.StartValue, 0)))
                << e.Key << " = \"" << shownBytes(system) << "\" in:\n"
                << shownBytes(g.Bytes);
    }
    EXPECT_EQ(readBytes(path), g.Bytes) << "Load changed the file";
}

// What the transfer program reads after our save: every text entry exactly as saved,
// quotes and blanks included, and the counters as they were, whatever the file held.
TEST_P(GeneratedFileOracle, SystemReadsWhatSaveWrote)
{
    const GeneratedProfile& g = GetParam();
    std::string path = put(g.Name, g.Bytes);
    std::vector<std::string> countersBefore;
    for (const ProgramEntry& e : programEntries())
        if (e.Counter)
            countersBefore.push_back(*systemRead(path, e.Section, e.Key, e.StartValue, 2048));
    TVelnorSettings settings(path);
    settings.Load();
    const std::vector<std::string> values = savedValues(g.Name);
    std::size_t next = 0;
    for (const ProgramEntry& e : programEntries())
        if (e.Text)
            settings.*e.Text = values[next++ % values.size()];
    settings.Save();

    std::string saved = readBytes(path);
    std::vector<std::string> countersAfter;
    for (const ProgramEntry& e : programEntries()) {
        std::string system = *systemRead(path, e.Section, e.Key, e.StartValue, 2048);
        if (e.Text)
            EXPECT_EQ(shownBytes(system), shownBytes(settings.*e.Text)) << e.Key << " in:\n"
                                                                        << shownBytes(saved);
        else
            countersAfter.push_back(system);
    }
    EXPECT_EQ(countersAfter, countersBefore) << "in:\n" << shownBytes(saved);
}

INSTANTIATE_TEST_SUITE_P(Generated, GeneratedFileOracle, ::testing::ValuesIn(generatedProfiles()),
                         [](const auto& info) { return info.param.Name; });

} // namespace
