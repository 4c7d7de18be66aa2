// The texture unit: perspective division, level of detail, filtering, and the combination with the pixel's colour.
#pragma once

#include "host/chip/primitives.h"

namespace sarne::host::chip {

class TextureUnit {
public:
    TextureUnit(const State& state, Memory& memory, const Planes& planes)
        : state_(state), memory_(memory), planes_(planes), format_(state[kTextureFormat]) {}

    Color apply(const Color& color, double planeX, double planeY);

private:
    double levelOfDetail(double u, double v, double perQ) const;
    Color sample(double u, double v, double detail);
    Color sampleLevel(int level, double u, double v, bool linear);
    Color texel(int level, int column, int row);

    const State& state_;
    Memory& memory_;
    const Planes& planes_;
    const uint32_t format_;
};

}  // namespace sarne::host::chip
