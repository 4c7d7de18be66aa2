// Windows and their message hooks. A window is all client area, and a message passes the hooks of the thread that
// causes it, as it does when a window's own thread moves or destroys it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace sarne::host {

// The new window lies on top of all others. MoveWindow, BringWindowToTop and DestroyWindow do the rest.
HWND createWindow(int x, int y, int width, int height, const std::string& className = "Application",
                  const std::string& title = "OpenGL");

int installedHooks();

struct Window {
    HWND handle;
    RECT area;  // on the screen
    std::string className, title;
    int pixelFormat = 0;
};

Window* findWindow(HWND handle);  // null once it is destroyed

// The parts of the window that are on the screen and under no other window, in screen coordinates.
std::vector<RECT> visibleRegion(HWND handle);

void broadcastMessage(UINT message, WPARAM wParam, LPARAM lParam);

RECT intersection(const RECT& a, const RECT& b);
inline bool isEmpty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

}  // namespace sarne::host
