/*
 * Builds the test data for comparing two readers of settings files: random profile bytes, the
 * lookups to make in them, and values to write back. One seeded generator is passed by reference
 * through the helpers, so what each one draws depends on all the draws before it. A file is made
 * line by line: a kind of line is picked first, then smaller helpers supply its header, key, value
 * and blanks. The table of program entries feeds both the keys written into the files and the
 * lookups made afterwards.
 */
#include "tests/oracle/GeneratedProfiles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace {

const std::array<const char*, 3> Sections = {"Settings", "Message", "Other"};

// What a person's editing does to a name.
std::string respelled(std::mt19937& random, const std::string& name)
{
    std::string out = name;
    switch (random() % 6) {
    case 0:
        for (char& c : out)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        break;
    case 1:
        for (char& c : out)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        break;
    default:
        break;
    }
    return out;
}

std::string blanks(std::mt19937& random)
{
    // Three of the six are empty, so half the draws add nothing.
    const std::array<const char*, 6> blanks = {"", "", "", " ", "  ", "\t"};
    return blanks[random() % blanks.size()];
}

std::string header(std::mt19937& random)
{
    std::string name = respelled(random, Sections[random() % Sections.size()]);
    switch (random() % 14) {
    case 0:
        return " [" + name + "] ";
    case 1:
        return "[ " + name + "\t]";
    case 2:
        return "[" + name + "] ; " + name;
    case 3:
        return "[" + name + "]x";
    case 4:
        return "[" + name + "]]";
    case 5:
        return "[" + name; // no "]": a line of the section it stands in
    case 6:
        return "  [" + name + " =1";
    case 7:
        return "[" + name + "] [Other]"; // the header runs to the last "]"
    case 8:
        return "[]";
    default:
        return "[" + name + "]";
    }
}

std::string value(std::mt19937& random, const std::string& key)
{
    switch (random() % 20) {
    case 0:
        return "";
    case 1:
        return " \" spaced \" ";
    case 2:
        return "'single'";
    case 3:
        return "\"unbalanced";
    case 4:
        return "a=b";
    case 5:
        return "v ; not a comment";
    case 6:
        return "G\xD6NDER\xDD\xFE\xF0\xFD"; // Windows-1254 letters
    case 7:
        // Between 2000 and 2398 characters, so some values fit the 2047 that a 2048-byte buffer
        // holds beside its NUL and others are cut.
        return std::string(2000 + random() % 200, 'x') + std::string(random() % 200, 'y');
    case 8:
        return " 42 ";
    case 9:
        return "-7x";
    case 10:
        return "\"\"";
    case 11:
        return "\x80\x9F\xA0\xFF";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "10.0.%u.%u", static_cast<unsigned>(random() % 256),
                      static_cast<unsigned>(random() % 256));
        // The search minds letter case: "MessageCounter" gets a number below 100000, but respelled
        // as "MESSAGECOUNTER" it gets an address, which is no plain integer.
        return key.find("Counter") != std::string::npos ? std::to_string(random() % 100000) : text;
    }
    }
}

std::string randomKey(std::mt19937& random)
{
    const std::vector<ProgramEntry>& entries = programEntries();
    // A key outside the program's entries; generate asks for it in each section.
    if (random() % 12 == 0)
        return "Extra";
    return respelled(random, entries[random() % entries.size()].Key);
}

std::string line(std::mt19937& random)
{
    // The limits below are cumulative: 22 lines in 100 are headers, the next limit of 67 leaves 45
    // for key lines, and the last return takes the remaining 3.
    unsigned kind = random() % 100;
    if (kind < 22)
        return header(random);
    if (kind < 67) {
        // Drawn before the line is put together, because value must see the same key that is
        // written.
        std::string key = randomKey(random);
        return blanks(random) + key + blanks(random) + "=" + blanks(random) + value(random, key) +
               blanks(random);
    }
    if (kind < 74)
        return blanks(random) + randomKey(random) + blanks(random); // a key with no value
    if (kind < 79)
        return blanks(random) + ";" + randomKey(random) + "=" + value(random, "");
    if (kind < 82)
        return "#" + randomKey(random) + "=" + value(random, "");
    if (kind < 90)
        return blanks(random);
    if (kind < 94)
        return "=" + value(random, "");
    if (kind < 97)
        return "just some text";
    return "]" + randomKey(random) + "[=2";
}

