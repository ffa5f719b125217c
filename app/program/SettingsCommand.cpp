/*
 * Loads the settings, then prints two groups of lines: first the values longer than the program
 * reads, then the hints that are not mere notes. Once the file is read, the count of both together
 * decides the result.
 */
#include "app/program/SettingsCommand.h"

#include "app/program/SettingsForCommand.h"
#include "settings/SettingHints.h"
#include "settings/UntSettings.h"

namespace {

constexpr int Hinted = 1;

// A value longer than the program reads: the window shows and saves only its start.
std::string shortenedLine(const TVelnorSettings::ShortenedValue& value)
{
    return std::string(settingKey(value.Field)) + ": dosyada " + std::to_string(value.LengthInFile) +
           " karakter; program ilk " + std::to_string(TVelnorSettings::MaxValueLength) +
           " karakterini okur, kaydedince gerisi silinir";
}

} // namespace

int checkSettingsCommand(const std::string& settingsPath, std::ostream& out, std::ostream& err)
{
    std::unique_ptr<TVelnorSettings> read = readSettingsForCommand(settingsPath, LockWait{}, err);
    // The reasons are already on err.
    if (!read)
        return Hinted;
    const TVelnorSettings& settings = *read;
    int lines = 0;
    for (const TVelnorSettings::ShortenedValue& value : settings.Shortened) {
        out << shortenedLine(value) << "\n";
        ++lines;
    }
    for (const SettingHint& hint : settingHints(settings)) {
        if (hint.Note)
            continue; // a value that works as meant
        // A hint is named by its Text setting when it has one, otherwise by its Counter.
        out << (hint.Text ? settingKey(hint.Text) : settingKey(hint.Counter)) << ": " << hint.Reason << "\n";
        ++lines;
    }
    out.flush();
    // Not the count itself: three lines give 1, as one does.
    return lines ? Hinted : 0;
}
