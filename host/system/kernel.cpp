/*
 * Answers version, library, file, debugger and registry calls from variables in memory. The
 * handles it gives out are addresses of those variables, cast back when the caller returns them: a
 * file is its string in gFiles, a key its map in gRegistry, and the one library the address of its
 * load count. Both maps keep their elements in place as they grow, so such a handle stays good.
 */
#include "host/system/kernel.h"

#include <strings.h>

#include <cstring>
#include <map>
#include <utility>

#include "host/ddraw/direct_draw.h"
#include "host/system/faults.h"

using namespace sarne::host;

namespace {

using RegistryKey = std::map<std::string, DWORD>;

Platform gPlatform = Platform::Windows9x;
int gDirectDrawLoads = 0;
std::map<std::string, std::string> gFiles;
std::string gDebuggerOutput;
std::map<std::string, RegistryKey> gRegistry;

HMODULE directDrawModule() { return reinterpret_cast<HMODULE>(&gDirectDrawLoads); }

// The handle is the same for each load, so the count has to tell whether the library is still
// loaded.
void requireLoaded(HMODULE module) {
    if (module != directDrawModule() || gDirectDrawLoads == 0) misuse("%p is no loaded library", module);
}

}  // namespace

namespace sarne::host {

void setPlatform(Platform platform) { gPlatform = platform; }
Platform platform() { return gPlatform; }
int loadedLibraries() { return gDirectDrawLoads; }

std::optional<std::string> fileContents(const std::string& name) {
    const auto lock = lockMachine();
    // A file that was created but not written gives an empty string, not nullopt.
    return gFiles.contains(name) ? std::optional(gFiles[name]) : std::nullopt;
}

std::string takeDebuggerOutput() {
    const auto lock = lockMachine();
    return std::exchange(gDebuggerOutput, {});
}

void setRegistryValue(const std::string& key, const std::string& name, DWORD value) { gRegistry[key][name] = value; }

}  // namespace sarne::host

BOOL WINAPI GetVersionExA(OSVERSIONINFOA* info) {
    // Like Windows, wants the caller to have filled in the structure size beforehand.
    if (injectedFault("GetVersionExA") || info->dwOSVersionInfoSize != sizeof *info) return FALSE;
    constexpr OSVERSIONINFOA kWindows98{sizeof *info, 4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS, ""};
    constexpr OSVERSIONINFOA kWindowsNt4{sizeof *info, 4, 0, 1381, VER_PLATFORM_WIN32_NT, ""};
    *info = gPlatform == Platform::Windows9x ? kWindows98 : kWindowsNt4;
    return TRUE;
}

HMODULE WINAPI LoadLibraryA(const char* name) {
    const auto lock = lockMachine();
    // The library name is compared without regard to case, the export name in GetProcAddress with
    // it.
    if (injectedFault("LoadLibraryA") || strcasecmp(name, "DDRAW.DLL") != 0) return nullptr;
    ++gDirectDrawLoads;
    return directDrawModule();
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    const auto lock = lockMachine();
    requireLoaded(module);
    // Each load needs its own FreeLibrary; requireLoaded keeps the count from going below zero.
    --gDirectDrawLoads;
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, const char* name) {
    requireLoaded(module);
    if (injectedFault("GetProcAddress") || std::strcmp(name, "DirectDrawCreate") != 0) return nullptr;
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(createDirectDraw));
}

HANDLE WINAPI CreateFileA(const char* name, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD,
                          HANDLE) {
    const auto lock = lockMachine();
    if (access != GENERIC_WRITE || disposition != CREATE_ALWAYS) misuse("files can only be written anew");
    if (injectedFault("CreateFileA")) return INVALID_HANDLE_VALUE;
    // Creating a name again empties the same string, so an earlier handle to it then writes to the
    // new contents.
    return &(gFiles[name] = "");
}

BOOL WINAPI WriteFile(HANDLE file, const void* data, DWORD bytes, DWORD* written, void*) {
    const auto lock = lockMachine();
    *written = 0;
    if (injectedFault("WriteFile") || file == INVALID_HANDLE_VALUE) return FALSE;
    static_cast<std::string*>(file)->append(static_cast<const char*>(data), bytes);
    *written = bytes;
    return TRUE;
}

void WINAPI OutputDebugStringA(const char* text) {
    const auto lock = lockMachine();
    gDebuggerOutput += text;
}

int WINAPI lstrcmpiA(const char* a, const char* b) { return strcasecmp(a, b); }

LONG WINAPI RegOpenKeyA(HKEY parent, const char* path, HKEY* key) {
    if (parent != HKEY_LOCAL_MACHINE || !gRegistry.contains(path)) return ERROR_FILE_NOT_FOUND;
    *key = reinterpret_cast<HKEY>(&gRegistry[path]);
    return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* bytes) {
    RegistryKey& values = *reinterpret_cast<RegistryKey*>(key);
    if (!values.contains(name)) return ERROR_FILE_NOT_FOUND;
    // The size is the room on entry and the bytes written on return. With too little room nothing
    // is written.
    if (*bytes < sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
    if (type) *type = REG_DWORD;
    *bytes = sizeof(DWORD);
    std::memcpy(data, &values[name], sizeof(DWORD));
    return ERROR_SUCCESS;
}

// The key belongs to gRegistry, so there is nothing to free.
LONG WINAPI RegCloseKey(HKEY) { return injectedFault("RegCloseKey") ? ERROR_INVALID_HANDLE : ERROR_SUCCESS; }
