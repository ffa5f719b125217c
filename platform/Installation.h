#pragma once

#include <optional>
#include <string>

// Where a Windows installation keeps the site's files. The installer puts the program where only
// administrators can write and the operators' data (VelnorSet.ini, user.db) in a folder of its
// own, and writes both folders where only administrators can write:
//   HKEY_LOCAL_MACHINE\Software\Morvast\Velnor  ProgramFolder, DataFolder
// The data folder (UTF-8) for the program of that installation: only when this executable lies
// in ProgramFolder. A copy of the program anywhere else, the build tree and the tests get nothing,
// and keep the settings file beside themselves. Nothing on other systems.
std::optional<std::string> installedDataFolder();

inline constexpr const wchar_t* InstallationKey = L"Software\\Morvast\\Velnor";
