/*
 * Fills a table of libcurl function pointers once per process and hands the same table to every
 * caller. A build macro selects where the pointers come from: the linked library, or a shared
 * library opened at run time and searched by name. curlCalls runs the chosen fill, then libcurl's
 * global initialisation, and keeps the outcome, success or failure, for later calls.
 */
#include "gateways/CurlCalls.h"

#ifndef VELNOR_CURL_LINKED
#include "platform/SharedLibrary.h"
#endif

#include <mutex>

namespace {

#ifdef VELNOR_CURL_LINKED
bool fill(CurlCalls& calls, std::string&)
{
    // Matched by position, so this order must stay that of the fields in CurlCalls.
    calls = {curl_global_init,     curl_easy_init,           curl_easy_cleanup,  curl_easy_setopt,
             curl_easy_getinfo,    curl_easy_strerror,       curl_multi_init,    curl_multi_cleanup,
             curl_multi_add_handle, curl_multi_remove_handle, curl_multi_perform, curl_multi_poll,
             curl_multi_info_read, curl_slist_append,        curl_slist_free_all};
    return true;
}
#else
// The library's soname in Debian's libcurl4 (the package depends on it).
constexpr char LibraryName[] = "libcurl.so.4";

// The cast accepts whatever address is found, so the compiler cannot notice a name that belongs to
// another field.
template <typename Call> bool take(void* library, Call& call, const char* name, std::string& missing)
{
    call = reinterpret_cast<Call>(SharedLibrary::find(library, name));
    if (!call)
        missing = name;
    return call != nullptr;
}

bool fill(CurlCalls& c, std::string& problem)
{
    std::string why;
    void* lib = SharedLibrary::load(LibraryName, why);
    if (!lib) {
        problem = "FTP kitaplığı yüklenemedi (" + why + ")";
        return false;
    }
    std::string missing;
    // The chain stops at the first absent symbol: without curl_multi_poll, missing holds that name
    // and MultiPoll and the fields after it stay null.
    const bool all =
        take(lib, c.GlobalInit, "curl_global_init", missing) && take(lib, c.EasyInit, "curl_easy_init", missing) &&
        take(lib, c.EasyCleanup, "curl_easy_cleanup", missing) &&
        take(lib, c.EasySetopt, "curl_easy_setopt", missing) &&
        take(lib, c.EasyGetinfo, "curl_easy_getinfo", missing) &&
        take(lib, c.EasyStrerror, "curl_easy_strerror", missing) &&
        take(lib, c.MultiInit, "curl_multi_init", missing) &&
        take(lib, c.MultiCleanup, "curl_multi_cleanup", missing) &&
        take(lib, c.MultiAddHandle, "curl_multi_add_handle", missing) &&
        take(lib, c.MultiRemoveHandle, "curl_multi_remove_handle", missing) &&
        take(lib, c.MultiPerform, "curl_multi_perform", missing) &&
        take(lib, c.MultiPoll, "curl_multi_poll", missing) &&
        take(lib, c.MultiInfoRead, "curl_multi_info_read", missing) &&
        take(lib, c.SlistAppend, "curl_slist_append", missing) &&
        take(lib, c.SlistFreeAll, "curl_slist_free_all", missing);
    if (!all)
        problem = std::string("FTP kitaplığı eski: ") + LibraryName + " içinde " + missing + " yok";
    return all;
}
#endif

} // namespace

const CurlCalls* curlCalls(std::string& problem)
{
    static CurlCalls calls;
    static std::string loadProblem;
    static bool usable = false;
    static std::once_flag once;
    // Concurrent first callers wait here until the one attempt ends; a failed load is not tried
    // again.
    std::call_once(once, [] {
        // GlobalInit is null unless fill succeeded, so the order of this && matters.
        usable = fill(calls, loadProblem) && calls.GlobalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        // An empty text here means that fill succeeded and the initialisation failed.
        if (!usable && loadProblem.empty())
            loadProblem = "FTP kitaplığı başlatılamadı";
    });
    // Also clears the caller's old text on success.
    problem = loadProblem;
    return usable ? &calls : nullptr;
}
