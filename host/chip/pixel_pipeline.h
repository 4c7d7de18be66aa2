// What happens to each covered pixel: texture, fog, alpha test, depth test, blend, dither, raster operation, mask.
#pragma once

#include "host/chip/primitives.h"
#include "host/chip/texture_unit.h"

namespace sarne::host::chip {

// Serves one primitive.
class PixelPipeline {
public:
    PixelPipeline(const State& state, Memory& memory, const Planes& planes);

    // Draws the pixel (x, y) with the planes' values at (planeX, planeY).
    void draw(int x, int y, double planeX, double planeY);

private:
    Color shade(double planeX, double planeY);
    bool passesAlphaTest(const Color& color) const;
    uint32_t storedDepth(double depth) const;
    Color blend(const Color& source, const Color& target) const;
    uint32_t pack(const Color& color, int x, int y) const;
    void store(int x, int y, Color color);

    const State& state_;
    Memory& memory_;
    const Planes& planes_;
    const uint32_t mode_;
    const Surface target_;
    const Surface depth_;
    TextureUnit texture_;
};

}  // namespace sarne::host::chip
