// The part of the Win32 interface that the stand-in machine provides: what the driver imports, and the few calls with
// which an application opens a window and makes a GL context. The DLL is compiled against the platform's own header
// and then runs on these, so every layout and value here has to be the real one.
#pragma once

#include <cstddef>
#include <cstdint>

// With stdcall the called function pops its own arguments. A declaration whose parameters take a
// different number of bytes than the definition's would leave the caller's stack pointer wrong
// after the call.
#define WINAPI __attribute__((stdcall))
#define APIENTRY WINAPI
#define CALLBACK WINAPI

using BYTE = unsigned char;
using WORD = unsigned short;
using DWORD = unsigned long;
using UINT = unsigned int;
using LONG = long;
using ULONG = unsigned long;
using BOOL = int;
using SIZE_T = unsigned long;
using WPARAM = unsigned int;
using LPARAM = long;
using LRESULT = long;
using HRESULT = long;
using COLORREF = DWORD;
using FARPROC = int(WINAPI*)();
using PROC = FARPROC;

using HANDLE = void*;
using HGLOBAL = void*;
using HGDIOBJ = void*;
using HINSTANCE = struct HINSTANCE__*;
using HMODULE = HINSTANCE;
using HWND = struct HWND__*;
using HDC = struct HDC__*;
using HGLRC = struct HGLRC__*;
using HHOOK = struct HHOOK__*;
using HKEY = struct HKEY__*;
using HBITMAP = struct HBITMAP__*;

#define FALSE 0
#define TRUE 1
#define LOWORD(value) (static_cast<WORD>(value))
// The cast to DWORD comes before the shift so that a negative LONG brings in zeros, not sign bits.
// For 0x02580320, HIWORD gives 0x0258 (600) and LOWORD gives 0x0320 (800).
#define HIWORD(value) (static_cast<WORD>(static_cast<DWORD>(value) >> 16))
// The top bit of an HRESULT marks failure, so 0x80004005 is negative and fails, while a result of
// 1 still counts as success.
#define FAILED(result) (static_cast<HRESULT>(result) < 0)

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DLL_INIT_FAILED 1114L
#define ERROR_INVALID_PIXEL_FORMAT 2000L

struct POINT {
    LONG x, y;
};

struct RECT {
    LONG left, top, right, bottom;
};

struct GUID {
    DWORD Data1;
    WORD Data2, Data3;
    BYTE Data4[8];
};
using IID = GUID;

// Kernel

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
// TlsAlloc reports failure with this value because 0 is a valid index.
#define TLS_OUT_OF_INDEXES (static_cast<DWORD>(0xFFFFFFFF))
#define TLS_MINIMUM_AVAILABLE 64
#define GMEM_ZEROINIT 0x40
#define PAGE_READWRITE 0x04
#define PAGE_EXECUTE_READWRITE 0x40
#define GENERIC_WRITE 0x40000000L
#define CREATE_ALWAYS 2
#define FILE_ATTRIBUTE_NORMAL 0x80
// CreateFileA fails with this value and not with null, so a null check does not catch the failure.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(-1))

// The caller stores the size of the structure in the first field before calling GetVersionExA. It
// is 148 bytes: five DWORDs and 128 characters.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformId;
    char szCSDVersion[128];
};

// Callers reserve this storage themselves, so it must keep the platform's 24 bytes (six 32-bit
// pointers). Whatever implements the four calls on it has no more room than that.
struct CRITICAL_SECTION {
    void* opaque[6];
};

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
};

