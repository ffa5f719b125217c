#pragma once

#include <string>
#include <string_view>

// The few file operations the settings store needs from the platform. Paths are the
// file system's own bytes on POSIX and UTF-8 on Windows.

bool FileExists(const std::string& path);

// What reading a file found. Reason says, for the operator, why the name was not read:
// the system's error text (Unreadable), or what the name stands for instead of a file
// that may be used (Refused).
struct FileRead {
    enum Outcome { Read, Missing, Unreadable, Refused };
    Outcome Result = Missing;
    std::string Bytes;
    std::string Reason;
};

// Never blocks: anything but a regular file (a FIFO, a folder, a device) is refused
// before it is opened for reading.
FileRead ReadWholeFile(const std::string& path);

// Puts bytes in place of the file so that at every moment the path holds either
// the old file or the new one, whole: a crash or a full disk never leaves it torn.
// A read-only file, anything but a regular file or an unwritable directory is refused,
// never replaced; every refusal or failure throws SettingsError "Unable to write to
// <path>: <reason>".
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The running program's own file (UTF-8), whatever argv[0] or the working directory
// say; empty when the system cannot tell.
std::string ExecutablePath();
