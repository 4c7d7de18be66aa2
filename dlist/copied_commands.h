// The recorded commands that copy images and control points, since a replay never reads the application's memory.
#pragma once

#include "dispatch_table.h"

// clang-format off
#define SARNE_COPIED_COMMANDS(X) \
    X(Bitmap) X(PolygonStipple) X(DrawPixels) X(TexImage1D) X(TexImage2D) X(TexSubImage1D) X(TexSubImage2D) \
    X(ColorTableEXT) X(ColorSubTableEXT) X(Map1d) X(Map2d)
// clang-format on

namespace sarne {

#define X(name)                          \
    decltype(gl##name) __glRecord##name; \
    const uint8_t* __glReplay##name(const uint8_t* args);
SARNE_COPIED_COMMANDS(X)
#undef X

// These are replayed as their double forms are.
decltype(glMap1f) __glRecordMap1f;
decltype(glMap2f) __glRecordMap2f;

}  // namespace sarne
