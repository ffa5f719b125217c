#pragma once

#include "ProfileEncoding.h"
#include "ProfileImage.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The accessor for one profile file: reads entries and gathers writes, then
// applies them in one atomic replace at flush, to the file as it stands on disk
// at that moment, so entries another program changed meanwhile (the counters)
// survive. Writes that were never flushed are dropped. Values are in the Turkish code
// page whatever the file's own encoding; a rewrite keeps that encoding and its mark.
class ProfileFile {
public:
    explicit ProfileFile(std::string fileName);

    // Nothing when the key, its section or the file is missing, or the file is unreadable.
    std::optional<std::string> read(std::string_view section, std::string_view key);

    // Why entries read so far did not come from the file as it holds them, one
    // sentence each for the operator; empty when they did.
    const std::vector<std::string>& problems() const { return Problems; }

    // Refuses a value with a line break before anything is written.
    void write(std::string_view section, std::string_view key, std::string_view value);

    // Throws SettingsError "Unable to write to <path>: <reason>"; the file is then unchanged.
    void flush();

private:
    struct Entry {
        std::string section, key, value;
    };
    void loadImage();
    ProfileText readForRewrite() const;

    std::string FileName;
    std::unique_ptr<ProfileImage> Image; // read at the first lookup
    ProfileEncoding Encoding = ProfileEncoding::Windows1254;
    std::vector<Entry> Pending;
    std::vector<std::string> Problems;
};
