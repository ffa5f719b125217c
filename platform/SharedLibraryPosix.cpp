/*
 * Opens shared libraries at run time and looks up their symbols.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace SharedLibrary {

void* load(const char* name, std::string& why)
{
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        why = error ? error : name;
    }
    return library;
}

void* find(void* library, const char* symbol) { return ::dlsym(library, symbol); }

} // namespace SharedLibrary
