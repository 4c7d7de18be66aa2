// What a mapped DLL can import: the stand-in's Win32 calls, and the C runtime on top of this machine's own.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "host/pe/pe_image.h"

namespace sarne::host {
namespace {

// Windows code keeps the stack aligned to 4 bytes and the C library expects 16; a call from here realigns it.
template <class Signature, Signature* function>
struct Realigned;

// Splitting the signature into result and arguments gives each function its own static `call` with
// the same parameters. Since the function is a template argument, the wrapper needs no stored
// state and its plain address can go into an import table.
template <class Result, class... Args, Result (*function)(Args...)>
struct Realigned<Result(Args...), function> {
    static Result call(Args... arguments) { return function(arguments...); }
};

// The runtime's stdin, stdout and stderr.
struct Stream {
    // The DLL works out the address of a stream from the runtime's 32-byte FILE, so this size must
    // match for its third stream to land on gStreams[2].
    char opaque[32];
} gStreams[3];

// Only the address of a stream counts; its bytes are never read. Everything but the third stream
// goes to standard output.
FILE* fileOf(const Stream* stream) { return stream == &gStreams[2] ? stderr : stdout; }

// Replaces fwrite because the DLL's stream pointers mean nothing to this machine's C library.
size_t putBytes(const void* data, size_t size, size_t count, Stream* stream) {
    return std::fwrite(data, size, count, fileOf(stream));
}

template <class T>
void* address(T* import) {
    return reinterpret_cast<void*>(import);
}

// clang-format off
#define WIN32_CALL(name) {#name, address(name)}
// The spelled-out signature also picks one function where C++ overloads the name, as with cos for
// float and double.
#define C_CALL(name, ...) {#name, address(Realigned<__VA_ARGS__, ::name>::call)}

// Library and function names must match the DLL's spelling exactly, including case. Imports by
// number appear as `#` and the decimal ordinal, the form that bindImports builds. `_iob` is data,
// so its entry is the address of the array itself and not of a function. A Win32 call goes in
// directly, as its declaration already carries the calling convention that the DLL uses.
const std::map<std::string, std::map<std::string, void*>> gLibraries{
    {"KERNEL32.dll", {
        {"#93", address(GetWin16Lock)}, {"#97", address(EnterSystemLock)}, {"#98", address(LeaveSystemLock)},
        WIN32_CALL(CreateFileA), WIN32_CALL(DeleteCriticalSection), WIN32_CALL(EnterCriticalSection),
        WIN32_CALL(FreeLibrary), WIN32_CALL(GetCurrentThreadId), WIN32_CALL(GetLastError), WIN32_CALL(GetProcAddress),
        WIN32_CALL(GetVersionExA), WIN32_CALL(GlobalAlloc), WIN32_CALL(GlobalFree), WIN32_CALL(GlobalSize),
        WIN32_CALL(InitializeCriticalSection), WIN32_CALL(LeaveCriticalSection), WIN32_CALL(LoadLibraryA),
        WIN32_CALL(OutputDebugStringA), WIN32_CALL(SetLastError), WIN32_CALL(TlsAlloc), WIN32_CALL(TlsFree),
        WIN32_CALL(VirtualProtect), WIN32_CALL(WriteFile), WIN32_CALL(lstrcmpiA)}},
    {"USER32.dll", {
        WIN32_CALL(CallNextHookEx), WIN32_CALL(ClientToScreen), WIN32_CALL(GetClassNameA), WIN32_CALL(GetClientRect),
        WIN32_CALL(GetDC), WIN32_CALL(GetWindowTextA), WIN32_CALL(ReleaseDC), WIN32_CALL(SetWindowsHookExA),
        WIN32_CALL(UnhookWindowsHookEx), WIN32_CALL(WindowFromDC), WIN32_CALL(wsprintfA)}},
    {"GDI32.dll", {
        WIN32_CALL(CreateCompatibleBitmap), WIN32_CALL(CreateCompatibleDC), WIN32_CALL(CreateDIBSection),
        WIN32_CALL(DeleteDC), WIN32_CALL(DeleteObject), WIN32_CALL(DescribePixelFormat), WIN32_CALL(ExtEscape),
        WIN32_CALL(GetCurrentObject), WIN32_CALL(GetDIBits), WIN32_CALL(GetObjectA), WIN32_CALL(GetObjectType),
        WIN32_CALL(GetPixelFormat), WIN32_CALL(SelectObject)}},
    {"ADVAPI32.dll", {
        WIN32_CALL(RegCloseKey), WIN32_CALL(RegOpenKeyA), WIN32_CALL(RegQueryValueExA)}},
    {"msvcrt.dll", {
        {"_iob", gStreams}, {"fwrite", address(putBytes)},
        C_CALL(abort, void()), C_CALL(atoi, int(const char*)), C_CALL(getenv, char*(const char*)),
        C_CALL(puts, int(const char*)), C_CALL(strcmp, int(const char*, const char*)),
        C_CALL(strlen, size_t(const char*)), C_CALL(memcmp, int(const void*, const void*, size_t)),
        C_CALL(memcpy, void*(void*, const void*, size_t)), C_CALL(memmove, void*(void*, const void*, size_t)),
        C_CALL(memset, void*(void*, int, size_t)), C_CALL(cos, double(double)),
        C_CALL(pow, double(double, double)), C_CALL(sin, double(double))}},
};
// clang-format on

}  // namespace

// Returns null for an unknown library as well as for an unknown name, and bindImports reports
// either as misuse.
void* resolveImport(const std::string& library, const std::string& name) {
    const auto found = gLibraries.find(library);
    // `contains` comes first because `at` throws for a missing key.
    return found != gLibraries.end() && found->second.contains(name) ? found->second.at(name) : nullptr;
}

}  // namespace sarne::host
