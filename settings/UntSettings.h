#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The three counters as a window last read them.
struct TCounters {
    int32_t MessageCounter = 0;
    int32_t OutgoingFileCounter = 0;
    int32_t IncomingFileCounter = 0;
};

// The product's transfer settings in "VelnorSet.ini". Short-lived: an action
// creates one, uses it and frees it. The constructor (which creates a missing file), Load
// and Save each open the file's accessor for their own use and free it at their end, so
// nothing is held between them.
// The three counters belong to the transfer program: they are written only when the
// file is created, never by Save over a file that exists.
class ProfileFile;

class TVelnorSettings {
public:
    // Creates the file with the start values when none exists at FileName.
    explicit TVelnorSettings(const std::string& FileName);
    // For a reader that must never write, such as the window following the transfer
    // program's counters: a missing file stays missing and reads as the defaults.
    struct ReadOnly {};
    TVelnorSettings(const std::string& FileName, ReadOnly);
    // Like the first, but a file found missing, now or at Save, is created with these counters
    // instead of the start values: the transfer program must never see its numbers go back.
    TVelnorSettings(const std::string& FileName, const TCounters& LastRead);
    ~TVelnorSettings();
    TVelnorSettings(const TVelnorSettings&) = delete;
    TVelnorSettings& operator=(const TVelnorSettings&) = delete;

    // Reads all sixteen entries; never fails (missing entries take their defaults). What
    // kept entries from being read as the file holds them is left in LoadProblems.
    void Load();
    // Writes the thirteen text entries; throws SettingsError when the file cannot be written.
    // A file that has gone missing is created as the constructor would, then written.
    void Save();

    // Longest text Load returns; a longer value would not read back unchanged.
    static constexpr std::size_t MaxValueLength = 2047;

    std::string FileName;

    std::string FTPSunucuIp;
    std::string FTPSunucuIp_GW2;
    std::string FTPSunucuIp_GW3;
    std::string FTPSunucuIp_GW4;
    std::string FTPSunucuIp_GW5;
    std::string FTPSunucuPort;
    std::string AlinacakDizin;
    std::string GonderilecekDizin;
    int32_t MessageCounter = 0;
    std::string SyntaxIdentifier;
    std::string SyntaxVersionNumber;
    std::string MessageVersionNumber;
    std::string MessageReleaseNumber;
    std::string ControllingAgency;
    int32_t OutgoingFileCounter = 0;
    int32_t IncomingFileCounter = 0;

    // After Load: one sentence for the operator per problem, such as a file that cannot be read;
    // when ReadWhileLocked or ReadWithoutLock, the first says so.
    std::vector<std::string> LoadProblems;
    // After Load: true when another program kept the file locked longer than Waiting allows,
    // and it was read without the lock (LoadProblems says so too).
    bool ReadWhileLocked = false;
    // After Load: true when the file cannot be locked here at all and was read without the lock
    // (LoadProblems says so too). The values are read; only saving is refused.
    bool ReadWithoutLock = false;
    // How many of LoadProblems are about the lock only, not about the values read.
    std::size_t lockNotes() const { return ReadWhileLocked || ReadWithoutLock ? 1 : 0; }
    // After Load: the text entries the file holds longer than MaxValueLength, which were cut.
    struct ShortenedValue {
        std::string TVelnorSettings::*Field;
        std::size_t LengthInFile;
    };
    std::vector<ShortenedValue> Shortened;

    // How long Load and Save wait for another program's lock on the file, and what runs meanwhile.
    LockWait Waiting;

private:
    void createIfMissing();
    void writeNewFileEntries(ProfileFile& iniFile) const;

    bool CountersKnown = false; // read by Load or given at construction
};

// The file's key that holds a field, as the entry table names it.
std::string_view settingKey(std::string TVelnorSettings::*field);
std::string_view settingKey(int32_t TVelnorSettings::*field);
