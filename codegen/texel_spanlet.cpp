// Generates the texel fetch of a spanlet chain for one texture size and format. A chunk is two segments of 16 pixels.
#include "codegen/caches.h"
#include "codegen/codegen.h"
#include "codegen/texel_walk.h"

namespace sarne {
namespace {

// Emits a routine that walks the positions of a chunk and, for each covered one, appends the
// texel's component bytes to the record's texelBuffer, so the output has no gaps. The routine
// takes the coverage mask in ECX and the record in EDX. __glOgGenTexelFetch derives the byte
// format and the cache key from the current texture and emits code only on a cache miss. Affine
// and perspective walks share the position loop and differ in what they do around each segment.
constexpr Reg coverage = ebx, out = edi, texel = esi, positionsLeft = ebp;

struct TexelFetch {
    bool perspective;
    bool throughPalette;
    TexelBytes format;  // of a texel, or of a palette entry
    int outputBytes;
};

void emitAppendTexel(Assembler& a, const TexelFetch& fetch, const TexelWalk& walk, const SpanRecord& span) {
    emitTexelAddress(a, walk, span[field::texels], fetch.throughPalette ? 1 : fetch.format.size, texel, eax);
    if (fetch.throughPalette) emitPaletteLookup(a, fetch.format.size, texel, eax);
    for (int i = 0; i < fetch.outputBytes; ++i) {
        a.mov(al, at(texel, fetch.format.offsets[i]));
        a.mov(at(out, i), al);
    }
    a.add(out, fetch.outputBytes);
}

void emitTexelFetch(Assembler& a, const TexelFetch& fetch, const TexelWalk& walk) {
    const SpanRecord span(nullptr, at(edx));
    const std::initializer_list<Reg> kept = {ebx, esi, edi, ebp};
    const Label uncovered = a.shortLabel();

    emitPush(a, kept);
    a.mov(coverage, ecx);
    a.lea(out, span[offsetof(GlSpan, texelBuffer)]);
    if (fetch.perspective) {
        a.mov(walk.length, kSegmentPixels);
        emitPerspectiveStart(a, walk, span, false);
    } else {
        emitAffineSteps(a, walk, span);
        emitAffineStart(a, walk, span[field::s.current], span[field::t.current]);
    }

    const Label nextSegment = a.here();
    // The start computed one segment ahead must move into packed before the step overwrites it.
    // The divide comes last, as it needs the values that the step has just stored.
    if (fetch.perspective) {
        __glOgEmitMoveViaEax(a, walk.packed, walk.packedNext);
        __glOgEmitPerspectiveStep(a, walk, span);
        __glOgEmitPerspectiveDivide(a, walk, walk.length);
    }
    a.mov(positionsLeft, kSegmentPixels);
    const Label nextPosition = a.here();
    // Moves the next position's bit into the carry: 0xC0000000 yields two texels, then none.
    // Uncovered positions skip the fetch but still step the coordinate.
    a.add(coverage, coverage);
    a.jae(uncovered);
    emitAppendTexel(a, fetch, walk, span);
    a.place(uncovered);
    a.mov(eax, walk.packedStep);
    a.add(walk.packed, eax);
    a.dec(positionsLeft);
    a.jne(nextPosition);

    if (!fetch.perspective) {
        a.mov(eax, walk.correction);
        a.add(walk.packed, eax);
    }
    // After 16 shifts the second segment's bits are on top, and zero means that nothing is left to
    // fetch. After 32 the mask is zero, which ends the loop.
    a.test(coverage, coverage);
    a.jne(nextSegment);

    if (fetch.perspective) emitPerspectiveEnd(a);
    emitPop(a, kept);
    a.ret();
}

}  // namespace

GlSpanlet __glOgGenTexelFetch(GlContext* ctx, uint32_t summary, int log2Width, int log2Height) {
    const GlTextureObject* texture = ctx->textures.currentTexture;
    const bool indexed = texture->levels[0]->baseFormat == GL_COLOR_INDEX;
    const bool throughPalette = indexed && ctx->format.rgbaMode;
    const GLenum base = throughPalette ? texture->envBase : texture->levels[0]->baseFormat;
    const bool oneByte = base == GL_ALPHA || base == GL_COLOR_INDEX;
    const TexelFetch fetch = {
        .perspective = (summary & kTexelFetchPerspective) != 0,
        .throughPalette = throughPalette,
        .format = texelBytesOf(base),
        .outputBytes = oneByte ? 1 : (summary & kTexelFetchAlpha ? 4 : 3),
    };

    const uint32_t shape = indexed | (log2Width | log2Height << 4) << 2;
    GlOgCache* cache = &ctx->codeCaches[kTexelFetchCache];
    uint8_t* code;
    // The summary loses its low four bits, so the rest starts at bit 16, clear of base: GL_RGB,
    // 0x1907, reaches bit 12.
    if (!__glOgLookupCache(cache, 0, base | ((summary & ~0xFu) | shape << 9) << 12, nullptr, &code)) {
        Assembler a(ctx, code, ctx->codeCacheSizes.texelFetch.codeBytes);
        emitTexelFetch(a, fetch, __glOgSetSpanOperands(a, log2Width, log2Height));
        if (!commitCacheEntry(cache, a)) return nullptr;
    }
    return reinterpret_cast<GlSpanlet>(code);
}

}  // namespace sarne
