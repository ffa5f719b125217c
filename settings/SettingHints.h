#pragma once

#include "settings/UntSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The address the start values give a gateway not in use (GW4's): nothing tries it.
inline constexpr char PlaceholderAddress[] = "0.0.0.0";

// A value that cannot work where the transfer program uses it, with the reason in one line
// of plain Turkish (UTF-8). Only a hint: the value is still saved as typed, since a site may
// rely on one the rules do not expect.
struct SettingHint {
    std::string TVelnorSettings::*Text = nullptr; // the text entry hinted, or
    int32_t TVelnorSettings::*Counter = nullptr;  // the counter hinted
    std::string Reason;
    // Only a remark on a value that works as meant (the placeholder address of a gateway not
    // used): shown beside its box like a hint, but counted nowhere and not a fault.
    bool Note = false;
};

// A text entry as characters, as the operator sees it: the window's box as typed (even a
// character the file's code page lacks), or a loaded value decoded from the code page.
using SettingTextOf = std::function<std::u32string(std::string TVelnorSettings::*)>;

// At most one hint per value, in the file's order of the entries.
std::vector<SettingHint> settingHints(const SettingTextOf& textOf, const TCounters& counters);
// The values a settings object holds, as Load left them.
std::vector<SettingHint> settingHints(const TVelnorSettings& settings);
