#include "platform/NoCoreDumps.h"

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

void disableCoreDumps()
{
#ifdef __linux__
    // Not dumpable also refuses ptrace attach to processes without CAP_SYS_PTRACE
    // and makes /proc/<pid>/mem and friends root's.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
#endif
}
