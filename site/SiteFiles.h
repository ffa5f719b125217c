#pragma once

#include <string>

// The one answer to "where are this site's files", asked by the window and by every
// command-line option: the settings file "VelnorSet.ini", shared with the transfer
// program, and the user table "user.db". Paths are the file system's own bytes on POSIX
// and UTF-8 on Windows.
struct SiteFiles {
    std::string SettingsFile;
    std::string UserTable;

    // This program's files. A plain build keeps the product's rule: the settings file
    // beside the executable, the table in the working directory. An installed program keeps
    // both in its data folder, since the folder that holds the executable is the
    // administrators' alone, and a command run from elsewhere must find the same files as the
    // window: on Linux the folder built into the installed program, on Windows the one its
    // installer named (platform/Installation.h).
    static SiteFiles ofThisProgram();
    // Both files in folder.
    static SiteFiles inFolder(const std::string& folder);
};

inline constexpr const char* SettingsFileName = "VelnorSet.ini";
inline constexpr const char* UserTableName = "user.db";
