// The recorded commands that copy the application's data in a way of their own, since a replay never reads its memory.
#pragma once

#include "dispatch_table.h"

// Images are unpacked under the pixel-store state of the moment.
#define SARNE_IMAGE_COMMANDS(X) \
    X(Bitmap)                   \
    X(PolygonStipple)           \
    X(DrawPixels) X(TexImage1D) X(TexImage2D) X(TexSubImage1D) X(TexSubImage2D) X(ColorTableEXT) X(ColorSubTableEXT)

// Control points lose their strides and become floats, so the double forms' replay serves the float forms too.
#define SARNE_ARRAY_COMMANDS(X) X(ClipPlane) X(PrioritizeTextures) X(Map1d) X(Map2d)

namespace sarne {

#define X(name)                          \
    decltype(gl##name) __glRecord##name; \
    const uint8_t* __glReplay##name(const uint8_t* args);
SARNE_IMAGE_COMMANDS(X)
SARNE_ARRAY_COMMANDS(X)
#undef X

decltype(glMap1f) __glRecordMap1f;
decltype(glMap2f) __glRecordMap2f;

}  // namespace sarne
