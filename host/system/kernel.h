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

// The 16-bit lock as the system takes it for itself: for a surface lock or a mode change. Recursive for each thread.
// It comes before the machine lock: no thread that holds the machine lock waits for it.
void enterWin16Lock();
void leaveWin16Lock();

class Win16Hold {
public:
    explicit Win16Hold(bool wanted = true) : held_(wanted) {
        if (held_) enterWin16Lock();
    }
    ~Win16Hold() {
        if (held_) leaveWin16Lock();
    }
    Win16Hold(const Win16Hold&) = delete;
    Win16Hold& operator=(const Win16Hold&) = delete;

    bool held() const { return held_; }
    void keep() { held_ = false; }  // from now on someone else gives it back

private:
    bool held_;
};

// Files exist in memory only.
std::optional<std::string> fileContents(const std::string& name);

// Everything written since the last call.
std::string takeDebuggerOutput();

// A value under the local-machine hive.
void setRegistryValue(const std::string& key, const std::string& name, DWORD value);

}  // namespace sarne::host
