// glPixelMap. A map always has at least one entry, so the transfer stages never test for an empty one.
#include <bit>

#include "core/color_convert.h"
#include "core/command.h"
#include "pixel/pixel_state.h"

namespace sarne {
namespace {

// Gives the map `size` entries of 0, or leaves it as it is.
bool reallocateMap(GlContext* ctx, GlPixelMap& map, int32_t size) {
    // Allocates before freeing, so a failure leaves the old map usable. Zeroed memory reads as 0
    // both as float and as integer, and the entries of both kinds have the same size.
    void* values = ctx->allocators.calloc(ctx, size, sizeof(float));
    if (!values) return false;
    ctx->allocators.free(ctx, map.values);
    map.values = values;
    map.size = size;
    return true;
}

int32_t toIndexEntry(GLfloat value) { return roundHalfAway(value); }
int32_t toIndexEntry(GLuint value) { return static_cast<int32_t>(value); }
int32_t toIndexEntry(GLushort value) { return value; }

template <class T>
void loadPixelMap(GLenum name, GLsizei size, const T* values) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!inRange(name, GL_PIXEL_MAP_I_TO_I, GL_PIXEL_MAP_A_TO_A)) return __glSetError(GL_INVALID_ENUM);
    // Relies on the order of the GL constants: the first two maps give indices, the first six are
    // looked up by index.
    const bool fromIndex = name <= GL_PIXEL_MAP_I_TO_A, toIndex = name <= GL_PIXEL_MAP_S_TO_S;
    // Maps looked up by index need a power of two. As 0 is none, it is refused for them, and an
    // empty table gets through for the colour-to-colour maps alone.
    if (size < 0 || size > ctx->limits.maxPixelMapTable || (fromIndex && !std::has_single_bit<uint32_t>(size))) {
        return __glSetError(GL_INVALID_VALUE);
    }

    GlPixelMap& map = ctx->state.pixel.maps[name - GL_PIXEL_MAP_I_TO_I];
    // Size 0 falls back to a single entry of 0, and the loop below then has nothing to copy.
    if (!(size == 0 ? __glResetPixelMap(ctx, name) : reallocateMap(ctx, map, size))) {
        return __glSetError(GL_OUT_OF_MEMORY);
    }
    for (int32_t i = 0; i < size; ++i) {
        if (toIndex) {
            map.integers()[i] = toIndexEntry(values[i]);
        } else {
            // Colour entries are clamped here, once, to the range from 0 to 1.
            map.floats()[i] = clampFromZero(componentToFloat(values[i]), 1.0f);
        }
    }
    markDirty(ctx, kDirtyPixel);
}

}  // namespace

bool __glResetPixelMap(GlContext* ctx, GLenum map) {
    return reallocateMap(ctx, ctx->state.pixel.maps[map - GL_PIXEL_MAP_I_TO_I], 1);
}

void GLAPIENTRY glPixelMapfv(GLenum map, GLsizei mapsize, const GLfloat* values) { loadPixelMap(map, mapsize, values); }

void GLAPIENTRY glPixelMapuiv(GLenum map, GLsizei mapsize, const GLuint* values) { loadPixelMap(map, mapsize, values); }

void GLAPIENTRY glPixelMapusv(GLenum map, GLsizei mapsize, const GLushort* values) {
    loadPixelMap(map, mapsize, values);
}

}  // namespace sarne
