// The data that follows a command: how many words it has, and what they say.
#pragma once

#include <cstdint>
#include <span>

#include "host/chip/primitives.h"

namespace sarne::host::chip {

size_t vertexLength(uint32_t format);
size_t lineLength(uint32_t format);
size_t setUpLength(uint32_t format, uint32_t command);

Vertex decodeVertex(const State& state, std::span<const uint32_t> words);
Line decodeLine(const State& state, std::span<const uint32_t> words);
// A packet without a long edge keeps the edge and the planes that `part` holds.
void decodeSetUp(const State& state, std::span<const uint32_t> words, Trapezoid& part);

}  // namespace sarne::host::chip
