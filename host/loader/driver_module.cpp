/*
 * Finds the driver's exports once, either linked in or in a mapped DLL, and takes the driver
 * through a single life from mapped to running to gone. Loading, unloading and thread notices hold
 * one lock around both the stage and the DllMain call it decides on. Nothing leads back from gone,
 * so a refused or unloaded driver cannot be started again.
 */
#include "host/loader/driver_module.h"

#include "host/pe/pe_image.h"
#include "host/system/faults.h"

#ifdef SARNE_LINKED_IN
#define X(name, Result, parameters) extern "C" Result WINAPI name parameters;
using sarne::host::CommandTable, sarne::host::TableCallback;
SARNE_DRIVER_EXPORTS(X)
#undef X
#endif

namespace sarne::host {
namespace {

enum class Stage { Mapped, Running, Gone };

std::recursive_mutex gLoaderLock;  // the system runs one DllMain at a time
Stage gStage = Stage::Mapped;

DriverExports findExports() {
#ifdef SARNE_LINKED_IN
#define X(name, Result, parameters) ::name,
    // A linked-in driver has no module base, so the address of a static variable serves as a
    // distinct, non-null instance.
    return {reinterpret_cast<HINSTANCE>(&gStage), SARNE_DRIVER_EXPORTS(X)};
#undef X
#else
    const PeImage image(SARNE_DLL_PATH);
#define X(name, Result, parameters) reinterpret_cast<decltype(DriverExports::name)>(image.findExport(#name)),
    const DriverExports exports{reinterpret_cast<HINSTANCE>(image.base()), SARNE_DRIVER_EXPORTS(X)};
#undef X
    if (reinterpret_cast<void*>(exports.DllMain) != image.entryPoint()) misuse("the entry point is not DllMain");
    return exports;
#endif
}

bool callDllMain(DWORD reason) { return driverExports().DllMain(driverExports().instance, reason, nullptr); }

}  // namespace

const DriverExports& driverExports() {
    static const DriverExports exports = findExports();
    return exports;
}

bool loadDriver() {
    const std::lock_guard lock(gLoaderLock);
    // A repeated load reports the earlier outcome without a second attach.
    if (gStage != Stage::Mapped) return gStage == Stage::Running;
    gStage = callDllMain(DLL_PROCESS_ATTACH) ? Stage::Running : Stage::Gone;

    // The system answers a refused attach with a detach.
    if (gStage == Stage::Gone) callDllMain(DLL_PROCESS_DETACH);
    return gStage == Stage::Running;
}

bool unloadDriver() {
    const std::lock_guard lock(gLoaderLock);
    if (gStage != Stage::Running) return false;
    // The stage changes before the detach, so a nested unload or notice finds the driver gone and
    // does not enter DllMain again.
    gStage = Stage::Gone;
    return callDllMain(DLL_PROCESS_DETACH);
}

const DriverExports& driver() {
    if (gStage != Stage::Running && !loadDriver()) misuse("the driver is needed, but did not load or is unloaded");
    return driverExports();
}

void notifyDriver(DWORD reason) {
    const std::lock_guard lock(gLoaderLock);
    if (gStage == Stage::Running) callDllMain(reason);
}

}  // namespace sarne::host
