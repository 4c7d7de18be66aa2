/*
 * Passes an application's GL, WGL and pixel format calls on to the driver. Each thread has a
 * pointer to a command table, and every core GL entry point jumps through it. wglMakeCurrent sets
 * that pointer together with the thread's context and DC, so the three have to change together.
 * Without a context the pointer leads to a table of do-nothing commands, never to null.
 */
#include "host/loader/loader.h"

#include <opengl.h>

#include <climits>
#include <cstdlib>

#include "host/system/faults.h"
#include "host/system/gdi.h"

using namespace sarne::host;

namespace {

// The slot being filled determines the template arguments, so each idle command has exactly the
// signature its caller expects. It returns zero or null where a result is due.
template <class Result, class... Args>
Result GLAPIENTRY ignore(Args...) {
    return Result();
}

#define X(name, kind, Result, parameters) ignore,
constexpr CommandTable kIdleTable { 0, SARNE_COMMANDS(X) };
#undef X

thread_local HGLRC tContext;
thread_local HDC tDc;
thread_local int tTableChanges;

// The driver patches single slots of its live table without a word, so the loader never leaves that table for the one
// reported here.
void WINAPI onTableChange(const CommandTable*) { ++tTableChanges; }

DWORD valueOf(HGLRC context) { return reinterpret_cast<DWORD>(context); }

// How badly an offered format suits a request: what is missing weighs far more than what is spare.
int mismatch(const PIXELFORMATDESCRIPTOR& wanted, const PIXELFORMATDESCRIPTOR& offered) {
    constexpr DWORD kRequired = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;
    constexpr int kMissingWeight = 100;
    if ((wanted.dwFlags & kRequired & ~offered.dwFlags) || wanted.iPixelType != offered.iPixelType) return INT_MAX;
    // A difference in double buffering costs 10000, as much as 100 missing bits. Otherwise,
    // wanting 24 colour bits and being offered 16 costs 800, while wanting 16 and being offered 24
    // costs only 8.
    int cost = (wanted.dwFlags ^ offered.dwFlags) & PFD_DOUBLEBUFFER ? kMissingWeight * kMissingWeight : 0;
    using Descriptor = PIXELFORMATDESCRIPTOR;
    for (const auto bits : {&Descriptor::cColorBits, &Descriptor::cDepthBits, &Descriptor::cStencilBits}) {
        const int spare = offered.*bits - wanted.*bits;
        cost += spare < 0 ? -spare * kMissingWeight : spare;
    }
    return cost;
}

}  // namespace

extern "C" {
// The entry points read this variable from assembly, by its unmangled name and with no chance to
// run an initializer. Hence the C linkage and `constinit`.
constinit thread_local const CommandTable* tSarneTable = &kIdleTable;
}

const CommandTable& sarne::host::currentTable() { return *tSarneTable; }
int sarne::host::tableChanges() { return tTableChanges; }

// An entry point jumps on through the thread's table and leaves the arguments to the driver.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define X(name, kind, Result, parameters)                                                                    \
    [[gnu::naked]] Result GLAPIENTRY gl##name parameters {                                                   \
        asm("movl %%gs:tSarneTable@ntpoff, %%eax\n\tjmp *%c0(%%eax)" : : "i"(offsetof(CommandTable, name))); \
    }
// Being naked, these functions leave the stack as the application set it up. The driver's command
// finds its arguments in place and returns straight to the application; only eax is overwritten.
SARNE_CORE_COMMANDS(X)
#undef X

int WINAPI DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
    // An injected fault looks like a format number past the end, so it also stops the search in
    // ChoosePixelFormat.
    return injectedFault("DescribePixelFormat") ? 0 : driver().DrvDescribePixelFormat(dc, format, bytes, descriptor);
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted) {
    int best = 0, leastMismatch = INT_MAX;
    PIXELFORMATDESCRIPTOR offered;
    for (int format = 1; DescribePixelFormat(dc, format, sizeof offered, &offered); ++format) {
        // The strict comparison keeps the first of equally good formats. An unusable one costs
        // INT_MAX and can never win, so the result stays 0 if nothing fits.
        if (const int cost = mismatch(*wanted, offered); cost < leastMismatch) {
            best = format;
            leastMismatch = cost;
        }
    }
    return best;
}

int WINAPI GetPixelFormat(HDC dc) {
    const int* format = pixelFormatOf(dc);
    return format ? *format : 0;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    int* recorded = pixelFormatOf(dc);
    // The format is recorded only after the driver accepts it, so GetPixelFormat never reports a
    // refused one.
    if (!recorded || !driver().DrvSetPixelFormat(dc, format)) return FALSE;
    *recorded = format;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) { return driver().DrvSwapBuffers(dc); }
BOOL WINAPI wglSwapLayerBuffers(HDC dc, UINT planes) { return driver().DrvSwapLayerBuffers(dc, planes); }

HGLRC WINAPI wglCreateContext(HDC dc) { return reinterpret_cast<HGLRC>(driver().DrvCreateContext(dc)); }

HGLRC WINAPI wglCreateLayerContext(HDC dc, int layer) {
    return reinterpret_cast<HGLRC>(driver().DrvCreateLayerContext(dc, layer));
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    // A context that is current on this thread is released first, so the thread's table does not
    // outlive it.
    if (context && context == tContext && !wglMakeCurrent(nullptr, nullptr)) return FALSE;
    return driver().DrvDeleteContext(valueOf(context));
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    // If the driver refuses the release, the old context, DC and table all stay in force.
    if (tContext && !driver().DrvReleaseContext(valueOf(tContext))) return FALSE;
    const CommandTable* table = context ? driver().DrvSetContext(dc, valueOf(context), onTableChange) : nullptr;
    // The old context is already released here, so a failed set leaves the thread with none.
    tSarneTable = table ? table : &kIdleTable;
    tContext = table ? context : nullptr;
    tDc = table ? dc : nullptr;
    return table || !context;
}

HGLRC WINAPI wglGetCurrentContext() { return tContext; }
HDC WINAPI wglGetCurrentDC() { return tDc; }

BOOL WINAPI wglCopyContext(HGLRC source, HGLRC destination, UINT mask) {
    return driver().DrvCopyContext(valueOf(source), valueOf(destination), mask);
}

BOOL WINAPI wglShareLists(HGLRC giver, HGLRC taker) { return driver().DrvShareLists(valueOf(giver), valueOf(taker)); }

PROC WINAPI wglGetProcAddress(const char* name) { return driver().DrvGetProcAddress(name); }
