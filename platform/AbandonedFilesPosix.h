#pragma once

#include <cstddef>
#include <string>

// Temporary files that a program puts in place when done are named a prefix and this
// many letters or digits, and held locked (flock) while their program lives.
constexpr std::size_t TempRandomLength = 6;

// Removes from the folder open as `folderFd`, which it reads from the start, the files
// named `prefix` and TempRandomLength letters or digits that no live program holds
// locked: those a program killed before it put them in place left behind. Never a link,
// never anything but a regular file. Never fails. The file named `except`, the caller's
// own, is passed over.
void removeAbandonedFiles(int folderFd, const std::string& prefix, const std::string& except = {});
