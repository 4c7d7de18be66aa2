// The evaluator maps: nine of one parameter and nine of two, indexed by target minus the first target of the kind.
#pragma once

#include "base.h"

namespace sarne {

// Also the bit numbers of `map1Enables` and `map2Enables`.
enum MapIndex : int32_t {
    kMapColor4,
    kMapIndex,
    kMapNormal,
    kMapTexCoord1,
    kMapTexCoord2,
    kMapTexCoord3,
    kMapTexCoord4,
    kMapVertex3,
    kMapVertex4,
    kMapCount,
};

struct GlMap1 {
    int32_t components;
    int32_t order;
    float u1, u2;
};

struct GlMap2 {
    int32_t components;
    int32_t uorder, vorder;
    float u1, u2, v1, v2;
};

struct GlEvaluators {
    GlMap1 map1[kMapCount];
    GlMap2 map2[kMapCount];
    float* points1[kMapCount];  // [order][components]
    float* points2[kMapCount];  // [uorder][vorder][components]
};

}  // namespace sarne
