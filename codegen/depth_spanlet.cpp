// Generates the depth test of a spanlet chain for the exact function, buffer width, write mask and polygon offset.
#include "codegen/caches.h"
#include "codegen/codegen.h"
#include "codegen/triangle_state.h"

namespace sarne {
namespace {

// Every general register holds a part of the walk; the record's address waits on the stack until the next stage.
constexpr Reg coverage = ecx, span = edx;
constexpr Reg depth = eax, pixelBit = ebx, z = esi, address = edi, addressStep = ebp, zStep = edx;

struct DepthTest {
    GLenum function;
    bool stencil, writes, narrow, offset;

    uint32_t key() const { return (function & 7) | stencil << 3 | writes << 4 | narrow << 5 | offset << 6; }
};

// Where the walk keeps what it cannot hold in registers: the offset on top, then the surviving pixels.
Mem polygonOffset() { return at(esp); }
Mem survivors(const DepthTest& test) { return at(esp, test.offset ? kWordBytes : 0); }

// depth = z + polygonOffset, held within the unsigned range.
void emitOffsetDepth(Assembler& a) {
    const Label negative = a.shortLabel(), done = a.shortLabel();
    a.mov(depth, polygonOffset());
    a.test(depth, depth);
    a.js(negative);
    a.add(depth, z);
    a.jae(done);
    a.mov(depth, UINT32_MAX);
    a.jmp(done);
    a.place(negative);
    a.add(depth, z);
    a.jb(done);
    a.xor_(depth, depth);
    a.place(done);
}

void emitPixel(Assembler& a, const DepthTest& test, Label fails) {
    if (test.offset)
        emitOffsetDepth(a);
    else
        a.mov(depth, z);
    emitPixelDepthTest(a, test.function, !test.narrow, test.writes, depth, at(address), fails);
}

// Jumps, so that the next stage returns straight to our caller.
void emitNextStage(Assembler& a) {
    a.mov(eax, at(span, field::context));
    a.jmpIndirect(at(eax, offsetof(GlContext, procs.spanletAfterDepth)));
}

void emitDepthTest(Assembler& a, const DepthTest& test) {
    // The stencil stage behind this one must see every chunk, for its depth-fail operation.
    if (test.function == GL_NEVER) {
        if (!test.stencil) return a.ret();
        a.xor_(coverage, coverage);
        return emitNextStage(a);
    }

    const std::initializer_list<Reg> kept = {ebx, esi, edi, ebp, span, coverage};  // the last becomes `survivors`
    const Label covered = a.shortLabel(), advance = a.shortLabel(), fails = a.shortLabel();
    emitPush(a, kept);
    if (test.offset) a.push(at(span, offsetof(GlSpan, polygonOffset)));
    a.mov(z, at(span, field::z.current));
    a.mov(address, at(span, field::depthAddr.current));
    a.mov(addressStep, at(span, field::pixelStep));
    a.shl(addressStep, test.narrow ? 1 : 2);
    a.mov(pixelBit, kFirstPixelBit);
    a.mov(zStep, at(span, field::z.xStep));

    // Shifting the mask's copy gives the next position's bit as the carry, and zero once no covered one is left.
    a.add(coverage, coverage);
    a.jae(advance);
    a.place(covered);
    emitPixel(a, test, fails);
    a.place(advance);
    a.add(address, addressStep);
    a.add(z, zStep);
    a.shr(pixelBit, 1);
    a.add(coverage, coverage);
    a.jb(covered);
    a.jne(advance);

    if (test.offset) a.pop(eax);
    emitPop(a, kept);
    if (!test.stencil) {
        const Label someSurvive = a.shortLabel();
        a.test(coverage, coverage);
        a.jne(someSurvive);
        a.ret();
        a.place(someSurvive);
    }
    emitNextStage(a);

    a.place(fails);
    a.xor_(survivors(test), pixelBit);
    a.jmp(advance);
}

}  // namespace

GlSpanlet __glOgGenDepthTest(GlContext* ctx) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const DepthTest test = {
        .function = ctx->state.depth.func,
        .stencil = (flags & kRasterStencilTest) != 0,
        .writes = ctx->state.depth.writeMask != 0,
        .narrow = !hasWideDepth(ctx),
        .offset = (flags & kRasterPolygonOffset) != 0,
    };
    GlOgCache* cache = &ctx->codeCaches[kDepthTestCache];
    uint8_t* code;
    if (!__glOgLookupCache(cache, 0, test.key(), nullptr, &code)) {
        Assembler a(ctx, code, ctx->codeCacheSizes.depthTest.codeBytes);
        emitDepthTest(a, test);
        if (!commitCacheEntry(cache, a)) return nullptr;
    }
    return reinterpret_cast<GlSpanlet>(code);
}

}  // namespace sarne
