// What the row runners share: the buffers between the stages, and the walk along the stage list.
#pragma once

#include <utility>

#include "core/command.h"
#include "pixel/pixel_span.h"

namespace sarne {

constexpr int32_t kStackRowPixels = 2048;

// Rows of the widest intermediate pixel, and the zoom runs. They lie on the stack unless the window is wider than that
// has room for; then a failed allocation raises GL_OUT_OF_MEMORY and the object tests false.
template <int rowCount>
class RowBuffers {
public:
    RowBuffers(GlContext* ctx, int32_t pixels) : ctx_(ctx), pixels_(pixels), block_(stack_) {
        if (pixels <= kStackRowPixels) return;
        block_ = static_cast<uint8_t*>(ctx->allocators.calloc(ctx, pixels, kBytesPerPixel));
        if (!block_) __glSetError(GL_OUT_OF_MEMORY);
    }
    ~RowBuffers() {
        if (block_ != stack_) ctx_->allocators.free(ctx_, block_);
    }
    RowBuffers(const RowBuffers&) = delete;

    explicit operator bool() const { return block_ != nullptr; }
    void* row(int index) const { return block_ + index * pixels_ * sizeof(GlColor); }
    int32_t* runs() const { return static_cast<int32_t*>(row(rowCount)); }

private:
    static constexpr size_t kBytesPerPixel = rowCount * sizeof(GlColor) + sizeof(int32_t);

    alignas(GlColor) uint8_t stack_[kStackRowPixels * kBytesPerPixel];
    GlContext* ctx_;
    int32_t pixels_;
    uint8_t* block_;
};

// The runners are compiled for the short lists, which most transfers have, and once for a list of any length.
constexpr int kAnyStageCount = -1;
using GlRowRunner = void (*)(GlContext* ctx, GlPixelSpan* span);

inline GlRowRunner runnerFor(const GlPixelSpan* span, GlRowRunner none, GlRowRunner one, GlRowRunner two,
                             GlRowRunner any) {
    switch (span->stageCount) {
    case 0: return none;
    case 1: return one;
    case 2: return two;
    default: return any;
    }
}

// Passes a row through the stages, which write to `next` and `other` in turn, and the last to `last` if that is given.
// Returns where the result is.
template <int stageCount>
const void* runStages(GlContext* ctx, const GlPixelSpan* span, const void* row, void* next, void* other,
                      void* last = nullptr) {
    const int32_t count = stageCount == kAnyStageCount ? span->stageCount : stageCount;
    for (int32_t i = 0; i < count; ++i) {
        void* out = last && i == count - 1 ? last : next;
        span->stages[i](ctx, span, row, out);
        row = out;
        std::swap(next, other);
    }
    return row;
}

}  // namespace sarne
