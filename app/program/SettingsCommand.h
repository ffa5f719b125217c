#pragma once

#include <ostream>
#include <string>

// "VelnorSet --check-settings": the values of the settings file at settingsPath that the
// window marks with a hint, one line each, "Key: reason" (settings/SettingHints). 0 when there
// is none, 1 when there is one or the file cannot be read. The file is read as the window
// reads it and never written, nor created when missing.
int checkSettingsCommand(const std::string& settingsPath, std::ostream& out, std::ostream& err);
