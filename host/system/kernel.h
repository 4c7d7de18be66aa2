// The rest of the kernel: version, locks, libraries, files, debugger output and the registry.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace sarne::host {

// Decides the version answer and where the TLS slots lie; set it before the driver loads.
enum class Platform { Windows9x, WindowsNt };
void setPlatform(Platform platform);
Platform platform();

bool holdsWin16Lock();       // the calling thread
int heldCriticalSections();  // entries by the calling thread that it has not left yet
int liveCriticalSections();
int loadedLibraries();

// Files exist in memory only.
std::optional<std::string> fileContents(const std::string& name);

// Everything written since the last call.
std::string takeDebuggerOutput();

// A value under the local-machine hive.
void setRegistryValue(const std::string& key, const std::string& name, DWORD value);

}  // namespace sarne::host
