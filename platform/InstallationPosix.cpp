#include "platform/Installation.h"

// The Linux installation's data folder is built into its program (VELNOR_DATA_DIR).
std::optional<std::string> installedDataFolder()
{
    return std::nullopt;
}