extern "C" {
BOOL WINAPI GetVersionExA(OSVERSIONINFOA* info);
DWORD WINAPI GetCurrentThreadId();
// The last error belongs to the calling thread. Read it right after the failing call, since a
// later call may replace it.
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);
DWORD WINAPI TlsAlloc();
BOOL WINAPI TlsFree(DWORD index);
BOOL WINAPI TlsSetValue(DWORD index, void* value);
void WINAPI InitializeCriticalSection(CRITICAL_SECTION* section);
void WINAPI DeleteCriticalSection(CRITICAL_SECTION* section);
void WINAPI EnterCriticalSection(CRITICAL_SECTION* section);
void WINAPI LeaveCriticalSection(CRITICAL_SECTION* section);
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
// Success is a null result; a failed call hands the block back.
HGLOBAL WINAPI GlobalFree(HGLOBAL block);
SIZE_T WINAPI GlobalSize(HGLOBAL block);
// Protection changes for every page that the range touches, and `oldProtection` must point to a
// real DWORD even if the caller does not need it.
BOOL WINAPI VirtualProtect(void* address, SIZE_T bytes, DWORD protection, DWORD* oldProtection);
HMODULE WINAPI LoadLibraryA(const char* name);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, const char* name);
HANDLE WINAPI CreateFileA(const char* name, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                          DWORD disposition, DWORD attributes, HANDLE pattern);
BOOL WINAPI WriteFile(HANDLE file, const void* data, DWORD bytes, DWORD* written, void* overlapped);
void WINAPI OutputDebugStringA(const char* text);
int WINAPI lstrcmpiA(const char* a, const char* b);

// Windows 9x exports these three by ordinal only (93, 97, 98), and no header of the platform declares them.
void WINAPI GetWin16Lock(void** cell);
// The argument is the lock pointer that GetWin16Lock stored through `cell`, not the address of the
// cell. Each enter needs a matching leave.
void WINAPI EnterSystemLock(void* lock);
void WINAPI LeaveSystemLock(void* lock);
}

// Registry

#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(0x80000002))
#define REG_DWORD 4

extern "C" {
// Registry calls return their error code directly, with ERROR_SUCCESS (0) for success, so testing
// the result as a BOOL reads it backwards.
LONG WINAPI RegOpenKeyA(HKEY parent, const char* path, HKEY* key);
// `bytes` works both ways: it holds the capacity of `data` on entry and the size of the value on
// return, so it has to be set again before each query.
LONG WINAPI RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* bytes);
LONG WINAPI RegCloseKey(HKEY key);
}

// Window manager

#define WH_CALLWNDPROC 4
// A hook procedure acts on a message only for this code and passes negative codes straight on to
// CallNextHookEx.
#define HC_ACTION 0
#define WM_DESTROY 0x0002
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_POWERBROADCAST 0x0218
#define WM_PALETTECHANGED 0x0311

// The fields run in the reverse order of a window procedure's parameters. A WH_CALLWNDPROC hook
// receives a pointer to this structure in its own `lParam`.
struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

using HOOKPROC = LRESULT(CALLBACK*)(int code, WPARAM wParam, LPARAM lParam);

extern "C" {
HHOOK WINAPI SetWindowsHookExA(int kind, HOOKPROC procedure, HINSTANCE module, DWORD thread);
BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Returns only after the window procedure has handled the message, and passes on its result.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI BringWindowToTop(HWND window);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI GetClientRect(HWND window, RECT* rect);
// Converts the point in place, so the client coordinates are overwritten.
BOOL WINAPI ClientToScreen(HWND window, POINT* point);
int WINAPI GetClassNameA(HWND window, char* buffer, int capacity);
int WINAPI GetWindowTextA(HWND window, char* buffer, int capacity);
HDC WINAPI GetDC(HWND window);
// Gives back a DC from GetDC; one from CreateCompatibleDC goes to DeleteDC instead.
int WINAPI ReleaseDC(HWND window, HDC dc);
HWND WINAPI WindowFromDC(HDC dc);
// The variable argument list rules out stdcall, since only the caller knows how much it pushed.
// That is why WINAPI is absent here.
int wsprintfA(char* buffer, const char* format, ...);
}

// Graphics device interface

#define OBJ_DC 3
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10
#define BI_RGB 0L
// Three DWORD masks for red, green and blue then stand where the colour table would begin.
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define RDH_RECTANGLES 1

#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0
#define PFD_DOUBLEBUFFER 0x001
#define PFD_STEREO 0x002
#define PFD_DRAW_TO_WINDOW 0x004
#define PFD_DRAW_TO_BITMAP 0x008
#define PFD_SUPPORT_GDI 0x010
#define PFD_SUPPORT_OPENGL 0x020
#define PFD_NEED_PALETTE 0x080
#define PFD_NEED_SYSTEM_PALETTE 0x100
#define WGL_SWAP_MAIN_PLANE 0x1

