/*
 * Loads the settings read-only for a command, and parts the load's problems into warnings, which
 * let the values through, and failures, which give null.
 */
#include "app/program/SettingsForCommand.h"

#include "platform/FileSystem.h"

std::unique_ptr<TVelnorSettings> readSettingsForCommand(const std::string& path, const LockWait& wait,
                                                        std::ostream& err)
{
    if (!fileExists(path)) {
        err << "VelnorSet: ayar dosyası yok: " << path << std::endl;
        return nullptr;
    }
    auto settings = std::make_unique<TVelnorSettings>(path, TVelnorSettings::ReadOnly{});
    settings->Waiting = wait;
    settings->Load();
    const std::size_t lockNotes = settings->lockNotes();
    for (std::size_t i = 0; i < settings->LoadProblems.size(); ++i)
        err << "VelnorSet: " << (i < lockNotes ? "uyarı: " : "") << settings->LoadProblems[i] << std::endl;
    // Lock notes come first in LoadProblems: with one note among three entries, entry 0 is a
    // warning and the other two make the read fail.
    if (settings->LoadProblems.size() > lockNotes)
        return nullptr;
    return settings;
}
