/*
 * Keeps a list of windows in stacking order and a table of message hooks, and answers the Win32
 * window calls from them. No window procedure is called: SendMessageA packs a message into a
 * CWPSTRUCT and starts the calling thread's chain of hooks, and CallNextHookEx carries it from
 * newer hooks to older ones. Both containers are guarded by the machine lock, which nests because
 * helpers take it again. The calls here let go of it before a hook runs. Moving and raising change
 * the list first and then send, while destroying sends first.
 */
#include "host/system/window_manager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <list>
#include <map>

#include "host/ddraw/display.h"
#include "host/system/faults.h"

using namespace sarne::host;

namespace {

struct Hook {
    HOOKPROC procedure;
    DWORD thread;
};

// A list, so that a Window pointer or iterator survives the insertion, raising or removal of other
// windows.
std::list<Window> gWindows;  // topmost first
std::map<HHOOK, Hook> gHooks;

template <class Handle>
Handle newHandle() {
    // One counter for each handle type, advanced under the machine lock. The first handle is
    // 0x104, and later ones only rise, so a greater hook handle means a newer hook.
    static uintptr_t last = 0x100;
    return reinterpret_cast<Handle>(last += 4);
}

std::list<Window>::iterator position(HWND handle) { return std::ranges::find(gWindows, handle, &Window::handle); }

// The calling thread's newest hook that is older than `after`.
HOOKPROC nextHook(HHOOK after) {
    const auto lock = lockMachine();
    for (auto hook = gHooks.rbegin(); hook != gHooks.rend(); ++hook) {
        // `after` is only compared, never looked up, so a chain goes on even if that hook has been
        // removed in the meantime.
        if (hook->first < after && hook->second.thread == GetCurrentThreadId()) return hook->second.procedure;
    }
    return nullptr;
}

std::vector<RECT> subtract(const std::vector<RECT>& region, const RECT& cover) {
    std::vector<RECT> rest;
    for (const RECT& rect : region) {
        const RECT hole = intersection(rect, cover);
        if (isEmpty(hole)) {
            rest.push_back(rect);
            continue;
        }
        // What is left of the rectangle: full-width strips above and below the hole, and pieces to
        // its left and right. {0, 0, 100, 100} under a cover {20, 30, 60, 200} leaves {0, 0, 100,
        // 30}, {0, 30, 20, 100}, {60, 30, 100, 100} and an empty strip at the bottom. Empty pieces
        // pass through later cuts unchanged until visibleRegion drops them.
        rest.push_back({rect.left, rect.top, rect.right, hole.top});
        rest.push_back({rect.left, hole.top, hole.left, hole.bottom});
        rest.push_back({hole.right, hole.top, rect.right, hole.bottom});
        rest.push_back({rect.left, hole.bottom, rect.right, rect.bottom});
    }
    return rest;
}

// Runs `action` on a window that still exists.
template <class Action>
BOOL withWindow(HWND handle, Action action) {
    // Held while the action runs, so the window cannot vanish under it. Callers send messages only
    // after this returns.
    const auto lock = lockMachine();
    Window* window = findWindow(handle);
    if (window) action(*window);
    return window != nullptr;
}

int copyText(HWND handle, std::string Window::*text, char* buffer, int capacity) {
    int length = 0;
    // With a capacity of 4, "OpenGL" becomes "Ope" and the result is 3. An unknown window gives an
    // empty string. The capacity must be at least 1, since the terminator is written in either
    // case.
    withWindow(handle, [&](Window& window) { length = (window.*text).copy(buffer, capacity - 1); });
    buffer[length] = '\0';
    return length;
}

}  // namespace

