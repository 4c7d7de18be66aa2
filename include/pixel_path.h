// What the pixel paths derive from the pixel transfer state: which classes of value need transfer work, and the
// tables that do that work for unsigned bytes with one look-up.
#pragma once

#include "base.h"

namespace sarne {

constexpr int kByteValues = 256;

struct GlPixelPathState {
    bool colorTransfer, indexTransfer, depthTransfer, stencilTransfer;
    bool directDrawing;         // no fragment operation but dithering is in force; set by the pixel chooser
    GlColor missingComponents;  // the colour (0, 0, 0, 1) after transfer, for components that an image lacks

    // Every table has kByteValues entries in buffer units. These five apply no transfer.
    float *defaultRedTable, *defaultGreenTable, *defaultBlueTable, *defaultAlphaTable;
    float* defaultIndexTable;

    // The tables of the image being drawn: one of the sets above or below.
    const float* indexTable;
    const float *redTable, *greenTable, *blueTable, *alphaTable;

    // Allocated on first use and rebuilt on the first use after the transfer state changed.
    bool colorTablesBuilt;
    float *transferRedTable, *transferGreenTable, *transferBlueTable, *transferAlphaTable;
    bool indexTableBuilt;
    float* transferIndexTable;
    bool indexToRgbaBuilt;
    float *indexToRedTable, *indexToGreenTable, *indexToBlueTable, *indexToAlphaTable;
};

}  // namespace sarne
