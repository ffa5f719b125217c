#pragma once

#include <string>

// A shared library loaded when a feature first needs it, not at every start of the program,
// and kept for the rest of the process. POSIX only: the Windows program links its libraries in.
namespace SharedLibrary {

// The library's handle; nullptr when it cannot be loaded, and `why` then says why.
void* load(const char* name, std::string& why);
// The address of `symbol` in `library`; nullptr when it has none.
void* find(void* library, const char* symbol);

} // namespace SharedLibrary
