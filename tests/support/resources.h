// Everything of the machine that the driver can hold, for finding leaks.
#pragma once

#include <map>
#include <string>

#include "host/machine.h"

namespace sarne::test {

// Collects the host's counts under readable names. As the result is a plain map, a test can take
// it before and after some work and compare the two, and a difference shows which kind of resource
// was kept.
inline std::map<std::string, int> heldResources() {
    return {{"heap blocks", host::heapUsage().blocks},
            {"surfaces", host::liveSurfaces().size()},
            {"clippers", host::liveClippers()},
            {"bitmaps", host::liveBitmaps()},
            {"hooks", host::installedHooks()},
            {"TLS indexes", host::allocatedTlsIndexes()},
            {"libraries", host::loadedLibraries()},
            {"critical sections", host::liveCriticalSections()},
            {"entered sections", host::heldCriticalSections()},
            {"16-bit lock", host::holdsWin16Lock()}};
}

}  // namespace sarne::test
