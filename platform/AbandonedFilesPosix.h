#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Temporary files that a program puts in place when done are named a prefix and this
// many letters or digits, and held locked (flock) while their program lives.
constexpr std::size_t TempRandomLength = 6;

// Removes from the folder open as `folderFd`, which it reads from the start, the files
// named `prefix` and TempRandomLength letters or digits that no live program holds
// locked: those a program killed before it put them in place left behind. Never a link,
// never anything but a regular file. Never fails. The file named `except`, the caller's
// own, is passed over. With `marked`, only a file whose first MarkBytes bytes (fewer when
// it is shorter) it accepts is taken: the name alone may have been given to another file.
constexpr std::size_t MarkBytes = 100;
using FileMark = bool (*)(std::string_view firstBytes);
void removeAbandonedFiles(int folderFd, const std::string& prefix, const std::string& except = {},
                          FileMark marked = nullptr);
