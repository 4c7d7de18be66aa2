// Log lines come from any thread and take no lock; each is one write. The precisions in the formats cut a text to
// what its buffer holds. A log that fails changes nothing for the operation that logged.
#include "icd/error_log.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "icd/direct_draw_errors.h"

namespace sarne {
namespace {

constexpr int kLineBytes = 260;
constexpr int kTextBytes = 256;
constexpr DWORD kErrorFacility = 0xC0070000;

bool gErrorLogEnabled;
HANDLE gErrorLogFile;  // null until it is opened, and then open for good

DWORD __wglReadRegistryValue(const char* name) {
    HKEY key;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Generic\\OpenGL", &key) != ERROR_SUCCESS) return 0;
    DWORD value = 0;
    DWORD bytes = sizeof value;
    const LONG queried = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes);
    const LONG closed = RegCloseKey(key);
    return queried == ERROR_SUCCESS && closed == ERROR_SUCCESS ? value : 0;
}

void __wglOpenErrorLog() {
    if (!gErrorLogEnabled || gErrorLogFile) return;
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
    const HANDLE file =
        CreateFileA("OGLError.txt", GENERIC_WRITE, 0, &security, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) gErrorLogFile = file;
}

// False when there is no file.
bool writeToFile(const char* line) {
    __wglOpenErrorLog();
    if (!gErrorLogFile) return false;
    DWORD written;
    WriteFile(gErrorLogFile, line, std::strlen(line), &written, nullptr);
    return true;
}

}  // namespace

void __wglReadErrorLogSwitch() {
    const char* setting = std::getenv("__GL_ERROR_LOG");
    gErrorLogEnabled = setting ? std::atoi(setting) != 0 : __wglReadRegistryValue("ErrorLog") != 0;
}

void __wglLogMessage(const char* text) {
    char line[kLineBytes];
    wsprintfA(line, "WGL Message:%.246s\n", text);
    if (!writeToFile(line)) OutputDebugStringA(line);
}

void __wglLogError(const char* text) {
    char line[kLineBytes];
    wsprintfA(line, "OGL ERR:%.250s\n", text);
    OutputDebugStringA(line);
    writeToFile(line);
}

void __wglSetError(const char* name, uint32_t code) {
    char text[kTextBytes];
    wsprintfA(text, "System Error: (%d):%.227s", static_cast<int>(code), name);
    __wglLogMessage(text);
    SetLastError(code | kErrorFacility);
}

void __wglLogDDrawError(const char* step, long result) {
    char text[kTextBytes];
    wsprintfA(text, "WGL: %.200s: DDERROR = %s\n", step, directDrawErrorName(result));
    __wglLogMessage(text);
}

}  // namespace sarne
