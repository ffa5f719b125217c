#include "site/SiteFiles.h"

#include "platform/FileSystem.h"
#include "platform/Installation.h"

SiteFiles SiteFiles::ofThisProgram()
{
#ifdef VELNOR_DATA_DIR
    return inFolder(VELNOR_DATA_DIR);
#else
    // The program of a Windows installation lies where only administrators write; the site's
    // files are in the data folder its installer named.
    if (const std::optional<std::string> data = installedDataFolder())
        return inFolder(*data);
    // The executable's folder in the separators the system gave, as messages show it; none
    // when the system cannot tell, which leaves the working directory.
    const std::string program = executablePath();
    return {program.substr(0, program.find_last_of("/\\") + 1) + SettingsFileName, UserTableName};
#endif
}

SiteFiles SiteFiles::inFolder(const std::string& folder)
{
#ifdef _WIN32
    constexpr char Separator = '\\';
#else
    constexpr char Separator = '/';
#endif
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\')
        prefix += Separator;
    return {prefix + SettingsFileName, prefix + UserTableName};
}
