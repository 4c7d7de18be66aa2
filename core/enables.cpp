// Switching and testing capabilities and client arrays, and the viewer of GL_CULL_VERTEX_EXT.
#include "core/enables.h"

#include <bit>

#include "core/command.h"

namespace sarne {
namespace {

// Switches capabilities through one table, in which a run of enumerants maps to consecutive bits
// of an enable word; the setter and the query both look bits up there. A change sets the bit,
// marks the dirty groups listed for the run, and then calls the few procedures that cannot wait
// for validation. Client arrays are not in the table: they have two masks in the vertex array
// state, and glEnable and glDisable forward them to the client-state commands. The vertex cache is
// flushed before state changes.
enum class Word : uint8_t { kMain, kTexture, kLights, kClipPlanes, kMap1, kMap2 };

// A run of enumerants, from `first` on, that own consecutive bits of one enable word.
struct Capability {
    GLenum first;
    // The lowest set bit belongs to `first`, the next bit to the next enumerant, and so on. A bit
    // that is clear means the run does not own that enumerant.
    uint32_t bits;
    uint32_t dirty = kDirtyGeneral;
    Word word = Word::kMain;
};

// For the eight lights this is (2 << 7) - 1 = 255. Starting from 2 lets even a run of 32 work: 2u
// << 31 wraps to 0, and subtracting 1 sets all the bits.
constexpr uint32_t bitsFor(GLenum first, GLenum last) { return (2u << (last - first)) - 1; }

// Dirty bits given in a row replace the default and do not add to it: GL_CULL_FACE marks
// kDirtyPolygon alone, so GL_DEPTH_TEST has to list kDirtyGeneral as well.
constexpr Capability kCapabilities[] = {
    {GL_TEXTURE_1D, kEnableTexture1D | kEnableTexture2D, kDirtyGeneral, Word::kTexture},
    {GL_BLEND, kEnableBlend},
    {GL_DEPTH_TEST, kEnableDepthTest, kDirtyGeneral | kDirtyDepth},
    {GL_ALPHA_TEST, kEnableAlphaTest},
    {GL_CULL_FACE, kEnableCullFace, kDirtyPolygon},
    {GL_LIGHTING, kEnableLighting, kDirtyLighting},
    {GL_LIGHT0, bitsFor(GL_LIGHT0, GL_LIGHT7), kDirtyLighting, Word::kLights},
    {GL_COLOR_MATERIAL, kEnableColorMaterial, kDirtyLighting},
    {GL_FOG, kEnableFog},
    {GL_INDEX_LOGIC_OP, kEnableIndexLogicOp},
    {GL_COLOR_LOGIC_OP, kEnableColorLogicOp},
    {GL_DITHER, kEnableDither},
    {GL_LINE_STIPPLE, kEnableLineStipple, kDirtyLine},
    {GL_LINE_SMOOTH, kEnableLineSmooth},
    {GL_POINT_SMOOTH, kEnablePointSmooth},
    {GL_POLYGON_SMOOTH, kEnablePolygonSmooth},
    {GL_POLYGON_STIPPLE, kEnablePolygonStipple, kDirtyPolygon},
    {GL_SCISSOR_TEST, kEnableScissorTest, kDirtyGeneral | kDirtyScissor},
    {GL_STENCIL_TEST, kEnableStencilTest},
    {GL_NORMALIZE, kEnableNormalize},
    {GL_AUTO_NORMAL, kEnableAutoNormal},
    {GL_POLYGON_OFFSET_POINT, kEnablePolygonOffsetPoint, kDirtyGeneral | kDirtyPoint},
    {GL_POLYGON_OFFSET_LINE, kEnablePolygonOffsetLine, kDirtyGeneral | kDirtyLine},
    {GL_POLYGON_OFFSET_FILL, kEnablePolygonOffsetFill, kDirtyGeneral | kDirtyPolygon},
    {GL_CULL_VERTEX_EXT, kEnableCullVertex},
    {GL_TEXTURE_GEN_S, kEnableTexGenAny, kDirtyGeneral, Word::kTexture},
    {GL_CLIP_PLANE0, bitsFor(GL_CLIP_PLANE0, GL_CLIP_PLANE5), kDirtyGeneral, Word::kClipPlanes},
    {GL_MAP1_COLOR_4, bitsFor(GL_MAP1_COLOR_4, GL_MAP1_VERTEX_4), kDirtyGeneral, Word::kMap1},
    {GL_MAP2_COLOR_4, bitsFor(GL_MAP2_COLOR_4, GL_MAP2_VERTEX_4), kDirtyGeneral, Word::kMap2},
};

// The run that holds `cap`, narrowed to its one bit.
std::optional<Capability> findCapability(GLenum cap) {
    for (const Capability& run : kCapabilities) {
        // The subtraction is unsigned, so an enumerant below `first` wraps to a huge position. The
        // one test then rejects both sides and keeps the shift below in range.
        const uint32_t position = cap - run.first;
        if (position >= 32) continue;
        // GL_LIGHT2 has position 2 in a run whose lowest bit is 1, which gives 4. The mask drops
        // positions past the end of the run: GL_LIGHT0 + 8 gives 256, and 256 & 255 is 0, so the
        // search goes on to the next run.
        const uint32_t bit = (1u << std::countr_zero(run.bits) << position) & run.bits;
        if (bit) return Capability{cap, bit, run.dirty, run.word};
    }
    return std::nullopt;
}

// The words differ in width, so `use` is handed the right one.
template <class Enables, class Use>
auto withWord(Enables& enables, Word word, Use use) {
    switch (word) {
    case Word::kTexture: return use(enables.textureEnables);
    case Word::kLights: return use(enables.lightEnables);
    case Word::kClipPlanes: return use(enables.clipPlaneEnables);
    case Word::kMap1: return use(enables.map1Enables);
    case Word::kMap2: return use(enables.map2Enables);
    default: return use(enables.enables);
    }
}

template <class T>
void setBits(T& word, uint32_t bits, bool on) {
    word = on ? word | bits : word & ~bits;
}

// This has to hold before GL_VERTEX_ARRAY is subtracted to index the per-array tables;
// GL_EDGE_FLAG_ARRAY, the last one, gives 5.
bool isClientArray(GLenum cap) { return inRange(cap, GL_VERTEX_ARRAY, GL_EDGE_FLAG_ARRAY); }

// What cannot wait for the next validation.
void applyAtOnce(GlContext* ctx, GLenum cap, bool on) {
    if (cap == GL_LIGHTING || cap == GL_COLOR_MATERIAL) {
        ctx->procs.chooseColorMaterial(ctx);
        // The current colour is replayed in every case but one, that of switching colour material
        // off.
        if (on || cap == GL_LIGHTING) ctx->procs.colorChanged(ctx);
    } else if (cap == GL_SCISSOR_TEST) {
        ctx->procs.applyScissor(ctx);
        ctx->procs.scissorChanged(ctx);
    }
}

void setCapability(GLenum cap, bool on) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // Primitives already batched belong to the old state, so they go out before any bit changes.
    flushVertexCache(ctx);
    // The stubs jump through the live dispatch table, so a table with its own entries for these
    // commands sees the call too.
    if (isClientArray(cap)) return on ? __glDispatchEnableClientState(cap) : __glDispatchDisableClientState(cap);
    const std::optional<Capability> found = findCapability(cap);
    if (!found) return __glSetError(GL_INVALID_ENUM);

