// The layout map, and the orders in which the generators place groups of fields.
#include "codegen/span_layout.h"

#include <bit>

#include "codegen/codegen.h"
#include "context.h"

namespace sarne {
namespace {

// Hands out record offsets in order of first use, so asking for an offset is also what places the
// field. SpanRecord's placing methods therefore call offsetOf and drop the result: the order of
// their calls is the layout. A map must be initialised before its first use; in identity mode it
// returns each field's own offset.
constexpr int32_t kNotPlaced = -1;

template <class Group>
constexpr std::array<int32_t, 5> rowMembers(const Group& group) {
    return {group.current, group.edge, group.xStep, group.smallRowStep, group.bigRowStep};
}

}  // namespace

void __glOgInitSpanLayout(GlOgSpanLayout* map) {
    map->identity = false;
    map->nextOffset = 0;
    map->hash = 0;
    for (int32_t& offset : map->offsets) offset = kNotPlaced;
}

int32_t __glOgPlaceSpanField(GlOgSpanLayout* map, int32_t field, int32_t bytes) {
    if (map->identity) return field;
    if (map->offsets[field] == kNotPlaced) {
        // The rotation makes the order count: placing 4 then 8 gives 66560, 8 then 4 gives 131584.
        map->hash = std::rotl(map->hash ^ field, 7);
        map->offsets[field] = map->nextOffset;
        map->nextOffset += bytes;
    }
    return map->offsets[field];
}

void __glOgAlignSpanLayout(GlOgSpanLayout* map, int32_t alignment) {
    // Works for powers of two only: with an alignment of 8, 20 becomes 24.
    map->nextOffset = (map->nextOffset + alignment - 1) & -alignment;
}

void __glOgUseStandardVertexLayout(GlContext* ctx) { ctx->og.vertexLayout.identity = true; }

Mem SpanRecord::step(int32_t smallStep, int32_t bigStep, Reg carry) const {
    // Asking for the small step first puts a new big step behind it. Their distance becomes the
    // index scale: 4 after place, 8 after placePair.
    const Mem first = (*this)[smallStep];
    return first.indexed(carry, offsetOf(bigStep) - offsetOf(smallStep));
}

void SpanRecord::placeEdgeBlock() const {
    for (int32_t word = field::yStart; word <= field::pixelStep; word += kWordBytes) offsetOf(word);
}

void SpanRecord::place(const FixedGroup& group) const {
    for (int32_t member : rowMembers(group)) offsetOf(member);
}

void SpanRecord::place(const FloatGroup& group) const {
    for (int32_t member : rowMembers(group)) offsetOf(member);
    offsetOf(group.yStep);
}

void SpanRecord::placePair(const FixedGroup& low, const FixedGroup& high) const {
    __glOgAlignSpanLayout(layout_, 2 * kWordBytes);
    const auto lowMembers = rowMembers(low), highMembers = rowMembers(high);
    for (size_t i = 0; i < lowMembers.size(); ++i) {
        offsetOf(lowMembers[i]);
        offsetOf(highMembers[i]);
    }
}

}  // namespace sarne
