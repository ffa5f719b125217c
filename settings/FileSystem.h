#pragma once

#include <string>
#include <string_view>

// The few file operations the settings store needs from the platform.

bool FileExists(const std::string& path);

// False when the file is missing or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Puts bytes in place of the file so that at every moment the path holds either
// the old file or the new one, whole: a crash or a full disk never leaves it torn.
// A read-only file or an unwritable directory is refused, never replaced; every
// refusal or failure throws SettingsError "Unable to write to <path>".
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);