namespace sarne::host {

HWND createWindow(int x, int y, int width, int height, const std::string& className, const std::string& title) {
    const auto lock = lockMachine();
    gWindows.push_front({newHandle<HWND>(), {x, y, x + width, y + height}, className, title});
    return gWindows.front().handle;
}

int installedHooks() { return gHooks.size(); }

// The pointer outlives the lock taken here. A caller that other threads could disturb has to hold
// the machine lock itself.
Window* findWindow(HWND handle) {
    const auto lock = lockMachine();
    const auto found = position(handle);
    return found != gWindows.end() ? &*found : nullptr;
}

std::vector<RECT> visibleRegion(HWND handle) {
    const auto lock = lockMachine();
    const auto window = position(handle);
    if (window == gWindows.end()) return {};
    std::vector region{intersection(window->area, screenRect())};
    // Only windows nearer the front of the list can cover this one, so the walk stops on reaching
    // it.
    for (auto above = gWindows.begin(); above != window; ++above) region = subtract(region, above->area);
    std::erase_if(region, isEmpty);
    return region;
}

void broadcastMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The temporary lock lasts until the copy is made and is gone before the first message, so
    // hooks may create or destroy windows during the loop.
    const std::list<Window> windows = (lockMachine(), gWindows);
    for (const Window& window : windows) SendMessageA(window.handle, message, wParam, lParam);
}

RECT intersection(const RECT& a, const RECT& b) {
    // Rectangles that do not meet give an inverted result, which isEmpty recognises: {0, 0, 10,
    // 10} and {20, 0, 30, 10} give {20, 0, 10, 10}.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace sarne::host

HHOOK WINAPI SetWindowsHookExA(int kind, HOOKPROC procedure, HINSTANCE, DWORD thread) {
    const auto lock = lockMachine();
    if (kind != WH_CALLWNDPROC) misuse("hook kind %d", kind);
    if (injectedFault("SetWindowsHookExA")) return nullptr;
    return gHooks.emplace(newHandle<HHOOK>(), Hook{procedure, thread}).first->first;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
    const auto lock = lockMachine();
    // An injected fault leaves the hook installed. An unknown handle erases nothing and so returns
    // FALSE.
    return !injectedFault("UnhookWindowsHookEx") && gHooks.erase(hook);
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    const HOOKPROC next = nextHook(hook);
    return next ? next(code, wParam, lParam) : 0;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWPSTRUCT record{lParam, wParam, message, window};
    // The greatest possible handle is above every real one, so the search begins at the newest
    // hook. The record lives on this stack frame, and hooks may use it only during the call.
    return CallNextHookEx(reinterpret_cast<HHOOK>(UINTPTR_MAX), HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&record));
}

BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
    // The new area is in place before the message goes out, so a hook that asks for the geometry
    // gets the new one.
    if (!withWindow(handle, [&](Window& window) { window.area = {x, y, x + width, y + height}; })) return FALSE;
    SendMessageA(handle, WM_WINDOWPOSCHANGED, 0, 0);
    return TRUE;
}

BOOL WINAPI BringWindowToTop(HWND handle) {
    // Splicing relinks the node without copying the window, so pointers to it stay valid.
    if (!withWindow(handle, [&](Window&) { gWindows.splice(gWindows.begin(), gWindows, position(handle)); })) {
        return FALSE;
    }
    SendMessageA(handle, WM_WINDOWPOSCHANGED, 0, 0);
    return TRUE;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    if (!findWindow(handle)) return FALSE;
    SendMessageA(handle, WM_DESTROY, 0, 0);
    // Looked up again, because a hook may have destroyed the window while handling WM_DESTROY. In
    // that case this returns FALSE.
    return withWindow(handle, [&](Window&) { gWindows.erase(position(handle)); });
}

BOOL WINAPI GetClientRect(HWND handle, RECT* rect) {
    return withWindow(handle, [&](const Window& window) {
        *rect = {0, 0, window.area.right - window.area.left, window.area.bottom - window.area.top};
    });
}

BOOL WINAPI ClientToScreen(HWND handle, POINT* point) {
    return withWindow(handle, [&](const Window& window) {
        point->x += window.area.left;
        point->y += window.area.top;
    });
}

int WINAPI GetClassNameA(HWND window, char* buffer, int capacity) {
    return copyText(window, &Window::className, buffer, capacity);
}

int WINAPI GetWindowTextA(HWND window, char* buffer, int capacity) {
    return copyText(window, &Window::title, buffer, capacity);
}

int wsprintfA(char* buffer, const char* format, ...) {
    constexpr size_t kLongestResult = 1024;
    va_list arguments;
    va_start(arguments, format);
    // The limit is fixed and knows nothing of the buffer's real size, so the caller must provide
    // room for the result and its terminator.
    const int length = std::vsnprintf(buffer, kLongestResult, format, arguments);
    va_end(arguments);
    return length;
}
