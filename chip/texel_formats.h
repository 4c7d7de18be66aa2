// The four layouts in which the chip reads texels, and which of them each storage format is converted to.
#pragma once

#include "chip/texture_manager.h"

namespace sarne {

struct GlHwTexelFormat {
    GlHwTexelConverter convert;
    uint32_t chipCode;

    // DirectDraw's description of the layout, as a surface outside local video memory would need it.
    struct {
        uint32_t size, flags, fourCharacterCode, bits;
        uint32_t redMask, greenMask, blueMask, alphaMask;
    } pixelFormat;
};

// Null for a storage format that the chip cannot sample.
const GlHwTexelFormat* __hwLookupTexelFormat(TexStorageId id);

}  // namespace sarne
