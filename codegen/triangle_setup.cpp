// Generates the triangle set-up: it snaps and sorts the vertices, starts the three edge walkers and the buffer
// addresses in a span record on its own stack, has the attribute planes filled in, and jumps to the span loop.
//
// Window x and y lie in [4096, 8192), where a float has exactly 11 fraction bits. Snapping, sorting and the step from
// coordinates to rows and columns are therefore integer operations on the floats' bits.
#include <bit>

#include "codegen/codegen.h"
#include "codegen/setup_work.h"
#include "fpu.h"
#include "raster/triangle.h"
#include "spanlets/tables.h"

namespace sarne {
namespace {

constexpr int kCoordinateFractionBits = 11;
constexpr uint32_t kMantissaMask = 0x007FFFFF;
constexpr uint32_t kSnapMask = ~0u << (kCoordinateFractionBits - 4);  // to sixteenths of a pixel
constexpr uint32_t kBiasBits = std::bit_cast<uint32_t>(float{kWindowBias});

// Coordinates are shifted by half a pixel, so the centre of row or column 0 lies at the bias plus 1.
constexpr uint32_t kFirstCentreBits = std::bit_cast<uint32_t>(kWindowBias + 1.0f);

constexpr int32_t kWindowX = offsetof(GlVertex, window.x), kWindowY = offsetof(GlVertex, window.y);

constexpr uint16_t kEdgeControl = kFpuSingleTruncate;
// Edges are rounded up, so that every error lies to the right and an edge that ends on a pixel's centre has that
// centre's column on its last row; rounded towards zero, edges meeting there could cross or part.
constexpr uint16_t kEdgeUpControl = kFpuSingleUp;
constexpr uint16_t kPlaneControl = kFpuDoubleNearest;  // the magic additions need all 53 bits

const uint32_t* const kDitherTables[] = {__glDitherRowsForward.data(), __glDitherRowsBackward.data()};

// Adds half a pixel to x and y of the vertices in EAX, EBX and ECX and snaps them, in place.
void __glOgEmitVertexBias(SetupGenerator& g, Label outOfRange) {
    Assembler& a = g.a;
    constexpr Reg bits = edx, strayBits = esi;
    a.xor_(strayBits, strayBits);
    for (int i = 0; i < kCornerCount; ++i) {
        const SetupWork::SavedVertex& saved = g.w.saved[i];
        a.mov(g.work(saved.vertex), kCornerRegs[i]);
        for (auto [offset, copy] : {std::pair{kWindowX, &saved.x}, {kWindowY, &saved.y}}) {
            const Mem coordinate = g.vertexField(kCornerRegs[i], offset);
            a.mov(bits, coordinate);
            a.mov(g.work(*copy), bits);
            a.fld(coordinate);
            a.fadd(a.constant(0.5));
            a.fstp(coordinate);
            a.mov(bits, coordinate);
            a.and_(bits, kSnapMask);
            a.mov(coordinate, bits);
            a.xor_(bits, kBiasBits);
            a.or_(strayBits, bits);
        }
    }
    a.test(strayBits, ~kMantissaMask);
    a.jne(outOfRange);
}

// Backwards, so that a vertex which was passed twice ends up with its first copy.
void __glOgEmitVertexRestore(SetupGenerator& g) {
    for (int i = kCornerCount - 1; i >= 0; --i) {
        const SetupWork::SavedVertex& saved = g.w.saved[i];
        g.a.mov(edx, g.work(saved.vertex));
        __glOgEmitMoveViaEax(g.a, g.vertexField(edx, kWindowX), g.work(saved.x));
        __glOgEmitMoveViaEax(g.a, g.vertexField(edx, kWindowY), g.work(saved.y));
    }
}

// Leaves the vertex with the larger y in `lower`; equal ones stay as they are.
void __glOgEmitSortByY(SetupGenerator& g, Reg lower, Reg upper) {
    Assembler& a = g.a;
    const Label sorted = a.shortLabel();
    a.mov(edx, g.vertexField(lower, kWindowY));
    a.cmp(edx, g.vertexField(upper, kWindowY));
    a.jge(sorted);
    a.mov(edx, lower);
    a.mov(lower, upper);
    a.mov(upper, edx);
    a.place(sorted);
}

void emitDeltas(SetupGenerator& g, const SetupWork::Edge& edge, Corner from, Corner to) {
    for (auto [offset, delta] : {std::pair{kWindowX, &edge.dx}, {kWindowY, &edge.dy}}) {
        g.a.fld(g.vertexField(kCornerRegs[to], offset));
        g.a.fsub(g.vertexField(kCornerRegs[from], offset));
        g.a.fstp(g.work(*delta));
    }
}

// The area's sign tells on which side of the long edge the middle vertex lies, and with that the walk direction.
void emitArea(SetupGenerator& g, Label noArea) {
    Assembler& a = g.a;
    const SetupWork& w = g.w;
    a.fld(g.work(w.upperEdge.dx));
    a.fmul(g.work(w.longEdge.dy));
    a.fld(g.work(w.longEdge.dx));
    a.fmul(g.work(w.upperEdge.dy));
    a.fsubp(st(1), st(0));
    a.fstp(g.span[field::area]);

    a.mov(edx, g.span[field::area]);
    a.test(edx, ~kSignBit);
    a.je(noArea);
    a.sar(edx, 31);
    a.mov(g.work(w.reverseMask), edx);
    a.or_(edx, 1);
    a.mov(g.span[field::pixelStep], edx);
}

// floor(coordinate - bias), from the coordinate's bits.
void emitWholePart(Assembler& a, Reg bits) {
    a.and_(bits, kMantissaMask);
    a.sub(bits, kBiasBits & kMantissaMask);
    a.sar(bits, kCoordinateFractionBits);
}

// distance = the centre of the row or column in EDX, less `coordinate`.
void emitDistanceToCentre(SetupGenerator& g, const float& distance, const Mem& coordinate) {
    Assembler& a = g.a;
    a.shl(edx, kCoordinateFractionBits);
    a.add(edx, kFirstCentreBits);
    a.mov(g.work(distance), edx);
    a.fld(g.work(distance));
    a.fsub(coordinate);
    a.fstp(g.work(distance));
}

void emitRows(SetupGenerator& g) {
    constexpr int32_t kRows[kCornerCount] = {field::yStart, field::yBottom, field::yEnd};
    for (int i = 0; i < kCornerCount; ++i) {
        const Mem y = g.vertexField(kCornerRegs[i], kWindowY);
        g.a.mov(edx, y);
        emitWholePart(g.a, edx);
        g.a.mov(g.span[kRows[i]], edx);
        if (i != kBottom) emitDistanceToCentre(g, i == kTop ? g.w.dy0 : g.w.middleDy0, y);
    }
}

void emitSlope(SetupGenerator& g, const SetupWork::Edge& edge) {
    Assembler& a = g.a;
    const Label horizontal = a.shortLabel();
    a.mov(g.work(edge.slope), 0);
    a.cmp(g.work(edge.dy), 0);
    a.je(horizontal);
    a.fld(g.work(edge.dx));
    a.fdiv(g.work(edge.dy));
    a.fstp(g.work(edge.slope));
    a.place(horizontal);
}

// Where the edge crosses the centre of its first row, as a column and a 0.31 fraction.
void emitEdgeStart(SetupGenerator& g, const SetupWork::Edge& edge, const EdgeFields& fields, Corner from,
                   const float& dy0) {
    Assembler& a = g.a;
    constexpr Reg column = edx, fraction = esi;
    a.fld(g.work(edge.slope));
    a.fmul(g.work(dy0));
    a.fadd(g.vertexField(kCornerRegs[from], kWindowX));
    a.fstp(g.work(g.w.temporary));

    a.mov(column, g.work(g.w.temporary));
    a.mov(fraction, column);
    emitWholePart(a, column);
    a.add(column, g.work(g.w.reverseMask));  // a leftward row starts at the pixel left of the edge
    a.mov(g.span[fields.x], column);
    a.shl(fraction, 32 - kCoordinateFractionBits);
    a.shr(fraction, 1);
    a.mov(g.span[fields.frac], fraction);
}

// The slope's whole part, truncated, and the next integer away from zero.
void emitWholeSteps(SetupGenerator& g, const SetupWork::Edge& edge, const EdgeFields& fields) {
    Assembler& a = g.a;
    a.fld(g.work(edge.slope));
    a.fistp(g.span[fields.smallStep]);
    a.mov(edx, g.work(edge.slope));
    a.sar(edx, 31);
    a.or_(edx, 1);
    a.add(edx, g.span[fields.smallStep]);
    a.mov(g.span[fields.bigStep], edx);
}

// What is left of the slope, as a signed 0.31 number. 3 + fraction lies between 2 and 4, so its mantissa is the
// fraction in offset binary.
void emitFractionStep(SetupGenerator& g, const SetupWork::Edge& edge, const EdgeFields& fields) {
    Assembler& a = g.a;
    constexpr int kSignAndExponentBits = 9;
    a.fld(g.work(edge.slope));
    a.fadd(a.constant(3.0));
    a.fild(g.span[fields.smallStep]);
    a.fsubp(st(1), st(0));
    a.fstp(g.work(g.w.temporary));
    a.mov(edx, g.work(g.w.temporary));
    a.shl(edx, kSignAndExponentBits);
    a.xor_(edx, kSignBit);
    a.mov(g.span[fields.fracStep], edx);
}

// The whole steps are truncated, the rest rounds up; so the control word changes twice.
void emitEdges(SetupGenerator& g) {
    Assembler& a = g.a;
    const SetupWork& w = g.w;
    const struct {
        const SetupWork::Edge& edge;
        const EdgeFields& fields;
        Corner from;
    } edges[] = {{w.lowerEdge, field::lowerEdge, kMiddle},
                 {w.upperEdge, field::shortEdge, kTop},
                 {w.longEdge, field::longEdge, kTop}};
    a.fldcw(absolute(&kEdgeUpControl));
    for (const auto& e : edges) {
        emitSlope(g, e.edge);
        emitEdgeStart(g, e.edge, e.fields, e.from, e.from == kTop ? w.dy0 : w.middleDy0);
    }
    a.fldcw(absolute(&kEdgeControl));
    for (const auto& e : edges) emitWholeSteps(g, e.edge, e.fields);
    a.fldcw(absolute(&kEdgeUpControl));
    for (const auto& e : edges) emitFractionStep(g, e.edge, e.fields);
    a.fldcw(absolute(&kEdgeControl));
}

// For the GlBuffer in ESI. Nothing of it is built into the code: the context may be bound to another drawable later.
void __glOgEmitBufferSetup(SetupGenerator& g, const FixedGroup& group, int pixelBytes) {
    Assembler& a = g.a;
    constexpr Reg address = eax, pixels = ecx, bytes = edx;
    constexpr Mem pitch = at(esi, offsetof(GlBuffer, pitchBytes));

    a.mov(address, g.span[field::yStart]);
    a.add(address, at(esi, offsetof(GlBuffer, yOffset)));
    a.imul(address, pitch);
    a.add(address, at(esi, offsetof(GlBuffer, base)));
    a.mov(pixels, g.span[field::longEdge.x]);
    a.add(pixels, at(esi, offsetof(GlBuffer, xOffset)));
    __glOgEmitMulConst(a, bytes, pixels, pixelBytes);
    a.add(address, bytes);
    a.mov(g.span[group.edge], address);

    a.mov(pixels, g.span[field::pixelStep]);
    __glOgEmitMulConst(a, bytes, pixels, pixelBytes);
    a.mov(g.span[group.xStep], bytes);
    if (g.state.chain) {
        a.shl(bytes, __glOgBitWidth(kChunkPixels));
        a.mov(g.span[group.chunkStep], bytes);
    }

    for (auto [columnStep, rowStep] :
         {std::pair{field::longEdge.smallStep, group.smallRowStep}, {field::longEdge.bigStep, group.bigRowStep}}) {
        a.mov(pixels, g.span[columnStep]);
        __glOgEmitMulConst(a, bytes, pixels, pixelBytes);
        a.add(bytes, pitch);
        a.mov(g.span[rowStep], bytes);
    }
}

void emitBufferAddresses(SetupGenerator& g) {
    Assembler& a = g.a;
    a.mov(esi, absolute(&g.ctx->drawBuffer));
    a.mov(esi, at(esi, offsetof(GlColorBuffer, head.surface)));
    __glOgEmitBufferSetup(g, field::colorAddr, g.state.pixelBytes);
    if (g.state.has(kRasterStencilTest)) {
        a.mov(esi, absolute(&g.ctx->stencilBuffer.head.surface));
        __glOgEmitBufferSetup(g, field::stencilAddr, 1);
    }
    if (g.state.depthActive) {
        a.mov(esi, absolute(&g.ctx->depthBuffer.head.surface));
        __glOgEmitBufferSetup(g, field::depthAddr, g.state.depthBytes());
    }
}

// With 1 / area on the x87 stack: what every plane needs of the triangle's shape.
void emitPlaneInputs(SetupGenerator& g) {
    Assembler& a = g.a;
    const SetupWork& w = g.w;
    for (const float* delta : {&w.longEdge.dx, &w.longEdge.dy, &w.upperEdge.dx, &w.upperEdge.dy}) {
        a.fld(g.work(*delta));
        a.fmul(st(1));
        a.fstp(g.work(*delta));
    }
    a.fstp(st(0));

    a.fild(g.span[field::longEdge.smallStep]);
    a.fstp(g.work(w.smallStep));
    a.mov(edx, g.work(w.longEdge.slope));
    a.sar(edx, 31);
    a.mov(g.work(w.slopeMask), edx);

    a.mov(eax, g.work(w.corners[kTop]));
    a.mov(edx, g.span[field::longEdge.x]);
    emitDistanceToCentre(g, w.dx0, g.vertexField(eax, kWindowX));
}

// Negates the columns and their steps for a leftward walk, so that the loop always counts upward.
void emitWalkDirection(SetupGenerator& g) {
    Assembler& a = g.a;
    const Label rightward = a.label();
    a.cmp(g.work(g.w.reverseMask), 0);
    a.je(rightward);
    for (int32_t word = field::longEdge.x; word <= field::lowerEdge.bigStep; word += kWordBytes) {
        a.xor_(eax, eax);
        a.sub(eax, g.span[word]);
        a.mov(g.span[word], eax);
    }
    a.place(rightward);
}

// A leftward walk counts negated columns, so its dither words come from the mirrored table: either way a pixel gets the
// word of its own column. Chains and inline code read the table from the record alike.
void emitDitherBase(SetupGenerator& g) {
    Assembler& a = g.a;
    a.mov(edx, g.span[field::pixelStep]);
    a.shr(edx, 31);
    __glOgEmitMoveViaEax(a, g.span[field::ditherBase], absolute(kDitherTables).indexed(edx, kWordBytes));
}

// Calls the body with the vertices in EAX, EBX and ECX. Its return address is the continuation: every way out of
// the triangle jumps there, whatever it has left on the stack.
void emitFrame(SetupGenerator& g) {
    Assembler& a = g.a;
    const std::initializer_list<Reg> kept = {esi, edi, ebx, ecx, edx, ebp};
    const Mem arguments = at(esp, (kept.size() + 1) * kWordBytes), savedEsp = absolute(&g.ctx->og.savedEsp);
    const Label body = a.label();

    emitPush(a, kept);
    a.mov(eax, edx);
    a.mov(ebx, arguments);
    a.mov(ecx, arguments + kWordBytes);
    a.sub(esp, kWordBytes);
    a.fnstcw(at(esp));
    a.mov(savedEsp, esp);
    a.sub(esp, sizeof(GlSpan));
    a.and_(esp, -8);
    a.mov(ebp, addressOf(&g.w));
    a.call(body);

    a.mov(esp, savedEsp);
    a.fldcw(at(esp));
    a.add(esp, kWordBytes);
    emitPop(a, kept);
    a.retPop(2 * kWordBytes);

    a.place(body);
    a.pop(absolute(&g.ctx->og.continuation));
}

void emitEarlyExits(SetupGenerator& g, Label noArea, Label outOfRange) {
    Assembler& a = g.a;
    const Mem continuation = absolute(&g.ctx->og.continuation);
    a.place(noArea);
    __glOgEmitVertexRestore(g);
    a.xor_(eax, eax);
    a.jmpIndirect(continuation);

    // The bits of such coordinates would decode to rows outside the buffers. The generic rasteriser takes any.
    a.place(outOfRange);
    __glOgEmitVertexRestore(g);
    a.push(g.work(g.w.saved[2].vertex));
    a.push(g.work(g.w.saved[1].vertex));
    a.mov(edx, g.work(g.w.saved[0].vertex));
    a.mov(ecx, addressOf(g.ctx));
    a.mov(eax, reinterpret_cast<uintptr_t>(&__glScanConvertTriangle));
    a.call(eax);
    a.jmpIndirect(continuation);
}

void emitSetup(SetupGenerator& g) {
    Assembler& a = g.a;
    const SetupWork& w = g.w;
    const Label noArea = a.label(), outOfRange = a.label();

    emitFrame(g);
    a.fldcw(absolute(&kPlaneControl));
    __glOgEmitVertexBias(g, outOfRange);
    __glOgEmitSortByY(g, kCornerRegs[kBottom], kCornerRegs[kTop]);
    __glOgEmitSortByY(g, kCornerRegs[kMiddle], kCornerRegs[kTop]);
    __glOgEmitSortByY(g, kCornerRegs[kBottom], kCornerRegs[kMiddle]);
    for (int i = 0; i < kCornerCount; ++i) a.mov(g.work(w.corners[i]), kCornerRegs[i]);
    emitDeltas(g, w.longEdge, kTop, kBottom);
    emitDeltas(g, w.upperEdge, kTop, kMiddle);
    emitDeltas(g, w.lowerEdge, kMiddle, kBottom);
    emitArea(g, noArea);

    a.fldcw(absolute(&kEdgeControl));
    emitRows(g);
    emitEdges(g);
    a.fld(a.constant(1.0));
    a.fdiv(g.span[field::area]);
    emitBufferAddresses(g);  // while the division runs

    a.fldcw(absolute(&kPlaneControl));
    emitPlaneInputs(g);
    __glOgEmitVertexRestore(g);
    emitPlanes(g);
    emitWalkDirection(g);
    if (g.state.chain) a.mov(g.span[field::context], addressOf(g.ctx));
    if (g.state.dither) emitDitherBase(g);
    a.jmpIndirect(absolute(&g.ctx->procs.generatedSpan));

    emitPlaneSubroutines(g);
    emitEarlyExits(g, noArea, outOfRange);
}

// The second word of the cache key. The hash ties a set-up to the loops whose record is packed like its own.
uint32_t summaryOf(const GlContext* ctx, const TriangleState& state) {
    const uint32_t drawBuffer = ctx->state.colorBuffer.drawBufferMode & 0xFF;
    const uint32_t summary = state.chain << 0 | state.copiesTexels << 1 | (state.envMode == GL_REPLACE) << 2 |
                             state.depthActive << 3 | state.bothBuffers << 4 | state.needsLod << 5 | drawBuffer << 6;
    return summary ^ ctx->og.spanLayout->hash << 14;
}

}  // namespace

GlFillTriangleProc __glOgGenTriangleSetup(GlContext* ctx, bool chainMode) {
    const TriangleState state(ctx, chainMode);
    GlOgCache* cache = &ctx->codeCaches[kTriangleSetupCache];
    uint8_t* code;
    if (!__glOgLookupCache(cache, state.flags, summaryOf(ctx, state), nullptr, &code)) {
        const uint32_t loopHash = ctx->og.spanLayout->hash;
        Assembler a(ctx, code, kSetupCodeBytes);
        SetupGenerator generator(a, state, *reinterpret_cast<SetupTables*>(code + kSetupCodeBytes));
        emitSetup(generator);
        // Fields that only the set-up touches must not change the hash, or its own key would never come up again.
        ctx->og.spanLayout->hash = loopHash;
        if (!commitCacheEntry(cache, a)) return nullptr;
    }
    return reinterpret_cast<GlFillTriangleProc>(code);
}

}  // namespace sarne
