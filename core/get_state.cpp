// The queries by name alone: glGetBooleanv, glGetIntegerv, glGetFloatv and glGetDoublev, which share one table, and
// those for strings and pointers.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "core/command.h"
#include "core/enables.h"
#include "core/get_convert.h"
#include "geometry/viewport.h"

namespace sarne {
namespace {

using enum ValueKind;

// Room for an answer that is not stored as such.
union Values {
    // Four is the most that a computed integer answer can have; a fifth argument to integers()
    // would not compile.
    GLint integers[4];
    // Sixteen for a matrix. matrixOf copies a matrix over the whole union with std::bit_cast,
    // which needs equal sizes, so changing the size of either stops the build.
    float floats[16];
};

// One row of the table: which name it answers, how the values are stored, how many there are and
// where they come from. The place is either an offset in the context or a function that computes
// the values, and __glGetValues chooses by whether compute is set.
struct Query {
    GLenum pname;
    // Must match the type of what is really at the offset, or of the union member that compute
    // fills. The values travel as a void pointer, so the compiler can't catch a mismatch, such as
    // kInteger for a member of one byte.
    ValueKind kind;
    // How many values are written to the caller's array. Stored ones must lie side by side from
    // the offset on, and computed ones must fit in Values.
    uint8_t count;
    uint32_t offset;  // in the context, unless the values are computed
    // Null for a stored value. When it is set, the offset is 0 and plays no part in the answer.
    Values (*compute)(GlContext* ctx) = nullptr;
};

// Makes the integers member the active one, so a row that uses it needs a kind that reads
// integers. The casts let it take a bool, a pointer difference or a narrower integer, and elements
// without an argument become zero.
template <class... T>
Values integers(T... values) {
    return {.integers = {static_cast<GLint>(values)...}};
}

// The counterpart for rows whose kind reads floats, such as kReal and kComponent. Taking
// integers(1) for such a row would have its bits read as a float.
template <class... T>
Values floats(T... values) {
    return {.floats = {static_cast<float>(values)...}};
}

// The current matrix is reached through a pointer that moves with the stack, so no fixed offset in
// the context can name it. It is copied out when the query is made.
Values matrixOf(const GlMatrixStackEntry* entry) { return std::bit_cast<Values>(entry->matrix.m); }

// The raster position is kept in the coordinates that drawing uses, so each window coordinate is
// mapped back to the application's before it is reported.
Values rasterPosition(GlContext* ctx) {
    const GlVertex& v = ctx->state.current.rasterPos;
    // The mirroring is undone first, while z is still in depth-buffer units, and the product then
    // brings it to the range from 0 to 1. With a largest depth of 65535, a z of 65535 is reported
    // as 1.
    const float z = unmirrorWindowZ(ctx, v.window.z) * ctx->drawableInfo.inverseDepthMax;
    // The fourth value is the clip-space w, not a window coordinate, so it goes out unmapped.
    return floats(__glUnmapWindowX(ctx, v.window.x), __glUnmapWindowY(ctx, v.window.y), z, v.clip.w);
}

// The eye-space depth stands for the distance from the eye, as fog's approximation has it; a distance has no sign,
// and a position given with w other than 1 is at z / w.
float rasterDistance(const GlContext* ctx) {
    const GlCoord& eye = ctx->state.current.rasterPos.eye;
    // A w of 0 would divide by zero, so z is then taken as it is; a w of 1 needs no division. For
    // z = -6 and w = 2 the result is 3.
    return std::abs(eye.w == 0 || eye.w == 1 ? eye.z : eye.z / eye.w);
}

// The two directions of the grid are separate structures, so one offset with a count of 4 can't be
// relied on to cover them. The order u start, u end, v start, v end is the one that glMapGrid2
// takes.
Values gridDomain(GlContext* ctx) {
    const GlEvalState& eval = ctx->state.eval;
    return floats(eval.grid2U.start, eval.grid2U.end, eval.grid2V.start, eval.grid2V.end);
}

// The "where" of a table row: a member of the context, or an expression in `ctx`.
#define AT(member) offsetof(GlContext, member)
// Fills two members of the row, offset and compute, which is why it starts with 0 and a comma. The
// lambda captures nothing and so converts to a plain function pointer. Some expressions are
// constants that don't use ctx, hence maybe_unused. Commas in the expression must be inside
// parentheses, or the preprocessor would split the argument.
#define BY(expression) 0, []([[maybe_unused]] GlContext* ctx) { return expression; }

// Rows may stand in any order, as kQueries sorts them. Where AT names one member and the count is
// larger, the values run on into the members after it: GL_VIEWPORT reads four integers from
// viewport.x on, GL_POLYGON_MODE two from frontMode on, and GL_POINT_SIZE_RANGE two from
// pointSizeMin on. Reordering those members in the context would change the answers without an
// error. Values that need widening, arithmetic or a pointer to reach them use BY. Names of
// capabilities that aren't listed are left to capabilityState.
constexpr Query kUnsortedQueries[] = {
    // Current values
    {GL_CURRENT_COLOR, kComponent, 4, AT(state.current.color)},
    {GL_CURRENT_INDEX, kReal, 1, AT(state.current.index)},
    {GL_CURRENT_NORMAL, kComponent, 3, AT(state.current.normal)},
    {GL_CURRENT_TEXTURE_COORDS, kReal, 4, AT(state.current.texCoord)},
    {GL_EDGE_FLAG, kInteger, 1, BY(integers(ctx->state.current.edgeFlag != 0))},
    {GL_CURRENT_RASTER_COLOR, kBufferColor, 4, AT(state.current.rasterPos.frontColor)},
    {GL_CURRENT_RASTER_INDEX, kReal, 1,
     BY(floats(ctx->format.rgbaMode ? 1 : ctx->state.current.rasterPos.frontColor.r))},
    {GL_CURRENT_RASTER_TEXTURE_COORDS, kReal, 4, AT(state.current.rasterPos.texture)},
    {GL_CURRENT_RASTER_POSITION, kReal, 4, BY(rasterPosition(ctx))},
    {GL_CURRENT_RASTER_POSITION_VALID, kByte, 1, AT(state.current.rasterPosValid)},
    {GL_CURRENT_RASTER_DISTANCE, kReal, 1, BY(floats(rasterDistance(ctx)))},

    // Points, lines and polygons
    {GL_POINT_SIZE, kReal, 1, AT(state.point.requestedSize)},
    {GL_LINE_WIDTH, kReal, 1, AT(state.line.requestedWidth)},
    {GL_LINE_STIPPLE_PATTERN, kInteger, 1, BY(integers(ctx->state.line.stipplePattern))},
    {GL_LINE_STIPPLE_REPEAT, kInteger, 1, BY(integers(ctx->state.line.stippleRepeat))},
    {GL_POLYGON_MODE, kInteger, 2, AT(state.polygon.frontMode)},
    {GL_CULL_FACE_MODE, kInteger, 1, AT(state.polygon.cullFace)},
    {GL_FRONT_FACE, kInteger, 1, AT(state.polygon.frontFace)},
    {GL_POLYGON_OFFSET_FACTOR, kReal, 1, AT(state.polygon.offsetFactor)},
    {GL_POLYGON_OFFSET_UNITS, kReal, 1, AT(state.polygon.offsetUnits)},

    // Lighting and fog
    {GL_LIGHT_MODEL_LOCAL_VIEWER, kByte, 1, AT(state.lighting.localViewer)},
    {GL_LIGHT_MODEL_TWO_SIDE, kByte, 1, AT(state.lighting.twoSide)},
    {GL_LIGHT_MODEL_AMBIENT, kBufferColor, 4, AT(state.lighting.modelAmbient)},
    {GL_SHADE_MODEL, kInteger, 1, AT(state.lighting.shadeModel)},
    {GL_COLOR_MATERIAL_FACE, kInteger, 1, AT(state.lighting.colorMaterialFace)},
    {GL_COLOR_MATERIAL_PARAMETER, kInteger, 1, AT(state.lighting.colorMaterialMode)},
    {GL_FOG_MODE, kInteger, 1, AT(state.fog.mode)},
    {GL_FOG_COLOR, kBufferColor, 4, AT(state.fog.color)},
    {GL_FOG_INDEX, kReal, 1, AT(state.fog.index)},
    {GL_FOG_DENSITY, kReal, 1, AT(state.fog.density)},
    {GL_FOG_START, kReal, 1, AT(state.fog.start)},
    {GL_FOG_END, kReal, 1, AT(state.fog.end)},

    // Transformation
    {GL_MATRIX_MODE, kInteger, 1, AT(state.transform.matrixMode)},
    {GL_VIEWPORT, kInteger, 4, AT(state.viewport.x)},
    {GL_DEPTH_RANGE, kComponent, 2, BY(floats(ctx->state.viewport.zNear, ctx->state.viewport.zFar))},
    {GL_MODELVIEW_MATRIX, kReal, 16, BY(matrixOf(ctx->matrixStacks.modelviewTop))},
    {GL_PROJECTION_MATRIX, kReal, 16, BY(matrixOf(ctx->matrixStacks.projectionTop))},
    {GL_TEXTURE_MATRIX, kReal, 16, BY(matrixOf(ctx->matrixStacks.textureTop))},
    {GL_CULL_VERTEX_EYE_POSITION_EXT, kReal, 4, AT(state.transform.cullEyePosition)},
    {GL_CULL_VERTEX_OBJECT_POSITION_EXT, kReal, 4, AT(state.transform.cullObjectPosition)},

    // Stacks
    {GL_MODELVIEW_STACK_DEPTH, kInteger, 1,
     BY(integers(ctx->matrixStacks.modelviewTop - ctx->matrixStacks.modelviewBase + 1))},
    {GL_PROJECTION_STACK_DEPTH, kInteger, 1,
     BY(integers(ctx->matrixStacks.projectionTop - ctx->matrixStacks.projectionBase + 1))},
    {GL_TEXTURE_STACK_DEPTH, kInteger, 1,
     BY(integers(ctx->matrixStacks.textureTop - ctx->matrixStacks.textureBase + 1))},
    {GL_ATTRIB_STACK_DEPTH, kInteger, 1, BY(integers(ctx->attribStack.server.depth()))},
    {GL_CLIENT_ATTRIB_STACK_DEPTH, kInteger, 1, BY(integers(ctx->attribStack.client.depth()))},
    {GL_NAME_STACK_DEPTH, kInteger, 1, BY(integers(ctx->selection.nameTop - ctx->selection.nameStack))},

    // Fragment operations and buffers
    {GL_SCISSOR_BOX, kInteger, 4, AT(state.scissor)},
    {GL_ALPHA_TEST_FUNC, kInteger, 1, AT(state.colorBuffer.alphaFunc)},
    {GL_ALPHA_TEST_REF, kReal, 1, AT(state.colorBuffer.alphaRef)},
    {GL_STENCIL_FUNC, kInteger, 1, AT(state.stencil.func)},
    {GL_STENCIL_REF, kInteger, 1, BY(integers(ctx->state.stencil.reference))},
    {GL_STENCIL_VALUE_MASK, kInteger, 1, BY(integers(ctx->state.stencil.valueMask))},
    {GL_STENCIL_WRITEMASK, kInteger, 1, BY(integers(ctx->state.stencil.writeMask))},
    {GL_STENCIL_CLEAR_VALUE, kInteger, 1, BY(integers(ctx->state.stencil.clearValue))},
    {GL_STENCIL_FAIL, kInteger, 1, AT(state.stencil.failOp)},
    {GL_STENCIL_PASS_DEPTH_FAIL, kInteger, 1, AT(state.stencil.depthFailOp)},
    {GL_STENCIL_PASS_DEPTH_PASS, kInteger, 1, AT(state.stencil.depthPassOp)},
    {GL_DEPTH_FUNC, kInteger, 1, AT(state.depth.func)},
    {GL_DEPTH_WRITEMASK, kByte, 1, AT(state.depth.writeMask)},
    {GL_DEPTH_CLEAR_VALUE, kComponent, 1, BY(floats(ctx->state.depth.clearValue))},
    {GL_ACCUM_CLEAR_VALUE, kComponent, 4, AT(state.accum.clearValue)},
    {GL_BLEND_SRC, kInteger, 1, AT(state.colorBuffer.blendSrc)},
    {GL_BLEND_DST, kInteger, 1, AT(state.colorBuffer.blendDst)},
    {GL_LOGIC_OP_MODE, kInteger, 1, AT(state.colorBuffer.logicOp)},
    {GL_COLOR_CLEAR_VALUE, kComponent, 4, AT(state.colorBuffer.clearColor)},
    {GL_COLOR_WRITEMASK, kByte, 4, AT(state.colorBuffer.colorMask)},
    {GL_INDEX_CLEAR_VALUE, kReal, 1, AT(state.colorBuffer.clearIndex)},
    {GL_INDEX_WRITEMASK, kInteger, 1, AT(state.colorBuffer.indexMask)},
    {GL_DRAW_BUFFER, kInteger, 1, AT(state.colorBuffer.drawBufferRequest)},
    {GL_READ_BUFFER, kInteger, 1, AT(state.pixel.readBufferRequest)},

    // Hints
    {GL_PERSPECTIVE_CORRECTION_HINT, kInteger, 1, AT(state.hints.perspectiveCorrection)},
    {GL_POINT_SMOOTH_HINT, kInteger, 1, AT(state.hints.pointSmooth)},
    {GL_LINE_SMOOTH_HINT, kInteger, 1, AT(state.hints.lineSmooth)},
    {GL_POLYGON_SMOOTH_HINT, kInteger, 1, AT(state.hints.polygonSmooth)},
    {GL_FOG_HINT, kInteger, 1, AT(state.hints.fog)},

    // Pixel store, transfer and maps
    {GL_UNPACK_SWAP_BYTES, kByte, 1, AT(state.pixel.pixelUnpack.swapBytes)},
    {GL_UNPACK_LSB_FIRST, kByte, 1, AT(state.pixel.pixelUnpack.lsbFirst)},
    {GL_UNPACK_ROW_LENGTH, kInteger, 1, AT(state.pixel.pixelUnpack.rowLength)},
    {GL_UNPACK_SKIP_ROWS, kInteger, 1, AT(state.pixel.pixelUnpack.skipRows)},
    {GL_UNPACK_SKIP_PIXELS, kInteger, 1, AT(state.pixel.pixelUnpack.skipPixels)},
    {GL_UNPACK_ALIGNMENT, kInteger, 1, AT(state.pixel.pixelUnpack.alignment)},
    {GL_PACK_SWAP_BYTES, kByte, 1, AT(state.pixel.pixelPack.swapBytes)},
    {GL_PACK_LSB_FIRST, kByte, 1, AT(state.pixel.pixelPack.lsbFirst)},
    {GL_PACK_ROW_LENGTH, kInteger, 1, AT(state.pixel.pixelPack.rowLength)},
    {GL_PACK_SKIP_ROWS, kInteger, 1, AT(state.pixel.pixelPack.skipRows)},
    {GL_PACK_SKIP_PIXELS, kInteger, 1, AT(state.pixel.pixelPack.skipPixels)},
    {GL_PACK_ALIGNMENT, kInteger, 1, AT(state.pixel.pixelPack.alignment)},
    {GL_MAP_COLOR, kByte, 1, AT(state.pixel.transfer.mapColor)},
    {GL_MAP_STENCIL, kByte, 1, AT(state.pixel.transfer.mapStencil)},
    {GL_INDEX_SHIFT, kInteger, 1, AT(state.pixel.transfer.indexShift)},
    {GL_INDEX_OFFSET, kInteger, 1, AT(state.pixel.transfer.indexOffset)},
    {GL_RED_SCALE, kReal, 1, AT(state.pixel.transfer.redScale)},
    {GL_GREEN_SCALE, kReal, 1, AT(state.pixel.transfer.greenScale)},
    {GL_BLUE_SCALE, kReal, 1, AT(state.pixel.transfer.blueScale)},
    {GL_ALPHA_SCALE, kReal, 1, AT(state.pixel.transfer.alphaScale)},
    {GL_DEPTH_SCALE, kReal, 1, AT(state.pixel.transfer.depthScale)},
    {GL_RED_BIAS, kReal, 1, AT(state.pixel.transfer.redBias)},
    {GL_GREEN_BIAS, kReal, 1, AT(state.pixel.transfer.greenBias)},
    {GL_BLUE_BIAS, kReal, 1, AT(state.pixel.transfer.blueBias)},
    {GL_ALPHA_BIAS, kReal, 1, AT(state.pixel.transfer.alphaBias)},
    {GL_DEPTH_BIAS, kReal, 1, AT(state.pixel.transfer.depthBias)},
    {GL_ZOOM_X, kReal, 1, AT(state.pixel.transfer.zoomX)},
    {GL_ZOOM_Y, kReal, 1, AT(state.pixel.transfer.zoomY)},
    {GL_PIXEL_MAP_I_TO_I_SIZE, kInteger, 1, AT(state.pixel.maps[kMapIToI].size)},
    {GL_PIXEL_MAP_S_TO_S_SIZE, kInteger, 1, AT(state.pixel.maps[kMapSToS].size)},
    {GL_PIXEL_MAP_I_TO_R_SIZE, kInteger, 1, AT(state.pixel.maps[kMapIToR].size)},
    {GL_PIXEL_MAP_I_TO_G_SIZE, kInteger, 1, AT(state.pixel.maps[kMapIToG].size)},
    {GL_PIXEL_MAP_I_TO_B_SIZE, kInteger, 1, AT(state.pixel.maps[kMapIToB].size)},
    {GL_PIXEL_MAP_I_TO_A_SIZE, kInteger, 1, AT(state.pixel.maps[kMapIToA].size)},
    {GL_PIXEL_MAP_R_TO_R_SIZE, kInteger, 1, AT(state.pixel.maps[kMapRToR].size)},
    {GL_PIXEL_MAP_G_TO_G_SIZE, kInteger, 1, AT(state.pixel.maps[kMapGToG].size)},
    {GL_PIXEL_MAP_B_TO_B_SIZE, kInteger, 1, AT(state.pixel.maps[kMapBToB].size)},
    {GL_PIXEL_MAP_A_TO_A_SIZE, kInteger, 1, AT(state.pixel.maps[kMapAToA].size)},

    // Textures, evaluators, lists, feedback and selection
    {GL_TEXTURE_BINDING_1D, kInteger, 1, AT(state.texture.texParams[kTarget1D].name)},
    {GL_TEXTURE_BINDING_2D, kInteger, 1, AT(state.texture.texParams[kTarget2D].name)},
    {GL_MAP1_GRID_DOMAIN, kReal, 2, AT(state.eval.grid1.start)},
    {GL_MAP1_GRID_SEGMENTS, kInteger, 1, AT(state.eval.grid1.segments)},
    {GL_MAP2_GRID_DOMAIN, kReal, 4, BY(gridDomain(ctx))},
    {GL_MAP2_GRID_SEGMENTS, kInteger, 2,
     BY(integers(ctx->state.eval.grid2U.segments, ctx->state.eval.grid2V.segments))},
    {GL_LIST_BASE, kInteger, 1, AT(state.listBase)},
    {GL_LIST_INDEX, kInteger, 1, AT(lists.compiling)},
    {GL_LIST_MODE, kInteger, 1, AT(lists.mode)},
    {GL_RENDER_MODE, kInteger, 1, AT(renderMode)},
    {GL_FEEDBACK_BUFFER_SIZE, kInteger, 1, AT(feedback.size)},
    {GL_FEEDBACK_BUFFER_TYPE, kInteger, 1, AT(feedback.type)},
    {GL_SELECTION_BUFFER_SIZE, kInteger, 1, AT(selection.size)},

    // Client arrays
    {GL_VERTEX_ARRAY_SIZE, kInteger, 1, AT(vertexArrays.array[kVertexArray].size)},
    {GL_VERTEX_ARRAY_TYPE, kInteger, 1, AT(vertexArrays.array[kVertexArray].type)},
    {GL_VERTEX_ARRAY_STRIDE, kInteger, 1, AT(vertexArrays.array[kVertexArray].userStride)},
    {GL_VERTEX_ARRAY_COUNT_EXT, kInteger, 1, AT(vertexArrays.array[kVertexArray].count)},
    {GL_NORMAL_ARRAY_TYPE, kInteger, 1, AT(vertexArrays.array[kNormalArray].type)},
    {GL_NORMAL_ARRAY_STRIDE, kInteger, 1, AT(vertexArrays.array[kNormalArray].userStride)},
    {GL_NORMAL_ARRAY_COUNT_EXT, kInteger, 1, AT(vertexArrays.array[kNormalArray].count)},
    {GL_COLOR_ARRAY_SIZE, kInteger, 1, AT(vertexArrays.array[kColorArray].size)},
    {GL_COLOR_ARRAY_TYPE, kInteger, 1, AT(vertexArrays.array[kColorArray].type)},
    {GL_COLOR_ARRAY_STRIDE, kInteger, 1, AT(vertexArrays.array[kColorArray].userStride)},
    {GL_COLOR_ARRAY_COUNT_EXT, kInteger, 1, AT(vertexArrays.array[kColorArray].count)},
    {GL_INDEX_ARRAY_TYPE, kInteger, 1, AT(vertexArrays.array[kIndexArray].type)},
    {GL_INDEX_ARRAY_STRIDE, kInteger, 1, AT(vertexArrays.array[kIndexArray].userStride)},
    {GL_INDEX_ARRAY_COUNT_EXT, kInteger, 1, AT(vertexArrays.array[kIndexArray].count)},
    {GL_TEXTURE_COORD_ARRAY_SIZE, kInteger, 1, AT(vertexArrays.array[kTexCoordArray].size)},
    {GL_TEXTURE_COORD_ARRAY_TYPE, kInteger, 1, AT(vertexArrays.array[kTexCoordArray].type)},
    {GL_TEXTURE_COORD_ARRAY_STRIDE, kInteger, 1, AT(vertexArrays.array[kTexCoordArray].userStride)},
    {GL_TEXTURE_COORD_ARRAY_COUNT_EXT, kInteger, 1, AT(vertexArrays.array[kTexCoordArray].count)},
    {GL_EDGE_FLAG_ARRAY_STRIDE, kInteger, 1, AT(vertexArrays.array[kEdgeFlagArray].userStride)},
    {GL_EDGE_FLAG_ARRAY_COUNT_EXT, kInteger, 1, AT(vertexArrays.array[kEdgeFlagArray].count)},
    {GL_ARRAY_ELEMENT_LOCK_FIRST_EXT, kInteger, 1, AT(vertexArrays.lockedFirst)},
    {GL_ARRAY_ELEMENT_LOCK_COUNT_EXT, kInteger, 1, AT(vertexArrays.lockedCount)},

    // The pixel format
    {GL_RGBA_MODE, kByte, 1, AT(format.rgbaMode)},
    {GL_INDEX_MODE, kByte, 1, AT(format.colorIndexMode)},
    {GL_DOUBLEBUFFER, kByte, 1, AT(format.doubleBuffer)},
    {GL_STEREO, kInteger, 1, BY(integers(GL_FALSE))},
    {GL_AUX_BUFFERS, kInteger, 1, BY(integers(0))},
    {GL_RED_BITS, kInteger, 1, AT(format.redBits)},
    {GL_GREEN_BITS, kInteger, 1, AT(format.greenBits)},
    {GL_BLUE_BITS, kInteger, 1, AT(format.blueBits)},
    {GL_ALPHA_BITS, kInteger, 1, AT(format.alphaBits)},
    {GL_INDEX_BITS, kInteger, 1, BY(integers(ctx->format.indexBits()))},
    {GL_DEPTH_BITS, kInteger, 1, AT(format.depthBits)},
    {GL_STENCIL_BITS, kInteger, 1, AT(format.stencilBits)},
    {GL_ACCUM_RED_BITS, kInteger, 1, AT(format.accumRedBits)},
    {GL_ACCUM_GREEN_BITS, kInteger, 1, AT(format.accumGreenBits)},
    {GL_ACCUM_BLUE_BITS, kInteger, 1, AT(format.accumBlueBits)},
    {GL_ACCUM_ALPHA_BITS, kInteger, 1, AT(format.accumAlphaBits)},

    // Limits
    {GL_POINT_SIZE_RANGE, kReal, 2, AT(limits.pointSizeMin)},
    {GL_POINT_SIZE_GRANULARITY, kReal, 1, AT(limits.pointSizeGranularity)},
    {GL_LINE_WIDTH_RANGE, kReal, 2, AT(limits.lineWidthMin)},
    {GL_LINE_WIDTH_GRANULARITY, kReal, 1, AT(limits.lineWidthGranularity)},
    {GL_SUBPIXEL_BITS, kInteger, 1, AT(limits.subpixelBits)},
    {GL_MAX_VIEWPORT_DIMS, kInteger, 2, AT(limits.maxViewportWidth)},
    {GL_MAX_LIGHTS, kInteger, 1, AT(limits.maxLights)},
    {GL_MAX_CLIP_PLANES, kInteger, 1, AT(limits.maxClipPlanes)},
    {GL_MAX_TEXTURE_SIZE, kInteger, 1, AT(limits.maxTextureSize)},
    {GL_MAX_EVAL_ORDER, kInteger, 1, AT(limits.maxEvalOrder)},
    {GL_MAX_PIXEL_MAP_TABLE, kInteger, 1, AT(limits.maxPixelMapTable)},
    {GL_MAX_LIST_NESTING, kInteger, 1, AT(limits.maxListNesting)},
    {GL_MAX_ATTRIB_STACK_DEPTH, kInteger, 1, AT(limits.attribStackDepth)},
    {GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, kInteger, 1, AT(limits.clientAttribStackDepth)},
    {GL_MAX_NAME_STACK_DEPTH, kInteger, 1, AT(limits.nameStackDepth)},
    {GL_MAX_MODELVIEW_STACK_DEPTH, kInteger, 1, AT(limits.modelviewStackDepth)},
    {GL_MAX_PROJECTION_STACK_DEPTH, kInteger, 1, AT(limits.projectionStackDepth)},
    {GL_MAX_TEXTURE_STACK_DEPTH, kInteger, 1, AT(limits.textureStackDepth)},
};

// In colour-index mode the red member of the raster colour holds the index, as the
// GL_CURRENT_RASTER_INDEX row shows, so it can't be reported as a colour. The answer is four ones
// instead. They are kReal, so the integer query gets 1 for each and not the largest integer. The
// index row does the reverse and answers 1 in RGBA mode.
constexpr Query kRasterColorInIndexMode = {GL_CURRENT_RASTER_COLOR, kReal, 4, BY(floats(1, 1, 1, 1))};

// The table is sorted while compiling, so the rows above can be grouped by subject and findQuery
// can still search by halves, with no work at startup.
constexpr auto kQueries = [] {
    // A copy, because the original is constant and can't be sorted in place.
    auto queries = std::to_array(kUnsortedQueries);
    // The empty braces stand for the default comparison, and the projection makes it compare names
    // alone.
    std::ranges::sort(queries, {}, &Query::pname);
    return queries;
}();
// Sorting puts equal names next to each other, so looking at neighbours finds every duplicate.
// Without this, a second row for a name would compile and the search would settle on one of the
// two.
static_assert(std::ranges::adjacent_find(kQueries, {}, &Query::pname) == kQueries.end(), "a name is listed twice");

// Null means that the name isn't in the table, which isn't yet an error: the caller goes on to the
// capabilities. The rows are constants, so the pointer stays valid.
const Query* findQuery(const GlContext* ctx, GLenum pname) {
    // This must come before the search, as the table has a row for the same name that is right for
    // RGBA mode alone.
    if (pname == GL_CURRENT_RASTER_COLOR && !ctx->format.rgbaMode) return &kRasterColorInIndexMode;
    // Gives the first row whose name is not less than pname. For an unlisted name that is the next
    // larger one, or the end if there is none, so the result still has to be compared.
    const auto found = std::ranges::lower_bound(kQueries, pname, {}, &Query::pname);
    // The end is tested first, because it can't be dereferenced.
    return found != kQueries.end() && found->pname == pname ? &*found : nullptr;
}

// The body of the four queries by name. The row says what the stored values mean, T says what the
// caller wants, and Answer brings the two together. The table is tried first, then the
// capabilities, and a name that neither knows is an error that leaves params untouched.
template <class T>
void __glGetValues(GLenum pname, T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const Answer<T> answer{ctx, params};
    if (const Query* query = findQuery(ctx, pname)) {
        // Kept in a local so that it lives until put() has read it. It is all zeros, and unused,
        // for a row without a function.
        const Values computed = query->compute ? query->compute(ctx) : Values{};
        // Offsets count bytes, hence the cast. For a computed row this is the start of the context
        // and isn't read.
        const void* stored = reinterpret_cast<const uint8_t*>(ctx) + query->offset;
        // Writes query->count values, from one up to sixteen for a matrix. The caller's array must
        // have that much room, since no size is passed.
        answer.put(query->kind, query->compute ? &computed : stored, query->count);
    } else if (const std::optional<bool> enabled = capabilityState(ctx, pname)) {
        // A capability goes out as the integer 0 or 1, so the floating-point queries give 0.0 or
        // 1.0.
        answer.integer(*enabled);
    } else {
        __glSetError(GL_INVALID_ENUM);
    }
}

}  // namespace

void GLAPIENTRY glGetBooleanv(GLenum pname, GLboolean* params) { __glGetValues(pname, params); }
// The row's kind matters most here. A point size of 1.0 is kReal and gives 1, but a far depth
// range of 1.0 is kComponent and gives the largest integer.
void GLAPIENTRY glGetIntegerv(GLenum pname, GLint* params) { __glGetValues(pname, params); }
void GLAPIENTRY glGetFloatv(GLenum pname, GLfloat* params) { __glGetValues(pname, params); }
void GLAPIENTRY glGetDoublev(GLenum pname, GLdouble* params) { __glGetValues(pname, params); }

// The strings belong to the context, so the application must not free or change them. A null
// result means that an error was raised.
const GLubyte* GLAPIENTRY glGetString(GLenum name) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return nullptr;
    // The four names are consecutive, so this test also keeps the index below within the array.
    if (!inRange(name, GL_VENDOR, GL_EXTENSIONS)) {
        __glSetError(GL_INVALID_ENUM);
        return nullptr;
    }
    // The order must follow the values of the names, from GL_VENDOR to GL_EXTENSIONS: GL_VERSION
    // is 2 above GL_VENDOR and picks the third string.
    const char* const strings[] = {ctx->vendorString, ctx->rendererString, ctx->versionString, ctx->extensionsString};
    return reinterpret_cast<const GLubyte*>(strings[name - GL_VENDOR]);
}

