// Generates the routine that takes a run of vertices from object coordinates, in their slots or in the client arrays,
// to clip codes and window coordinates, and keeps the last 40 such routines.
//
// The x87's compare instructions are slow to read, so every test here is an integer test on a float's bits.
#include <array>
#include <bit>
#include <cstring>

#include "codegen/codegen.h"
#include "codegen/vertex_work.h"

namespace sarne {
namespace {

constexpr uint32_t kOptionNoDepth = 0x10000;
constexpr uint32_t kOneBits = std::bit_cast<uint32_t>(1.0f);
constexpr int kW = 3;

// For each axis: the code of a negative and of a positive coordinate outside the view volume.
constexpr uint32_t kClipCodes[3][2] = {
    {VERTEX_CLIP_LEFT, VERTEX_CLIP_RIGHT}, {VERTEX_CLIP_BOTTOM, VERTEX_CLIP_TOP}, {VERTEX_CLIP_NEAR, VERTEX_CLIP_FAR}};

bool isCached(const GlOgVertexKey& key) { return key.options & kVertexRoutineCached; }
bool hasUnitW(const GlOgVertexKey& key) { return key.compositeType != kMatrixGeneral && key.vertexSize < 4; }

// What a vertex leaves with. Without lighting and fog, completion would leave its colour as it came; saying so spares
// the renderers the call. The normal stays in object space even when it was lit, so VERTEX_EYE_NORMAL is never ours.
uint32_t resultFlags(const GlOgVertexKey& key) {
    const bool finalColor = key.lightsVertices || !(key.enables & (kEnableLighting | kEnableFog));
    return VERTEX_PROJECTED | (finalColor ? key.needs & VERTEX_FRONT_COLOR : 0);
}

const GlMatrixStackEntry& modelviewOf(const GlOgVertexKey& key) {
    return *static_cast<const GlMatrixStackEntry*>(key.modelview);
}

// Whether a matrix of this type may have anything but 0 there, outside its last row.
bool hasElement(uint32_t type, int row, int column) {
    if (type <= kMatrixAffine || column == row || column == kW) return true;
    return type == kMatrixAffineXY && row < 2 && column < 2;
}

// With the matrix in EDX. A coordinate that the vertex lacks is 0, or 1 for w.
void emitMatrixRow(Assembler& a, uint32_t type, int size, int row) {
    int terms = 0;
    for (int column = 0; column < 4; ++column) {
        const Mem factor = at(edx, (4 * column + row) * sizeof(float));
        if (column < size && hasElement(type, row, column)) {
            a.fld(component(kObj, column));
            a.fmul(factor);
            if (terms++) a.faddp(st(1), st(0));
        } else if (column == kW) {
            terms ? a.fadd(factor) : a.fld(factor);
        }
    }
}

void emitTransform(Assembler& a, const Mem& result, const GlMatrix& matrix, uint32_t type, int size) {
    a.mov(edx, addressOf(matrix.m));
    for (int row = 0; row < (type == kMatrixGeneral ? 4 : 3); ++row) {
        emitMatrixRow(a, type, size, row);
        a.fstp(component(result, row));
    }
    if (type == kMatrixGeneral) return;
    if (size < 4)
        a.mov(component(result, kW), kOneBits);
    else
        __glOgEmitMoveViaEax(a, component(result, kW), component(kObj, kW));
}

// Jumps to `culled` for a vertex that goes no further.
void emitCullTest(Assembler& a, const GlOgVertexKey& key, Label culled) {
    const GlContext* ctx = a.context();
    const Label facing = a.shortLabel();
    Mem towardViewer = absolute(&ctx->cullVertexObjectEye);
    if (key.arrayFlags & ARRAYS_CULL_POINT) {
        for (int i = 0; i < 3; ++i) {
            a.fld(component(towardViewer, i));
            a.fsub(component(kObj, i));
            a.fstp(component(kEye, i));
        }
        towardViewer = kEye;
    }
    emitDot(a, kNormal, towardViewer, 3);
    emitCompareWithZero(a);
    a.mov(eax, absolute(&ctx->vertexArrays.cullFlags[0]));
    a.jg(facing);
    a.mov(eax, absolute(&ctx->vertexArrays.cullFlags[1]));
    a.place(facing);
    a.or_(kVertexFlags, eax);
    a.test(eax, eax);
    a.jne(culled);
}

// By two bits for each axis, x highest: the coordinate's sign, and whether its magnitude exceeds w.
constexpr auto kCodesInFront = [] {
    std::array<uint32_t, 1 << 6> codes{};
    for (uint32_t index = 0; index < codes.size(); ++index) {
        for (int axis = 0; axis < 3; ++axis) {
            const uint32_t pair = index >> 2 * (2 - axis);
            if (pair & 1) codes[index] |= kClipCodes[axis][pair & 2 ? 0 : 1];
        }
    }
    return codes;
}();

// For w > 0, without a branch. EDX holds w's bits doubled; doubling a coordinate's bits moves its sign into the carry.
void emitClipCodesInFront(Assembler& a) {
    constexpr Reg coordinate = eax, index = ecx, doubledW = edx;
    a.xor_(index, index);
    for (int axis = 0; axis < 3; ++axis) {
        a.mov(coordinate, component(kClip, axis));
        a.add(coordinate, coordinate);
        a.adc(index, index);
        a.cmp(doubledW, coordinate);
        a.adc(index, index);
    }
    a.or_(kVertexFlags, absolute(kCodesInFront.data()).indexed(index, kWordBytes));
}

// For w <= 0 a coordinate can be outside on both sides: each of w + c and w - c gives its code when it is negative.
void emitClipCodesBehind(Assembler& a) {
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            a.fld(component(kClip, kW));
            side == 0 ? a.fadd(component(kClip, axis)) : a.fsub(component(kClip, axis));
            a.fstp(kTemporary);
            a.mov(eax, kTemporary);
            a.shr(eax, 31);
            a.shl(eax, std::countr_zero(kClipCodes[axis][side]));
            a.or_(kVertexFlags, eax);
        }
    }
}

