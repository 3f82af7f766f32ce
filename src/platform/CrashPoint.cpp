#include "CrashPoint.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace vl {

void crashPoint(const char* name) {
    static const QByteArray at = qgetenv("VL_CRASH_AT");
    if (at.isEmpty() || at != name) return;
#if defined(_WIN32)
    // An NTSTATUS error (fail fast): the parent sees a crash, as with SIGKILL.
    TerminateProcess(GetCurrentProcess(), 0xC0000409);
#else
    ::kill(::getpid(), SIGKILL);
#endif
}

} // namespace vl