using PIXELFORMATDESCRIPTOR = struct tagPIXELFORMATDESCRIPTOR;
// The layout takes 40 bytes: 8 for the size, version and flags, 20 single-byte fields and three
// DWORDs.
struct tagPIXELFORMATDESCRIPTOR {
    WORD nSize, nVersion;
    DWORD dwFlags;
    BYTE iPixelType, cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits, cStencilBits, cAuxBuffers, iLayerType, bReserved;
    DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};

// Matches PIXELFORMATDESCRIPTOR up to `cAuxBuffers`; after that the plane number replaces the
// layer type, and one colour replaces the three masks, for 32 bytes in all.
struct LAYERPLANEDESCRIPTOR {
    WORD nSize, nVersion;
    DWORD dwFlags;
    BYTE iPixelType, cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits, cStencilBits, cAuxBuffers, iLayerPlane, bReserved;
    COLORREF crTransparent;
};

struct RGNDATAHEADER {
    DWORD dwSize, iType, nCount, nRgnSize;
    RECT rcBound;
};

using RGNDATA = struct _RGNDATA;
// `Buffer` is only the start of the rectangles, `nCount` of them, so the block is allocated larger
// than the type. Three rectangles need 32 + 3 * 16 = 80 bytes.
struct _RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};

// `bmWidthBytes` is the distance between rows including padding, so it can exceed the width times
// the pixel size.
struct BITMAP {
    LONG bmType, bmWidth, bmHeight, bmWidthBytes;
    WORD bmPlanes, bmBitsPixel;
    void* bmBits;
};

// A positive `biHeight` means that rows run bottom-up, a negative one top-down. Code that needs
// the row count has to take the absolute value.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth, biHeight;
    WORD biPlanes, biBitCount;
    DWORD biCompression, biSizeImage;
    LONG biXPelsPerMeter, biYPelsPerMeter;
    DWORD biClrUsed, biClrImportant;
};

// Blue comes first in memory, whereas a COLORREF keeps red in its lowest byte, so the two cannot
// be copied into each other unchanged.
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

// The single entry stands for a table of variable length. Code that reads or writes three masks or
// a full palette must supply a larger buffer.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// GetObjectA tells a DIB section from a plain bitmap by how much it can fill in: 84 bytes here
// against the 24 of BITMAP alone.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

extern "C" {
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
// The pixels returned through `bits` belong to the bitmap, and the pointer dies with it in
// DeleteObject.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Returns the object that was selected before. The caller keeps it and selects it again before
// deleting its own bitmap.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
BOOL WINAPI DeleteObject(HGDIOBJ object);
DWORD WINAPI GetObjectType(HGDIOBJ object);
int WINAPI GetObjectA(HGDIOBJ object, int bytes, void* description);
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT first, UINT rows, void* bits, BITMAPINFO* info, UINT usage);
int WINAPI ExtEscape(HDC dc, int escape, int inputBytes, const char* input, int outputBytes, char* output);

// These go to the OpenGL loader.
int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted);
// Formats count from 1, and a result of 0 means failure, which is how a search through the formats
// finds its end.
int WINAPI DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor);
int WINAPI GetPixelFormat(HDC dc);
BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI SwapBuffers(HDC dc);
HGLRC WINAPI wglCreateContext(HDC dc);
HGLRC WINAPI wglCreateLayerContext(HDC dc, int layer);
BOOL WINAPI wglDeleteContext(HGLRC context);
// A null context releases the thread's current one.
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context);
HGLRC WINAPI wglGetCurrentContext();
HDC WINAPI wglGetCurrentDC();
BOOL WINAPI wglCopyContext(HGLRC source, HGLRC destination, UINT mask);
BOOL WINAPI wglShareLists(HGLRC giver, HGLRC taker);
BOOL WINAPI wglSwapLayerBuffers(HDC dc, UINT planes);
PROC WINAPI wglGetProcAddress(const char* name);
}
