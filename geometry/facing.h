// Which way a projected triangle winds.
#pragma once

#include "vertex.h"

namespace sarne {

// Twice the signed area in window coordinates; positive when it winds from the x axis towards the y axis.
inline float windowArea(const GlVertex* a, const GlVertex* b, const GlVertex* c) {
    return (a->window.x - c->window.x) * (b->window.y - c->window.y) -
           (a->window.y - c->window.y) * (b->window.x - c->window.x);
}

}  // namespace sarne
