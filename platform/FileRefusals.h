#pragma once

#include <string>

// The operator's words for what the file calls of this layer refuse, the same on both
// systems: whoever refuses a name for what stands there, a file for its read-only mark or
// a folder for a new file asks here, so one refusal reads the same wherever it is met.
enum class FileKind { Folder, Fifo, Device, Socket, Link, Other };

// "bir adlandırılmış kanal (FIFO), sıradan bir dosya değil": why a name is refused that
// holds no regular file.
std::string notARegularFile(FileKind kind);

// A file whose read-only mark forbids replacing it (the missing write bit on POSIX).
std::string readOnlyFile();

// No new file could be made in the folder dir; why is the system's text.
std::string cannotCreateFileIn(const std::string& dir, const std::string& why);

// The conversion's refusals of the table it is to put a new one in place of.
std::string tableNotFound(const std::string& path);
// A link is refused with where to go instead; anything else but a regular file as it is.
std::string cannotConvert(const std::string& path, FileKind kind);
std::string convertedByAnother(const std::string& path);
