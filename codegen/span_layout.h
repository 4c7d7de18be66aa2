// Where generated code finds the fields of the span record. Spanlets expect every field at its own offset. A loop with
// inline pixel code uses few of them and packs those together, in the order of first use; the set-up that feeds the
// loop goes through the same map.
#pragma once

#include "codegen/assembler.h"
#include "span.h"

namespace sarne {

void __glOgInitSpanLayout(GlOgSpanLayout* map);

// The offset to use for the field that GlSpan has at `field`. The first call decides it.
int32_t __glOgPlaceSpanField(GlOgSpanLayout* map, int32_t field, int32_t bytes);

void __glOgAlignSpanLayout(GlOgSpanLayout* map, int32_t alignment);

// The offsets of the members of one interpolation group.
template <class Iter>
struct GroupFields {
    explicit constexpr GroupFields(size_t group)
        : current(group + offsetof(Iter, current)),
          edge(group + offsetof(Iter, edge)),
          xStep(group + offsetof(Iter, xStep)),
          chunkStep(group + offsetof(Iter, chunkStep)),
          smallRowStep(group + offsetof(Iter, rowStep[0])),
          bigRowStep(group + offsetof(Iter, rowStep[1])) {}

    int32_t current, edge, xStep, chunkStep, smallRowStep, bigRowStep;
};

using FixedGroup = GroupFields<GlSpanIter>;

struct FloatGroup : GroupFields<GlSpanFloatIter> {
    explicit constexpr FloatGroup(size_t group)
        : GroupFields(group),
          step16(group + offsetof(GlSpanFloatIter, step16)),
          yStep(group + offsetof(GlSpanFloatIter, yStep)) {}

    int32_t step16, yStep;
};

// The offsets of one edge walker's members.
struct EdgeFields {
    int32_t x, smallStep, bigStep, frac, fracStep;
};

namespace field {

constexpr int32_t area = offsetof(GlSpan, area), pixelStep = offsetof(GlSpan, pixelStep);
constexpr int32_t x = offsetof(GlSpan, x), y = offsetof(GlSpan, y);
constexpr int32_t yStart = offsetof(GlSpan, yStart), yBottom = offsetof(GlSpan, yBottom), yEnd = offsetof(GlSpan, yEnd);

constexpr EdgeFields longEdge{offsetof(GlSpan, xLong), offsetof(GlSpan, longStep[0]), offsetof(GlSpan, longStep[1]),
                              offsetof(GlSpan, longFrac), offsetof(GlSpan, longFracStep)};
constexpr EdgeFields shortEdge{offsetof(GlSpan, xShort), offsetof(GlSpan, shortStep[0]), offsetof(GlSpan, shortStep[1]),
                               offsetof(GlSpan, shortFrac), offsetof(GlSpan, shortFracStep)};
constexpr EdgeFields lowerEdge{offsetof(GlSpan, xLower), offsetof(GlSpan, lowerStep[0]), offsetof(GlSpan, lowerStep[1]),
                               offsetof(GlSpan, lowerFrac), offsetof(GlSpan, lowerFracStep)};

constexpr FixedGroup colorAddr{offsetof(GlSpan, colorAddr)}, colorAddr2{offsetof(GlSpan, colorAddr2)};
constexpr FixedGroup depthAddr{offsetof(GlSpan, depthAddr)}, stencilAddr{offsetof(GlSpan, stencilAddr)};
constexpr FixedGroup z{offsetof(GlSpan, z)}, fog{offsetof(GlSpan, fog)};
constexpr FixedGroup red{offsetof(GlSpan, red)}, green{offsetof(GlSpan, green)}, blue{offsetof(GlSpan, blue)};
constexpr FixedGroup alpha{offsetof(GlSpan, alpha)};
constexpr FixedGroup channels[] = {red, green, blue, alpha};
constexpr FixedGroup s{offsetof(GlSpan, s)}, t{offsetof(GlSpan, t)}, q{offsetof(GlSpan, q)};
constexpr FloatGroup sOverW{offsetof(GlSpan, sOverW)}, tOverW{offsetof(GlSpan, tOverW)};
constexpr FloatGroup qOverW{offsetof(GlSpan, qOverW)};
constexpr FloatGroup perspective[] = {sOverW, tOverW, qOverW};

constexpr int32_t flatPixel = offsetof(GlSpan, flatPixel), texels = offsetof(GlSpan, texels);
constexpr int32_t ditherBase = offsetof(GlSpan, ditherBase), ditherRow = offsetof(GlSpan, ditherRow);
constexpr int32_t context = offsetof(GlSpan, context);

}  // namespace field

// The span record as generated code addresses it: span[field::y] is the operand for its row.
class SpanRecord {
public:
    // Without a layout every field is at its own offset.
    explicit SpanRecord(GlOgSpanLayout* layout, const Mem& start = at(esp)) : layout_(layout), start_(start) {}

    int32_t offsetOf(int32_t field) const { return layout_ ? __glOgPlaceSpanField(layout_, field, kWordBytes) : field; }
    Mem operator[](int32_t field) const { return start_ + offsetOf(field); }

    // The small step when `carry` is 0, the big one when it is 1.
    Mem step(int32_t smallStep, int32_t bigStep, Reg carry) const;

    // The nineteen words from `yStart` to `pixelStep`.
    void placeEdgeBlock() const;

    // A whole group but for its chunk step, which only spanlet chains need.
    void place(const FixedGroup& group) const;
    void place(const FloatGroup& group) const;

    // Two groups member by member, so that one MMX operation covers the same member of both.
    void placePair(const FixedGroup& low, const FixedGroup& high) const;

private:
    GlOgSpanLayout* layout_;
    Mem start_;
};

}  // namespace sarne
