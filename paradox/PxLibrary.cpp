#include "paradox/PxLibrary.h"

#include "paradox/ConversionError.h"

#include <dlfcn.h>

#include <string>

namespace {

[[noreturn]] void refuse(const char* file, const std::string& reason)
{
    throw ConversionError(std::string("Paradox kitaplığı (") + file + ") yüklenemedi: " + reason);
}

template <class Function>
void resolveFunction(void* library, const char* file, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        refuse(file, std::string(name) + " bulunamadı");
}

} // namespace

PxLibrary loadPxLibrary(const char* file)
{
    // Never closed: the functions are called through it for the life of the process.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        refuse(file, reason ? reason : "nedeni bilinmiyor");
    }
    PxLibrary px{};
    auto resolve = [&](const char* name, auto& function) { resolveFunction(library, file, name, function); };
    resolve("PX_new3", px.New3);
    resolve("PX_open_file", px.OpenFile);
    resolve("PX_delete", px.Delete);
    resolve("PX_get_field", px.GetField);
    resolve("PX_get_num_records", px.GetNumRecords);
    resolve("PX_get_num_fields", px.GetNumFields);
    resolve("PX_get_recordsize", px.GetRecordSize);
    resolve("PX_get_record", px.GetRecord);
    resolve("PX_SdnToGregorian", px.SdnToGregorian);
    resolve("PX_get_data_bcd", px.GetDataBcd);
    resolve("PX_get_data_short", px.GetDataShort);
    resolve("PX_get_data_long", px.GetDataLong);
    resolve("PX_get_data_byte", px.GetDataByte);
    resolve("PX_get_data_double", px.GetDataDouble);
    return px;
}

const PxLibrary& pxLibrary()
{
    // A failed load throws out of the initialiser, so the next call tries again.
    static const PxLibrary px = loadPxLibrary("libpx.so.0");
    return px;
}