    // Programs repeat these two for every object.
    const bool skipsRepeats = cap == GL_CULL_FACE || (cap == GL_SCISSOR_TEST && on);
    // Disabling the scissor test again is not skipped, so its procedures run even when the bit is
    // already clear.
    if (skipsRepeats && ctx->state.enabled(found->bits) == on) return;

    withWord(ctx->state.enables, found->word, [&](auto& word) { setBits(word, found->bits, on); });
    markDirty(ctx, found->dirty);
    // Comes last because the procedures get only the context and must find the new bit in it.
    applyAtOnce(ctx, cap, on);
}

void setClientState(GLenum array, bool on) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    if (!isClientArray(array)) return __glSetError(GL_INVALID_ENUM);
    // Each array has one bit in either mask, at positions that come from separate tables. Both
    // must change together; capabilityState reads only enabledMask.
    setBits(ctx->vertexArrays.enabledMask, kArrayFields[array - GL_VERTEX_ARRAY], on);
    setBits(ctx->vertexArrays.enabledArrays, kArrayEnableBits[array - GL_VERTEX_ARRAY], on);
    markDirty(ctx, kDirtyVertexArrays);
}

bool isCullParameter(GLenum pname) {
    return isOneOf(pname, GL_CULL_VERTEX_EYE_POSITION_EXT, GL_CULL_VERTEX_OBJECT_POSITION_EXT);
}

}  // namespace

std::optional<bool> capabilityState(const GlContext* ctx, GLenum cap) {
    if (isClientArray(cap)) return (ctx->vertexArrays.enabledMask & kArrayFields[cap - GL_VERTEX_ARRAY]) != 0;
    const std::optional<Capability> found = findCapability(cap);
    if (!found) return std::nullopt;
    // Taking the word as uint32_t widens the narrower ones, which is enough for reading;
    // setCapability needs a reference to the real type.
    return withWord(ctx->state.enables, found->word, [&](uint32_t word) { return (word & found->bits) != 0; });
}

void GLAPIENTRY glEnable(GLenum cap) { setCapability(cap, true); }
void GLAPIENTRY glDisable(GLenum cap) { setCapability(cap, false); }
void GLAPIENTRY glEnableClientState(GLenum array) { setClientState(array, true); }
void GLAPIENTRY glDisableClientState(GLenum array) { setClientState(array, false); }

GLboolean GLAPIENTRY glIsEnabled(GLenum cap) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return GL_FALSE;
    const std::optional<bool> enabled = capabilityState(ctx, cap);
    // An unknown name raises the error and still returns false, so the result alone does not tell
    // it from a disabled capability.
    if (!enabled) __glSetError(GL_INVALID_ENUM);
    return enabled.value_or(false);
}

void GLAPIENTRY glCullParameterfvEXT(GLenum pname, GLfloat* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    if (!isCullParameter(pname)) return __glSetError(GL_INVALID_ENUM);
    GlTransformState& transform = ctx->state.transform;
    // Records which of the two positions was given last. The other one keeps its old value and is
    // not converted here.
    transform.cullObjectPositionLast = pname == GL_CULL_VERTEX_OBJECT_POSITION_EXT;
    GlCoord& position = transform.cullObjectPositionLast ? transform.cullObjectPosition : transform.cullEyePosition;
    position = {params[0], params[1], params[2], params[3]};
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glCullParameterdvEXT(GLenum pname, GLdouble* params) {
    // The name is checked before the loop reads four values, which an array passed with an unknown
    // name need not hold. The remaining checks are left to the float form.
    if (!isCullParameter(pname)) return __glSetError(GL_INVALID_ENUM);
    GLfloat position[4];
    for (int axis = 0; axis < 4; ++axis) position[axis] = static_cast<GLfloat>(params[axis]);
    glCullParameterfvEXT(pname, position);
}

}  // namespace sarne
