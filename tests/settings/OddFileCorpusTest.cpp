// Hand-edited-looking files: a write changes what its own entry reads and nothing else,
// whatever oddities the file holds.
#include "tests/settings/OddProfileFiles.h"
#include "settings/ProfileImage.h"

#include <gtest/gtest.h>

namespace {

// Folds ASCII letters only, so bytes above 0x7F, such as Turkish letters in the code page, stay as
// they are.
std::string lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return s;
}

// The generator gives each lookup a random letter case, so two different spellings can name one
// entry.
bool sameEntry(const OddProfileFiles::Lookup& a, const OddProfileFiles::Lookup& b)
{
    return lower(a.Section) == lower(b.Section) && lower(a.Key) == lower(b.Key);
}

TEST(OddFileCorpus, AWriteChangesOnlyItsOwnEntry)
{
    const auto files = OddProfileFiles::generate(1254, 300);
    ASSERT_EQ(files.size(), 300u);
    for (std::size_t n = 0; n < files.size(); ++n) {
        const OddProfileFiles::File& file = files[n];
        // Walks through the lookups as the files go by: with 4 sections and 7 keys there are 28,
        // so file 30 writes lookup 2.
        const OddProfileFiles::Lookup& written = file.Lookups[n % file.Lookups.size()];
        ProfileImage before(file.Bytes);
        ProfileImage edited(file.Bytes);
        // The blanks at both ends and the "=" inside must come back too, so write has to store the
        // value in a form that read does not trim or cut.
        edited.write(written.Section, written.Key, " new=value ");
        // A fresh image is made from the edited bytes, so the check covers what a file would hold
        // and not what the edited image remembers.
        ProfileImage after(edited.bytes());
        for (const OddProfileFiles::Lookup& lookup : file.Lookups) {
            std::optional<std::string> expected =
                sameEntry(lookup, written) ? " new=value " : before.read(lookup.Section, lookup.Key);
            ASSERT_EQ(after.read(lookup.Section, lookup.Key), expected)
                << file.Name << ": [" << lookup.Section << "] " << lookup.Key << " after writing ["
                << written.Section << "] " << written.Key << " in\n"
                << file.Bytes;
        }
    }
}

// The corpus holds every oddity it promises, so the comparison on Windows covers them.
TEST(OddFileCorpus, HoldsEachOddity)
{
    std::string all;
    // The \x01 after each file stops the end of one and the start of the next from forming an
    // oddity together, and lets "\x01[" find a file that opens with a header.
    for (const OddProfileFiles::File& file : OddProfileFiles::generate(1254, 300))
        all += file.Bytes + "\x01";
    for (const char* oddity : {"\n[", "\r\n", "\r[", "[K\r", "[K=open", "#", "; ", "] ; note", "]x", "]]",
                               "\t", "=\"", "='", "\x01[", "\x01 ", "a]b"})
        EXPECT_NE(all.find(oddity), std::string::npos) << "no file holds [" << oddity << "]";
}

} // namespace
