/*
 * One table ties each entry of the settings file to the member that holds it, and creating,
 * loading, saving and key lookup walk that table. Two of the constructors create a missing file at
 * once, while the read-only one leaves the disk alone. Load fills the members and the record of
 * what went wrong, and marks the counters as known, which makes a later file creation use them.
 * Save hands over the new-file values first and the text members next, then flushes once for both.
 */
#include "settings/UntSettings.h"

#include "platform/FileSystem.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileInteger.h"
#include "settings/SettingHints.h"
#include "settings/SettingsError.h"

#include <array>
#include <variant>

namespace {

using TextField = std::string TVelnorSettings::*;
using CounterField = int32_t TVelnorSettings::*;

// One row per entry, in file order. The start value written by Create and the
// default used by Load are the same.
struct Key {
    const char* Section;
    const char* Name;
    // Points to a member, not to a value, so one constant row serves any object; the alternative
    // it holds tells text from counter.
    std::variant<TextField, CounterField> Field;
    // Text for counters too: it goes into a new file as it stands, and startCounter parses it
    // where a number is needed.
    const char* StartValue;
};

// Too few rows would still compile and leave a last row of null pointers, so the 16 must follow
// the rows.
const std::array<Key, 16> Keys = {{
    {"Settings", "FTPSunucuIp", &TVelnorSettings::FTPSunucuIp, "192.168.10.11"},
    {"Settings", "FTPSunucuIp_GW2", &TVelnorSettings::FTPSunucuIp_GW2, "192.168.10.12"},
    {"Settings", "FTPSunucuIp_GW3", &TVelnorSettings::FTPSunucuIp_GW3, "192.168.10.13"},
    {"Settings", "FTPSunucuIp_GW4", &TVelnorSettings::FTPSunucuIp_GW4, PlaceholderAddress},
    {"Settings", "FTPSunucuIp_GW5", &TVelnorSettings::FTPSunucuIp_GW5, "192.168.10.15"},
    {"Settings", "FTPSunucuPort", &TVelnorSettings::FTPSunucuPort, "21"},
    {"Settings", "AlinacakDizin", &TVelnorSettings::AlinacakDizin, "inbox/"},
    {"Settings", "GonderilecekDizin", &TVelnorSettings::GonderilecekDizin, "outbox/"},
    {"Message", "MessageCounter", &TVelnorSettings::MessageCounter, "10000"},
    {"Message", "SyntaxIdentifier", &TVelnorSettings::SyntaxIdentifier, "UNOB"},
    {"Message", "SyntaxVersionNumber", &TVelnorSettings::SyntaxVersionNumber, "1"},
    {"Message", "MessageVersionNumber", &TVelnorSettings::MessageVersionNumber, "D"},
    {"Message", "MessageReleaseNumber", &TVelnorSettings::MessageReleaseNumber, "D98"},
    {"Message", "ControllingAgency", &TVelnorSettings::ControllingAgency, "UN"},
    {"Message", "OutgoingFileCounter", &TVelnorSettings::OutgoingFileCounter, "101"},
    {"Message", "IncomingFileCounter", &TVelnorSettings::IncomingFileCounter, "101"},
}};

int32_t startCounter(const Key& key) { return profileStrToIntDef(key.StartValue, 0); }

} // namespace

TVelnorSettings::TVelnorSettings(const std::string& FileName) : FileName(FileName) { createIfMissing(); }

TVelnorSettings::TVelnorSettings(const std::string& FileName, ReadOnly) : FileName(FileName) {}

TVelnorSettings::TVelnorSettings(const std::string& FileName, const TCounters& LastRead)
    : FileName(FileName), MessageCounter(LastRead.MessageCounter),
      OutgoingFileCounter(LastRead.OutgoingFileCounter), IncomingFileCounter(LastRead.IncomingFileCounter),
      CountersKnown(true)
{
    // Runs after CountersKnown is set, so a missing file gets LastRead's numbers, not 10000 and
    // 101.
    createIfMissing();
}

TVelnorSettings::~TVelnorSettings() = default;

void TVelnorSettings::createIfMissing()
{
    // This saves opening the accessor. A file that appears after the check keeps its contents,
    // since writeForNewFile gives way to it at the flush.
    if (fileExists(FileName))
        return;
    ProfileFile iniFile(FileName);
    writeNewFileEntries(iniFile);
    iniFile.flush();
}

// The sixteen start values, the counters as last read when known: written only if the
// file is missing when the accessor flushes, so a file that exists is never touched.
void TVelnorSettings::writeNewFileEntries(ProfileFile& iniFile) const
{
    for (const Key& key : Keys) {
        auto counter = std::get_if<CounterField>(&key.Field);
        // With a last read counter of 10250, a lost file comes back with 10250; without one it
        // starts at 10000.
        if (counter && CountersKnown)
            iniFile.writeForNewFile(key.Section, key.Name, std::to_string(this->*(*counter)));
        else
            iniFile.writeForNewFile(key.Section, key.Name, key.StartValue);
    }
}

void TVelnorSettings::Load()
{
    ProfileFile iniFile(FileName, Waiting);
    // Load may run again on the same object, and old cuts would otherwise stay in the list.
    Shortened.clear();
    for (const Key& key : Keys) {
        std::optional<std::string> text = iniFile.read(key.Section, key.Name);
        if (auto field = std::get_if<TextField>(&key.Field)) {
            std::string value = text ? std::move(*text) : std::string(key.StartValue);
            if (value.size() > MaxValueLength) {
                // The length is noted before the cut: 3000 bytes are recorded as 3000 and
                // shortened to 2047.
                Shortened.push_back({*field, value.size()});
                value.resize(MaxValueLength);
            }
            this->*(*field) = std::move(value);
        }
        else {
            int32_t def = startCounter(key);
            this->*std::get<CounterField>(key.Field) = text ? profileStrToIntDef(*text, def) : def;
        }
    }
    LoadProblems = iniFile.problems();
    ReadWhileLocked = iniFile.readWhileLocked();
    ReadWithoutLock = iniFile.readWithoutLock();
    // Also right after missing entries: the counters then equal the start values a new file would
    // get.
    CountersKnown = true;
}

void TVelnorSettings::Save()
{
    ProfileFile iniFile(FileName, Waiting);
    // Save's one way to write a counter, and it takes effect just for a missing file.
    writeNewFileEntries(iniFile);
    for (const Key& key : Keys) {
        auto field = std::get_if<TextField>(&key.Field);
        if (!field)
            continue; // the counters are the transfer program's
        const std::string& value = this->*(*field);
        // 2047 bytes pass; 2048 end the save before the flush is reached.
        if (value.size() > MaxValueLength)
            throw SettingsError(std::string(key.Name) + " değeri " + std::to_string(MaxValueLength) +
                                " karakterden uzun");
        iniFile.write(key.Section, key.Name, value);
    }
    iniFile.flush();
}

namespace {

// The type of Field picks the alternative compared, so one search serves text and counters. The
// view points at a string literal and stays valid; it is empty when no row holds the field.
template <class Field> std::string_view keyHolding(Field field)
{
    for (const Key& key : Keys)
        if (auto held = std::get_if<Field>(&key.Field); held && *held == field)
            return key.Name;
    return {};
}

} // namespace

std::string_view settingKey(std::string TVelnorSettings::*field) { return keyHolding(field); }

std::string_view settingKey(int32_t TVelnorSettings::*field) { return keyHolding(field); }
