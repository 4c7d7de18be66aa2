// The loops that all span and line stages are made of: over a list of stages, and over the pixels under the mask.
#pragma once

#include <algorithm>

#include "context.h"

namespace sarne {

// The template argument that tells a stage's two forms apart.
constexpr bool kPrimary = false;
constexpr bool kMasked = true;

inline int maskWordCount(const GlSpanState& span) {
    return (span.length + kPixelsPerMaskWord - 1) / kPixelsPerMaskWord;
}

// Calls action(i) for each pixel i, or each live one, and steps the walkers after every pixel, live or not.
template <bool masked, class Action, class... Walkers>
[[gnu::always_inline]] inline void forEachPixel(const GlSpanState& span, Action action, Walkers&... walkers) {
    const int length = span.length;
    uint32_t live = 0;
    for (int i = 0; i < length; ++i, live <<= 1) {
        if (masked && i % kPixelsPerMaskWord == 0) live = span.mask[i / kPixelsPerMaskWord];
        if (!masked || (live & kFirstPixelBit)) action(i);
        (walkers.step(), ...);
    }
}

// The same with a test: rejects the pixels for which passes(i) is false, and returns what a stage of that form must.
template <bool masked, class Test, class... Walkers>
[[gnu::always_inline]] inline bool testPixels(GlSpanState& span, Test passes, Walkers&... walkers) {
    const int length = span.length;
    uint32_t* word = span.mask;
    uint32_t anyLive = 0, anyRejected = 0;
    for (int i = 0; i < length; ++word) {
        const int count = std::min(length - i, kPixelsPerMaskWord);
        const uint32_t group = ~0u << (kPixelsPerMaskWord - count);
        uint32_t live = masked ? *word & group : group;
        for (uint32_t bit = kFirstPixelBit; bit & group; bit >>= 1, ++i) {
            if ((!masked || (live & bit)) && !passes(i)) live &= ~bit;
            (walkers.step(), ...);
        }
        *word = live;
        anyLive |= live;
        anyRejected |= live ^ group;
    }
    if (masked) return !anyLive;
    span.allRejected = !anyLive;
    return anyRejected;
}

// How many of the pixels have come through the stages so far. The mask is valid only for `Some`.
enum class Survivors { All, Some, None };

// Runs stages first .. end - 1: their primary forms until one rejects a pixel, then the masked ones while any is left.
inline Survivors runStages(GlContext* ctx, const GlStageProc* primary, const GlStageProc* masked, int first, int end,
                           Survivors survivors) {
    int stage = first;
    if (survivors == Survivors::All) {
        ctx->span.allRejected = false;
        do {
            if (stage >= end) return Survivors::All;
        } while (!primary[stage++](ctx));
        if (ctx->span.allRejected) return Survivors::None;
    }
    while (stage < end) {
        if (masked[stage++](ctx)) return Survivors::None;
    }
    return Survivors::Some;
}

// A copy of the mask, for stages that run more than once over the same pixels.
class SavedMask {
public:
    explicit SavedMask(GlSpanState& span) : span_(span) { std::copy_n(span.mask, maskWordCount(span), words_); }
    void restore() const { std::copy_n(words_, maskWordCount(span_), span_.mask); }

private:
    GlSpanState& span_;
    uint32_t words_[kSpanMaskWords];
};

// Calls store() for the front and then the back buffer. Both get the same colours, even if storing changes them.
template <class Store>
void storeIntoBothBuffers(GlContext* ctx, Store store) {
    GlSpanState& span = ctx->span;
    std::copy_n(span.colors, span.length, span.fetchedColors);
    span.colorBuffer = &ctx->frontBuffer;
    store();
    std::copy_n(span.fetchedColors, span.length, span.colors);
    span.colorBuffer = &ctx->backBuffer;
    store();
}

}  // namespace sarne
