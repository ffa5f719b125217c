#include "platform/NoCoreDumps.h"

#include <windows.h>

// From werapi.h (wer.dll), whose MinGW copy does not compile on its own.
extern "C" HRESULT WINAPI WerSetFlags(DWORD flags);
constexpr DWORD WerFaultReportingFlagNoHeap = 1;

namespace {

// Windows Error Reporting is started by the system's own last-chance filter; ending the
// process here first means no report and no dump of its memory is ever made.
LONG WINAPI endWithoutReport(EXCEPTION_POINTERS*)
{
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void disableCoreDumps()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endWithoutReport);
    // Failures that skip the filter (a fast fail, a broken stack cookie) still reach the
    // reporting service: its dump then holds no heap, where the passwords are.
    WerSetFlags(WerFaultReportingFlagNoHeap);
}
