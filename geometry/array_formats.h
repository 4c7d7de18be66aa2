// The element types and sizes that each client array accepts. Every one has its own pair of fetchers, which the pointer
// commands choose once, so that drawing tests neither type nor size.
#pragma once

#include <span>

#include "vertex_arrays.h"

namespace sarne {

struct ElementFormat {
    GLint size;
    GLenum type;
    int32_t bytes;
    GlIssueElementProc fetch;
    GlFetchElementProc fetchAlt;
};

// Ordered by size; every size from the first to the last has the same types.
std::span<const ElementFormat> elementFormats(ArrayIndex index);

}  // namespace sarne