std::string lineEnd(std::mt19937& random)
{
    // Drawn anew for each line, so one file can mix them: 12 in 20 are CR LF, 5 are LF and 3 a
    // lone CR. A lone CR before an empty line ending in LF makes the bytes of a single CR LF.
    unsigned kind = random() % 20;
    if (kind < 12)
        return "\r\n";
    if (kind < 17)
        return "\n";
    return "\r";
}

GeneratedProfile generate(std::mt19937& random, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "file_%03d", number);
    GeneratedProfile profile{name, {}, {}};
    unsigned lines = 2 + random() % 24;
    for (unsigned i = 0; i < lines; ++i) {
        profile.Bytes += line(random);
        // The last line goes without an end in one case of three; for the lines before it nothing
        // is drawn here.
        if (i + 1 < lines || random() % 3 != 0)
            profile.Bytes += lineEnd(random);
    }
    for (const ProgramEntry& e : programEntries())
        profile.Lookups.emplace_back(e.Section, e.Key);
    for (const char* section : Sections)
        profile.Lookups.emplace_back(section, "Extra");
    profile.Lookups.emplace_back("Other", "FTPSunucuIp");
    // The section name that the header "[Settings] [Other]" gives when it is read to its last "]".
    profile.Lookups.emplace_back("Settings] [Other", "FTPSunucuIp");
    return profile;
}

} // namespace

std::vector<GeneratedProfile> generatedProfiles()
{
    // One generator runs through all 300 files, so an added or dropped draw in a helper changes
    // the files that follow.
    std::mt19937 random(13);
    std::vector<GeneratedProfile> profiles;
    for (int i = 0; i < 300; ++i)
        profiles.push_back(generate(random, i));
    return profiles;
}

std::vector<std::string> savedValues(const std::string& fileName)
{
    // Nineteen values for thirteen text entries, so each file leaves six out. The 2047 letters
    // just fill a 2048-byte buffer with its NUL.
    std::vector<std::string> values = {"10.1.2.3",
                                       " leading",
                                       "trailing ",
                                       " both ",
                                       "\"quoted\"",
                                       "'single'",
                                       "\"",
                                       "'",
                                       "a=b",
                                       "x ; y",
                                       ";",
                                       "#",
                                       "[S]",
                                       "G\xD6NDER\xDD \xFE\xF0",
                                       "",
                                       "\t",
                                       std::string(2047, 'z'),
                                       "\"a' ",
                                       "\"\""};
    // Seeded from the name alone, so a file meets the same order again while other names spread
    // the values differently.
    std::seed_seq seed(fileName.begin(), fileName.end());
    std::mt19937 random(seed);
    std::shuffle(values.begin(), values.end(), random);
    return values;
}

const std::vector<ProgramEntry>& programEntries()
{
    using S = TVelnorSettings;
    // Built on the first call and kept, so the returned reference stays valid. A counter passes
    // nullptr for Text to reach the member after it, and the tests look at Text to tell the two
    // kinds apart.
    static const std::vector<ProgramEntry> entries = {
        {"Settings", "FTPSunucuIp", "192.168.10.11", &S::FTPSunucuIp},
        {"Settings", "FTPSunucuIp_GW2", "192.168.10.12", &S::FTPSunucuIp_GW2},
        {"Settings", "FTPSunucuIp_GW3", "192.168.10.13", &S::FTPSunucuIp_GW3},
        {"Settings", "FTPSunucuIp_GW4", "0.0.0.0", &S::FTPSunucuIp_GW4},
        {"Settings", "FTPSunucuIp_GW5", "192.168.10.15", &S::FTPSunucuIp_GW5},
        {"Settings", "FTPSunucuPort", "21", &S::FTPSunucuPort},
        {"Settings", "AlinacakDizin", "inbox/", &S::AlinacakDizin},
        {"Settings", "GonderilecekDizin", "outbox/", &S::GonderilecekDizin},
        {"Message", "MessageCounter", "10000", nullptr, &S::MessageCounter},
        {"Message", "SyntaxIdentifier", "UNOB", &S::SyntaxIdentifier},
        {"Message", "SyntaxVersionNumber", "1", &S::SyntaxVersionNumber},
        {"Message", "MessageVersionNumber", "D", &S::MessageVersionNumber},
        {"Message", "MessageReleaseNumber", "D98", &S::MessageReleaseNumber},
        {"Message", "ControllingAgency", "UN", &S::ControllingAgency},
        {"Message", "OutgoingFileCounter", "101", nullptr, &S::OutgoingFileCounter},
        {"Message", "IncomingFileCounter", "101", nullptr, &S::IncomingFileCounter},
    };
    return entries;
}
