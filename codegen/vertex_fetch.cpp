// The part of a per-vertex routine that reads one element of the client arrays. Types, sizes and strides are built
// into the code; the pointers are read as it runs.
#include <bit>

#include "codegen/codegen.h"
#include "codegen/vertex_work.h"
#include "core/color_convert.h"
#include "fpu.h"
#include "geometry/float_bits.h"

namespace sarne {
namespace {

constexpr Reg element = edx;

struct ComponentType {
    int bytes;
    float scale;  // maps an unsigned c, or 2c + 1 of a signed one, to about 1.0 at most
};

// The factors of the colour and normal commands, so that an array's components become the same floats.
ComponentType __glOgTypeSizeAndScale(GLenum type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return {1, kInverseByteMax};
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return {2, kInverseShortMax};
    case GL_INT:
    case GL_UNSIGNED_INT: return {4, kInverseUintMax};
    case GL_DOUBLE: return {8, 1.0f};
    default: return {4, 1.0f};
    }
}

float channelMax(const GlContext* ctx, int channel) {
    const GlColorScale& scale = ctx->colorScale;
    return std::array{scale.red, scale.green, scale.blue, scale.alpha}[channel];
}

// Null when the array is off, and the current value stands in for it. Otherwise EDX now points at its element.
const GlVertexArray* emitElementAddress(Assembler& a, ArrayIndex index) {
    const GlVertexArrayState& arrays = a.context()->vertexArrays;
    if (!(arrays.enabledMask & arrays.descriptor & kArrayFields[index])) return nullptr;
    const GlVertexArray& array = arrays.array[index];
    a.mov(element, kElement);
    if (index == kEdgeFlagArray)
        a.imul(element, absolute(&array.stride));  // the one stride that the key does not hold
    else
        a.imul(element, array.stride);
    a.add(element, absolute(&array.pointer));
    return &array;
}

void emitLoadSmallInteger(Assembler& a, GLenum type, const Mem& from, bool normalised) {
    switch (type) {
    case GL_BYTE: a.movsxByte(eax, from); break;
    case GL_UNSIGNED_BYTE: a.movzxByte(eax, from); break;
    case GL_SHORT: a.movsxWord(eax, from); break;
    default: a.movzxWord(eax, from); break;
    }
    if (normalised && (type == GL_BYTE || type == GL_SHORT)) a.lea(eax, at(eax, 1).indexed(eax, 1));
    a.mov(kTemporary, eax);
    a.fild(kTemporary);
}

// Pushes component i on the x87 stack, as 2c + 1 when it is a signed integer that will be normalised.
void emitLoadComponent(Assembler& a, GLenum type, int i, bool normalised) {
    const Mem from = at(element, i * __glOgTypeSizeAndScale(type).bytes);
    switch (type) {
    case GL_FLOAT: return a.fld(from);
    case GL_DOUBLE: return a.fldDouble(from);
    case GL_INT:
        a.fild(from);
        if (!normalised) return;
        a.fadd(st(0));
        return a.fadd(a.constant(1.0));
    case GL_UNSIGNED_INT:  // the x87 reads only signed integers
        __glOgEmitMoveViaEax(a, kTemporary, from);
        a.mov(kTemporary + kWordBytes, 0);
        return a.fildQword(kTemporary);
    default: return emitLoadSmallInteger(a, type, from, normalised);
    }
}

void emitCopy(Assembler& a, const Mem& to, const Mem& from, int components) {
    for (int i = 0; i < components; ++i) __glOgEmitMoveViaEax(a, component(to, i), component(from, i));
}

void emitConvert(Assembler& a, const Mem& to, GLenum type, int components, bool normalised) {
    if (type == GL_FLOAT) return emitCopy(a, to, at(element), components);
    for (int i = 0; i < components; ++i) {
        emitLoadComponent(a, type, i, normalised);
        if (normalised && type != GL_DOUBLE) a.fmul(a.constant(__glOgTypeSizeAndScale(type).scale));
        a.fstp(component(to, i));
    }
}

// Coordinates that the array lacks are those of (0, 0, 0, 1).
void emitFetchCoordinates(Assembler& a, const Mem& to, const GlVertexArray& array) {
    emitConvert(a, to, array.type, array.size, false);
    for (int i = array.size; i < 4; ++i) a.mov(component(to, i), std::bit_cast<uint32_t>(i == 3 ? 1.0f : 0.0f));
}

void emitFetchNormal(Assembler& a) {
    if (const GlVertexArray* array = emitElementAddress(a, kNormalArray))
        emitConvert(a, kNormal, array->type, 3, true);
    else
        emitCopy(a, kNormal, absolute(&a.context()->state.current.normal), 3);
}

void emitFetchEdgeFlag(Assembler& a) {
    if (!emitElementAddress(a, kEdgeFlagArray))
        return a.or_(kVertexFlags, absolute(&a.context()->state.current.edgeFlag));
    a.movzxByte(eax, at(element));
    a.add(eax, UINT32_MAX);  // carries unless the flag is 0
    a.sbb(eax, eax);
    a.and_(eax, VERTEX_EDGE);
    a.or_(kVertexFlags, eax);
}

void emitFetchTexCoord(Assembler& a) {
    if (const GlVertexArray* array = emitElementAddress(a, kTexCoordArray))
        emitFetchCoordinates(a, kTexture, *array);
    else
        emitCopy(a, kTexture, absolute(&a.context()->state.current.texCoord), 4);
}

void emitFetchIndex(Assembler& a) {
    if (const GlVertexArray* array = emitElementAddress(a, kIndexArray))
        emitConvert(a, kFrontColor, array->type, 1, false);
    else
        emitCopy(a, kFrontColor, absolute(&a.context()->state.current.index), 1);
}

// A byte's colour, looked up in the pixel path's table of scaled bytes for the channel, which holds what the colour
// commands make of it. A signed byte c stands for 2c + 1 there, and for 0 when negative.
void emitScaledByte(Assembler& a, GLenum type, int channel) {
    const GlPixelPathState& path = a.context()->pixelPath;
    const float* const tables[] = {path.defaultRedTable, path.defaultGreenTable, path.defaultBlueTable,
                                   path.defaultAlphaTable};
    if (type == GL_UNSIGNED_BYTE) {
        a.movzxByte(eax, at(element, channel));
    } else {
        const Label positive = a.shortLabel();
        a.movsxByte(eax, at(element, channel));
        a.lea(eax, at(eax, 1).indexed(eax, 1));
        a.test(eax, eax);
        a.jns(positive);
        a.xor_(eax, eax);
        a.place(positive);
    }
    a.mov(eax, absolute(tables[channel]).indexed(eax, sizeof(float)));
    a.mov(component(kFrontColor, channel), eax);
}

// As the colour commands do it: first a fraction, rounded to a float, then that fraction of the channel's maximum.
// A float's product with the maximum is exact before its one rounding.
void emitScaledComponent(Assembler& a, GLenum type, int channel) {
    emitLoadComponent(a, type, channel, true);
    if (type != GL_FLOAT) {
        if (type != GL_DOUBLE) a.fmul(a.constant(__glOgTypeSizeAndScale(type).scale));
        a.fstp(kTemporary);
        a.fld(kTemporary);
    }
    a.fmul(a.constant(channelMax(a.context(), channel)));
    emitStoreClampedColor(a, channel);
}

void emitFetchColor(Assembler& a) {
    const GlContext* ctx = a.context();
    const GlVertexArray* array = emitElementAddress(a, kColorArray);
    if (!array) return emitCopy(a, kFrontColor, absolute(&ctx->state.current.scaledColor), 4);
    for (int i = 0; i < array->size; ++i) {
        if (array->type == GL_UNSIGNED_BYTE || array->type == GL_BYTE)
            emitScaledByte(a, array->type, i);
        else
            emitScaledComponent(a, array->type, i);
    }
    if (array->size == 3 && (ctx->span.rasterFlags & kRasterAlpha))
        a.mov(component(kFrontColor, 3), std::bit_cast<uint32_t>(ctx->colorScale.alpha));
}

}  // namespace

