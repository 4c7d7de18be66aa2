#pragma once

#include <windows.h>

// Gives the window a GL context, draws one frame with the caption (in capitals) and swaps. False on any GL error.
bool showScene(HWND window, const char* caption);
