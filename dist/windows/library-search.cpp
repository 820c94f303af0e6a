// Where tilmora.exe looks for the DLLs it loads: System32 only. Windows
// looks in the program's own folder first, so a DLL of the same name beside
// a copy of the portable program (in Downloads, on a USB stick) would be
// loaded into it. The KnownDLLs come from System32 whatever the order; the
// others the program uses are delay-loaded (see CMakeLists.txt), so that
// each is looked for on its first call, after this has run.
#include <windows.h>

namespace {

struct SystemDllsOnly {
    SystemDllsOnly() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }
};

// Before every other static constructor, Qt's included.
__attribute__((init_priority(101))) const SystemDllsOnly system_dlls_only;

} // namespace