void emitInverseWAndClipCodes(Assembler& a, const GlOgVertexKey& key) {
    if (hasUnitW(key)) {
        a.mov(kInvW, kOneBits);
        a.mov(edx, 2 * kOneBits);
        return emitClipCodesInFront(a);
    }
    const Label inFront = a.label(), done = a.label();
    a.fld(a.constant(1.0));
    a.fdiv(component(kClip, kW));  // runs while the integer unit finds the codes
    a.mov(edx, component(kClip, kW));
    a.test(edx, edx);
    a.jg(inFront);
    emitClipCodesBehind(a);
    a.jmp(done);
    a.place(inFront);
    a.add(edx, edx);
    emitClipCodesInFront(a);
    a.place(done);
    a.fstp(kInvW);
}

void emitUserClipCodes(Assembler& a, const GlOgVertexKey& key) {
    emitTransform(a, kEye, modelviewOf(key).matrix, kMatrixGeneral, key.vertexSize);
    a.mov(edx, absolute(&a.context()->state.transform.clipPlanes));
    for (uint32_t planes = key.clipPlaneEnables; planes; planes &= planes - 1) {
        const int plane = std::countr_zero(planes);
        emitDot(a, kEye, at(edx, plane * sizeof(GlClipPlane)), 4);
        a.fstp(kTemporary);
        a.mov(eax, kSignBit);
        a.cmp(eax, kTemporary);  // borrows below zero, but not for -0
        a.sbb(eax, eax);
        a.and_(eax, VERTEX_CLIP_USER0 << plane);
        a.or_(kVertexFlags, eax);
    }
}

void emitProjection(Assembler& a, const GlOgVertexKey& key) {
    const GlViewportState& viewport = a.context()->state.viewport;
    const float* const mappings[3][2] = {{&viewport.xScale, &viewport.xCenter},
                                         {&viewport.yScale, &viewport.yCenter},
                                         {&viewport.zScale, &viewport.zCenter}};
    for (int axis = 0; axis < (key.options & kOptionNoDepth ? 2 : 3); ++axis) {
        const auto [scale, centre] = mappings[axis];
        a.fld(component(kClip, axis));
        if (!hasUnitW(key)) a.fmul(kInvW);
        a.fmul(absolute(scale));
        a.fadd(absolute(centre));
        a.fstp(component(kWindow, axis));
    }
}

void emitVertex(Assembler& a, const GlOgVertexKey& key) {
    const Label record = a.label();
    if (isCached(key)) {
        a.mov(kVertexFlags, kFlags);
    } else {
        a.mov(kVertexFlags, sizeClassFlags(key.vertexSize));
        emitFetchForCullTest(a, key);
    }
    if (key.arrayFlags & ARRAYS_CULL_VERTEX) emitCullTest(a, key, record);
    if (!isCached(key)) emitFetchAttributes(a, key);

    emitTransform(a, kClip, modelviewOf(key).composite, key.compositeType, key.vertexSize);
    a.or_(kVertexFlags, resultFlags(key));
    emitInverseWAndClipCodes(a, key);
    if (key.clipPlaneEnables) emitUserClipCodes(a, key);
    if (key.lightsVertices) emitLighting(a);
    a.test(kVertexFlags, VERTEX_REJECT_MASK);
    a.jne(record);
    emitProjection(a, key);

    a.place(record);
    a.mov(kFlags, kVertexFlags);
    a.or_(absolute(&a.context()->vertexCache.clipCodes), kVertexFlags);
}