// As unsigned integers the bits of negative floats and of NaNs lie above those of all positive numbers: one test finds
// both ends, and a second tells which.
void emitStoreClampedColor(Assembler& a, int channel) {
    const Mem color = component(kFrontColor, channel);
    const uint32_t max = std::bit_cast<uint32_t>(channelMax(a.context(), channel));
    const Label inRange = a.shortLabel();
    a.fstp(color);
    a.cmp(color, max);
    a.jbe(inRange);
    a.cmp(color, kBitsOfInfinity + 1);  // borrows up to infinity, which becomes the maximum; the others become 0
    a.sbb(eax, eax);
    a.and_(eax, max);
    a.mov(color, eax);
    a.place(inRange);
}

void emitFetchForCullTest(Assembler& a, const GlOgVertexKey& key) {
    const GlVertexArray* positions = emitElementAddress(a, kVertexArray);
    if (!positions) return a.fail();
    emitFetchCoordinates(a, kObj, *positions);
    if (key.neededArrays & kArrayFields[kNormalArray]) emitFetchNormal(a);
    if (key.needsEdgeFlags) emitFetchEdgeFlag(a);
}

void emitFetchAttributes(Assembler& a, const GlOgVertexKey& key) {
    if (key.options & kVertexRoutineTexCoord) emitFetchTexCoord(a);
    if (key.options & kVertexRoutineColor) (key.colorIndexMode ? emitFetchIndex : emitFetchColor)(a);
}

}  // namespace sarne
