// The part of a per-vertex routine that reads one element of the client arrays. Types, sizes and strides are built
// into the code; the pointers are read as it runs.
#include <bit>

#include "codegen/codegen.h"
#include "codegen/vertex_work.h"
#include "fpu.h"

namespace sarne {
namespace {

constexpr Reg element = edx;

struct ComponentType {
    int bytes;
    float scale;  // maps an unsigned c, or 2c + 1 of a signed one, to at most 1.0
};

ComponentType __glOgTypeSizeAndScale(GLenum type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return {1, 1.0f / UINT8_MAX};
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return {2, 1.0f / UINT16_MAX};
    case GL_INT:
    case GL_UNSIGNED_INT: return {4, 0x1p-32f};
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

void emitFetchColor(Assembler& a) {
    const GlContext* ctx = a.context();
    const GlVertexArray* array = emitElementAddress(a, kColorArray);
    if (!array) return emitCopy(a, kFrontColor, absolute(&ctx->state.current.scaledColor), 4);
    for (int i = 0; i < array->size; ++i) {
        emitLoadComponent(a, array->type, i, true);
        a.fmul(a.constant(roundToFloat(__glOgTypeSizeAndScale(array->type).scale * channelMax(ctx, i))));
        emitStoreClampedColor(a, i);
    }
    if (array->size == 3 && (ctx->span.rasterFlags & kRasterAlpha))
        a.mov(component(kFrontColor, 3), std::bit_cast<uint32_t>(ctx->colorScale.alpha));
}

}  // namespace

// As unsigned integers the bits of negative floats lie above those of all positive ones: one test finds both ends.
void emitStoreClampedColor(Assembler& a, int channel) {
    const Mem color = component(kFrontColor, channel);
    const uint32_t max = std::bit_cast<uint32_t>(channelMax(a.context(), channel));
    const Label inRange = a.shortLabel();
    a.fstp(color);
    a.cmp(color, max);
    a.jbe(inRange);
    a.cmp(color, kSignBit);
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