void emitRoutine(Assembler& a, const GlOgVertexKey& key) {
    GlContext* ctx = a.context();
    const std::initializer_list<Reg> kept = {ebx, esi, edi, ebp, ecx};
    const Label done = a.label();

    emitPush(a, kept);
    a.mov(kVerticesLeft, kElement + kWordBytes);
    a.test(kVerticesLeft, kVerticesLeft);
    a.jle(done);
    a.imul(edx, sizeof(GlVertex));
    a.mov(kVertex, absolute(&ctx->vertexArrays.base));
    a.add(kVertex, edx);
    a.mov(ebp, addressOf(&scratchAs<VertexWork>(ctx)));

    const Label nextVertex = a.here();
    emitVertex(a, key);
    a.add(kVertex, sizeof(GlVertex));
    if (!isCached(key)) a.inc(kElement);
    a.dec(kVerticesLeft);
    a.jne(nextVertex);

    a.place(done);
    emitPop(a, kept);
    a.retPop(2 * kWordBytes);
}

GlOgVertexKey __glOgMakeVertexKey(const GlContext* ctx, int size, uint32_t options) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    const GlState& state = ctx->state;
    const auto stride = [&](ArrayIndex index) { return static_cast<uint32_t>(arrays.array[index].stride); };
    return {
        .options = options | (isDepthActive(ctx) ? 0 : kOptionNoDepth),
        .arrayFlags = arrays.flags & (ARRAYS_CULL_VERTEX | ARRAYS_CULL_POINT),
        .vertexStride = stride(kVertexArray),
        .modelview = ctx->matrixStacks.modelviewTop,
        .compositeType = ctx->matrixStacks.modelviewTop->composite.type,
        .vertexSize = static_cast<uint32_t>(size),
        .needs = ctx->assembly.bothFacesNeeds(),
        .lightEnables = state.enables.lightEnables,
        .clipPlaneEnables = state.enables.clipPlaneEnables,
        .neededArrays = arrays.neededMask,
        .colorIndexMode = ctx->format.colorIndexMode,
        .rasterFlags = ctx->span.rasterFlags,
        .enables = state.enables.enables,
        .lights = ctx->lighting.list,
        .lightsVertices = __glOgCanUseFastLighting(ctx) & VERTEX_FRONT_COLOR,
        .needsEdgeFlags = state.polygon.frontMode != GL_FILL || state.polygon.backMode != GL_FILL,
        .enabledArrays = arrays.enabledMask,
        .arrayFormats = arrays.descriptor,
        .strides = {stride(kVertexArray), stride(kNormalArray),
                    stride(ctx->format.colorIndexMode ? kIndexArray : kColorArray), stride(kTexCoordArray)},
    };
}

bool holds(const GlOgVertexRoutine& entry, const GlOgVertexKey& key) {
    return entry.keyLength == sizeof(key) && std::memcmp(&entry.key, &key, sizeof(key)) == 0;
}

bool isInstalled(const GlContext* ctx, const GlOgVertexRoutine& entry) {
    const auto routine = reinterpret_cast<GlProcessVertexProc>(entry.code);
    for (GlProcessVertexProc installed : ctx->vertexCache.processVertex)
        if (installed == routine) return true;
    return ctx->vertexArrays.generatedRoutine == routine;
}

// True on a hit. Either way `mru` is then the key's entry.
bool __glOgLookupVertexRoutine(GlContext* ctx, const GlOgVertexKey& key) {
    GlOgVertexRoutineCache& cache = ctx->vertexRoutineCache;
    if (holds(*cache.mru, key)) return true;
    for (GlOgVertexRoutine& entry : cache.entries) {
        cache.mru = &entry;
        if (holds(entry, key)) return true;
    }
    do {
        cache.mru = &cache.entries[cache.nextVictim];
        cache.nextVictim = (cache.nextVictim + 1) % cache.kEntries;
    } while (isInstalled(ctx, *cache.mru));
    cache.mru->key = key;
    cache.mru->keyLength = sizeof(key);
    return false;
}

}  // namespace

void emitDot(Assembler& a, const Mem& first, const Mem& second, int components) {
    for (int i = 0; i < components; ++i) {
        a.fld(component(first, i));
        a.fmul(component(second, i));
        if (i > 0) a.faddp(st(1), st(0));
    }
}

void emitCompareWithZero(Assembler& a) {
    a.fstp(kTemporary);
    a.cmp(kTemporary, 0);
}

GlProcessVertexProc __glOgGenVertexRoutine(GlContext* ctx, int size, uint32_t options) {
    GlOgVertexRoutineCache& cache = ctx->vertexRoutineCache;
    const GlOgVertexKey key = __glOgMakeVertexKey(ctx, size, options);
    if (!__glOgLookupVertexRoutine(ctx, key)) {
        Assembler a(ctx, cache.mru->code, cache.kCodeBytes);
        emitRoutine(a, key);
        if (!a.succeeded()) {
            cache.mru->keyLength = 0;
            return nullptr;
        }
    }
    return reinterpret_cast<GlProcessVertexProc>(cache.mru->code);
}

}  // namespace sarne
