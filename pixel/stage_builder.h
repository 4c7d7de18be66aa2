// Chooses, once for each command, the stages that every row of a transfer passes through.
#pragma once

#include "pixel/pixel_span.h"

namespace sarne {

enum class PixelOperation {
    kDraw,            // from client memory to the frame buffer
    kRead,            // from the frame buffer to client memory
    kCopy,            // within the frame buffer
    kBufferToMemory,  // into a texture or a palette
    kMemoryToMemory,
};

struct GlPixelPathRequest {
    PixelOperation operation;
    bool applyTransfer = true;

    bool fromMemory() const {
        return operation == PixelOperation::kDraw || operation == PixelOperation::kMemoryToMemory;
    }

    // Only these operations are zoomed.
    bool intoFrameBuffer() const { return operation == PixelOperation::kDraw || operation == PixelOperation::kCopy; }
};

// Fills the span's stages, and its reader and renderer where the frame buffer is the source or the destination.
// Counts the components of a packed type into its side. False, after GL_OUT_OF_MEMORY, when a table is not to be had.
bool __glChoosePixelSpanModifiers(GlContext* ctx, GlPixelSpan* span, const GlPixelPathRequest& request);

}  // namespace sarne
