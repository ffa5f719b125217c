#pragma once

#include "settings/UntSettings.h"

#include <memory>
#include <ostream>
#include <string>

// The settings file as a command that only reads it sees it; the file is never created. Nothing
// when there is no file or its values cannot be read, each reason said on err. A note that the
// lock could not be had is said as a warning, and the values are used all the same: the lock
// keeps a half-written file from being read, and a command that only reads can say so and go on.
std::unique_ptr<TVelnorSettings> readSettingsForCommand(const std::string& path, const LockWait& wait,
                                                        std::ostream& err);