// Hands back the addresses that the context holds, without copying what they point to. The array
// pointers are found by their distance from GL_VERTEX_ARRAY_POINTER, so the order of
// vertexArrays.array must match that of the names: vertex, normal, colour, index, texture
// coordinate, edge flag. They are stored as pointers to const, which the signature of this query
// can't express, hence the cast.
void GLAPIENTRY glGetPointerv(GLenum pname, GLvoid** params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // The feedback and selection names lie outside the consecutive block of array names, so they
    // are compared one by one.
    if (pname == GL_FEEDBACK_BUFFER_POINTER) {
        *params = ctx->feedback.buffer;
    } else if (pname == GL_SELECTION_BUFFER_POINTER) {
        *params = ctx->selection.buffer;
    } else if (inRange(pname, GL_VERTEX_ARRAY_POINTER, GL_EDGE_FLAG_ARRAY_POINTER)) {
        *params = const_cast<void*>(ctx->vertexArrays.array[pname - GL_VERTEX_ARRAY_POINTER].pointer);
    } else {
        // *params keeps its old value.
        __glSetError(GL_INVALID_ENUM);
    }
}

// The extension's name for the same query; sharing the body keeps the two answers alike.
void GLAPIENTRY glGetPointervEXT(GLenum pname, GLvoid** params) { glGetPointerv(pname, params); }

}  // namespace sarne
