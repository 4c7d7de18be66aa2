// Writers of vertices into the engine's vertex port, one set for each layout.
//
// They only write registers: the caller has checked the engine, charged the budget and sent the command word.
#pragma once

#include <array>

#include "base.h"
#include "chip/register_access.h"

namespace sarne {

struct GlVertex;

// `hw.vertexLayout`: what a vertex carries besides x and y.
enum : uint32_t {
    kLayoutTexQ = 0x01,  // q, s and t
    kLayoutTex = 0x02,   // s and t
    kLayoutDepth = 0x04,
    kLayoutFog = 0x08,
    kLayoutColor = 0x10,
    kLayoutCount = 0x20,
};

using GlHwTriangleEmitter = void(FASTCALL*)(GlContext* ctx, const GlVertex* a, const GlVertex* b, const GlVertex* c);
using GlHwVertexEmitter = void(FASTCALL*)(GlContext* ctx, const GlVertex* v);
using GlHwDummyTriangleEmitter = void (*)(GlHwRegisters* regs);

// By layout.
extern const std::array<int32_t, kLayoutCount> gHwVertexDwords;
extern const std::array<GlHwTriangleEmitter, kLayoutCount> gHwTriangleEmitters;
extern const std::array<GlHwVertexEmitter, kLayoutCount> gHwVertexEmitters;
extern const std::array<GlHwDummyTriangleEmitter, kLayoutCount> gHwDummyTriangleEmitters;

}  // namespace sarne
