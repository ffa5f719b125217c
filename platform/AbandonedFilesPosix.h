#pragma once

#include "platform/WorkingFileNames.h"

#include <cstddef>
#include <string>
#include <string_view>

// Removes from the folder open as `folderFd`, which it reads from the start, the working
// files of `kind` for the file named fileName (WorkingFileNames.h) that no live program
// holds locked (flock): those a program killed before it put them in place left behind.
// Never a link, never anything but a regular file. Never fails. The file named `except`,
// the caller's own, is passed over. With `marked`, only a file whose first MarkBytes bytes
// (fewer when it is shorter) it accepts is taken: the name alone may have been given to
// another file.
constexpr std::size_t MarkBytes = 100;
using FileMark = bool (*)(std::string_view firstBytes);
void removeAbandonedFiles(int folderFd, WorkingFile kind, const std::string& fileName,
                          const std::string& except = {}, FileMark marked = nullptr);
