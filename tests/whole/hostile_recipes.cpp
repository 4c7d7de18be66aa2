/*
 * Turns a command's name into a recipe that fills in its arguments one after another, with values
 * that mostly make sense together. recipeFor finds the entry in kRecipes; the recipe then draws
 * from the Call in the order of the command's parameters, so the order of statements here is the
 * order of arguments. What a draw returns, not what was offered, decides the size of the memory
 * described later, because the two may differ. Some recipes also ask the current context or the
 * client state in the Call how large a texture, map or array is. The constants are built from top
 * to bottom, each from those above it, and must keep that order.
 */
#include "tests/whole/hostile_recipes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace sarne::test::hostile {

// ---- Enumerants and values

const Enumerants kCapabilities =
    Enumerants{GL_LIGHTING, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_AUTO_NORMAL, GL_CULL_VERTEX_EXT, GL_CULL_FACE} +
    Enumerants{GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH, GL_LINE_STIPPLE, GL_POLYGON_STIPPLE} +
    Enumerants{GL_POLYGON_OFFSET_POINT, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_FILL} +
    Enumerants{GL_TEXTURE_1D, GL_TEXTURE_2D, GL_FOG, GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_STENCIL_TEST} +
    Enumerants{GL_DEPTH_TEST, GL_BLEND, GL_DITHER, GL_INDEX_LOGIC_OP, GL_COLOR_LOGIC_OP} +
    from(GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_Q) + from(GL_LIGHT0, GL_LIGHT7) + from(GL_CLIP_PLANE0, GL_CLIP_PLANE5);
// GL_RGB and GL_RGBA already lie between GL_ALPHA and GL_LUMINANCE_ALPHA, and 3 and 4 between 1
// and 4. Naming them again gives them a second entry and so more weight, a device that many of the
// lists below use.
const Enumerants kInternalFormats = from(1, 4) + from(GL_ALPHA, GL_LUMINANCE_ALPHA) + from(GL_ALPHA4, GL_INTENSITY16) +
                                    from(GL_RGB4, GL_RGBA16) + Enumerants{GL_R3_G3_B2, GL_RGB, GL_RGBA, 3, 4};
// Kept apart from the other internal formats because texImage pairs these with GL_COLOR_INDEX
// pixels.
const Enumerants kIndexInternalFormats = from(GL_COLOR_INDEX1_EXT, GL_COLOR_INDEX16_EXT);
// The eight formats from GL_RED to GL_LUMINANCE_ALPHA, with GL_RGB and GL_RGBA entered twice.
// Index, stencil and depth formats are left out, so that commands which take colours alone can use
// the list as it is.
const Enumerants kColorFormats =
    from(GL_RED, GL_LUMINANCE_ALPHA) + Enumerants{GL_RGB, GL_RGBA, GL_ABGR_EXT, GL_BGR_EXT, GL_BGRA_EXT};

namespace {

// Above these limits the recipes count a command as refused and describe no memory for it. Raising
// one means that much larger blocks must be filled.
constexpr int kLargestOrder = 30, kLargestPixelMap = 65536, kLargestTable = 32768;
constexpr int kLongestDraw = 400;  // vertices, which fill the driver's buffers twice over

// Ten modes and then the six filled ones again, so that points and lines make up 4 of 16 entries.
const Enumerants kModes = from(GL_POINTS, GL_POLYGON) + from(GL_TRIANGLES, GL_POLYGON);
const Enumerants kFaces{GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
const Enumerants kComparisons = from(GL_NEVER, GL_ALWAYS);
const Enumerants kBooleans{GL_FALSE, GL_TRUE}, kMostlyTrue{GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE};
// GL_LIGHT0 fills 7 of the 14 entries. Settings spread evenly over eight lights would seldom meet
// in the same one.
const Enumerants kLights = from(GL_LIGHT0, GL_LIGHT7) + Enumerants(6, GL_LIGHT0);
const Enumerants kClipPlanes = from(GL_CLIP_PLANE0, GL_CLIP_PLANE5);
const Enumerants kMaps1 = from(GL_MAP1_COLOR_4, GL_MAP1_VERTEX_4), kMaps2 = from(GL_MAP2_COLOR_4, GL_MAP2_VERTEX_4);
const Enumerants kArrays = from(GL_VERTEX_ARRAY, GL_EDGE_FLAG_ARRAY);
// The maps are listed once and the capabilities twice, which halves the weight of each map.
const Enumerants kSwitches = kCapabilities + kCapabilities + kMaps1 + kMaps2;
const Enumerants kPixelMaps = from(GL_PIXEL_MAP_I_TO_I, GL_PIXEL_MAP_A_TO_A);
const Enumerants kTargets{GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_2D};
// Two proxies among eight entries. Proxies hold no image, so a larger share would leave many
// queries with little to find.
const Enumerants kTargetsAndProxies = kTargets + kTargets + Enumerants{GL_PROXY_TEXTURE_1D, GL_PROXY_TEXTURE_2D};
const Enumerants kTextureFormats = kColorFormats + Enumerants{GL_COLOR_INDEX};
// Stencil and depth are entered twice and the colour index once, as the first range covers all
// three and the second begins one later.
const Enumerants kPixelFormats =
    kColorFormats + from(GL_COLOR_INDEX, GL_DEPTH_COMPONENT) + from(GL_STENCIL_INDEX, GL_DEPTH_COMPONENT);
// Seven types and three more entries for GL_UNSIGNED_BYTE, which thus has 4 of 10.
const Enumerants kPlainTypes = from(GL_BYTE, GL_FLOAT) + Enumerants(3, GL_UNSIGNED_BYTE);
const Enumerants kCoordinateTypes{GL_SHORT, GL_INT, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_DOUBLE};
const Enumerants kBlendFactors = from(GL_ZERO, GL_ONE) + from(GL_SRC_COLOR, GL_SRC_ALPHA_SATURATE);
const Enumerants kStencilOps = from(GL_KEEP, GL_DECR) + Enumerants{GL_ZERO, GL_INVERT};
// The range from GL_FRONT_LEFT to GL_AUX0 includes the three faces too, so each of them has three
// entries. Many of the others name buffers that a plain window lacks.
const Enumerants kBuffers = kFaces + kFaces + from(GL_FRONT_LEFT, GL_AUX0) + Enumerants{GL_NONE};

const Values kColor(0, 1, true), kNormal(-1, 1, true), kUnit(0, 1), kSigned(-1, 1), kIndex(0, 255);
const Values kCoordinate(-kSceneRadius, kSceneRadius), kTexCoord(-1, 2), kWindowCoordinate(-8, 40), kExtent(0, 40);
// Names start at 0, which is the default texture to glBindTexture and no list at all to the list
// commands.
const Values kName(0, kNames), kMask(0, UINT_MAX);

// ---- Commands with a parameter name

struct Named {
    // Names that share a count and a kind of value. The lookup in named() takes the first row that
    // holds a name, so a name belongs in one row of its table.
    Enumerants names;
    // How many values the pointer form of a command reads or writes for these names. The scalar
    // form takes one whatever stands here.
    int count;
    Values values = kUnit;
};
using NamedTable = std::vector<Named>;

const NamedTable kFogTable{{{GL_FOG_MODE}, 1, Enumerants{GL_LINEAR, GL_EXP, GL_EXP2}},
                           {{GL_FOG_DENSITY}, 1},
                           {{GL_FOG_START, GL_FOG_END, GL_FOG_INDEX}, 1, {0, 30}},
                           {{GL_FOG_COLOR}, 4, kColor}};
// The names run on without a gap from GL_AMBIENT to GL_QUADRATIC_ATTENUATION, and the rows divide
// them by count: 4 for colours and the position, 3 for the spot direction, 1 for the rest. The
// last row has no values of its own and takes kUnit.
const NamedTable kLightTable{{from(GL_AMBIENT, GL_SPECULAR), 4, kColor},
                             {{GL_POSITION}, 4, {0, 5}},
                             {{GL_SPOT_DIRECTION}, 3, kSigned},
                             {{GL_SPOT_EXPONENT, GL_SPOT_CUTOFF}, 1, {0, 90}},
                             {from(GL_CONSTANT_ATTENUATION, GL_QUADRATIC_ATTENUATION), 1}};
const NamedTable kLightModelTable{{{GL_LIGHT_MODEL_AMBIENT}, 4, kColor},
                                  {{GL_LIGHT_MODEL_LOCAL_VIEWER, GL_LIGHT_MODEL_TWO_SIDE}, 1, kBooleans}};
// The colours must stay in the first row: the recipe of ColorMaterial takes its modes from
// front(), and these five names are just the ones that glColorMaterial accepts.
const NamedTable kMaterialTable{
    {from(GL_AMBIENT, GL_SPECULAR) + Enumerants{GL_EMISSION, GL_AMBIENT_AND_DIFFUSE}, 4, kColor},
    {{GL_SHININESS}, 1, {0, 128}},
    {{GL_COLOR_INDEXES}, 3, kIndex}};
// The filters need two rows, since minification knows six of them and magnification two.
// GL_TEXTURE_RESIDENT can be queried but not set; it is here because the setting and the getting
// commands share the table.
const NamedTable kTexParameterTable{
    {{GL_TEXTURE_MIN_FILTER},
     1,
     from(GL_NEAREST, GL_LINEAR) + from(GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR)},
    {{GL_TEXTURE_MAG_FILTER}, 1, from(GL_NEAREST, GL_LINEAR)},
    {{GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}, 1, from(GL_CLAMP, GL_REPEAT)},
    {{GL_TEXTURE_BORDER_COLOR}, 4, kColor},
    {{GL_TEXTURE_PRIORITY, GL_TEXTURE_RESIDENT}, 1, kColor}};
const NamedTable kTexEnvTable{{{GL_TEXTURE_ENV_MODE}, 1, Enumerants{GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE}},
                              {{GL_TEXTURE_ENV_COLOR}, 4, kColor}};
const NamedTable kTexGenTable{{{GL_TEXTURE_GEN_MODE}, 1, from(GL_EYE_LINEAR, GL_SPHERE_MAP)},
                              {{GL_OBJECT_PLANE, GL_EYE_PLANE}, 4, kSigned}};
// The first range also covers GL_TEXTURE_BORDER_COLOR, which is no parameter of a level. Such a
// query is refused and writes nothing, so a count of 1 will do for the whole row.
const NamedTable kTexLevelTable{{from(GL_TEXTURE_WIDTH, GL_TEXTURE_BORDER) +
                                     from(GL_TEXTURE_RED_SIZE, GL_TEXTURE_INTENSITY_SIZE) +
                                     Enumerants{GL_TEXTURE_INDEX_SIZE_EXT},
                                 1}};
const NamedTable kColorTableTable{{from(GL_COLOR_TABLE_FORMAT_EXT, GL_COLOR_TABLE_INTENSITY_SIZE_EXT), 1}};
const NamedTable kCullTable{{{GL_CULL_VERTEX_EYE_POSITION_EXT, GL_CULL_VERTEX_OBJECT_POSITION_EXT}, 4, kCoordinate}};
const NamedTable kPointerTable{{from(GL_VERTEX_ARRAY_POINTER, GL_EDGE_FLAG_ARRAY_POINTER) +
                                    Enumerants{GL_FEEDBACK_BUFFER_POINTER, GL_SELECTION_BUFFER_POINTER},
                                1}};
// Rows of these lengths may be shorter than an image, whose width goes up to 40 as well; a length
// of 0 stands for the image's own width. imageBytes has to cope with both, and with the skips.
const NamedTable kPixelStoreTable{
    {{GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST}, 1, kBooleans},
    {{GL_UNPACK_ROW_LENGTH, GL_PACK_ROW_LENGTH}, 1, kExtent},
    {{GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS}, 1, {0, 11}},
    {{GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT}, 1, Enumerants{1, 2, 4, 8}}};
// Two ranges, because GL_ZOOM_X and GL_ZOOM_Y lie between GL_RED_BIAS and GL_GREEN_SCALE and
// belong to glPixelZoom.
const NamedTable kPixelTransferTable{{{GL_MAP_COLOR, GL_MAP_STENCIL}, 1, kBooleans},
                                     {{GL_INDEX_SHIFT, GL_INDEX_OFFSET}, 1, {-4, 4}},
                                     {from(GL_RED_SCALE, GL_RED_BIAS) + from(GL_GREEN_SCALE, GL_DEPTH_BIAS), 1}};

// The name and its values. An unknown name describes no memory at all.
void named(Call& c, const NamedTable& table) {
    // The row is picked before the name, so a row with one name comes up as often as a row with
    // five.
    const Named& wanted = table[c.random.word() % table.size()];
    const GLenum name = c.oneOf(wanted.names);
    // Searched again by the name that was really drawn, which need not come from the wanted row.
    // The memory must fit the name that the driver sees: glFogfv with GL_FOG_COLOR needs four
    // values even if the density was wanted.
    const auto row = std::ranges::find_if(table, [=](const Named& row) { return std::ranges::count(row.names, name); });
    const bool known = row != table.end();
    c.some(c.next().isPointer ? (known ? row->count : 0) : 1, known ? row->values : wanted.values);
}

// The owner is the argument in front of the name, such as the light, the face or the texture
// target. The table is captured by reference and must outlive the recipe, as the constants here
// do; a temporary would dangle. The owners are copied.
Recipe withName(const NamedTable& table, Enumerants owners = {}) {
    return [&table, owners](Call& c) {
        if (!owners.empty()) c.oneOf(owners);
        named(c, table);
    };
}

// The ranges have gaps, and every other name gets room for one value.
const Enumerants kStateNames =
    from(GL_CURRENT_COLOR, GL_TEXTURE_2D) + from(GL_VERTEX_ARRAY, GL_EDGE_FLAG_ARRAY_COUNT_EXT) + kCapabilities;
// A state with more than one value needs a row here before its name may enter kStateNames, or the
// driver would write past the room that getState makes.
const NamedTable kLongStateTable{
    {from(GL_MODELVIEW_MATRIX, GL_TEXTURE_MATRIX), 16},
    {{GL_CURRENT_COLOR, GL_CURRENT_TEXTURE_COORDS, GL_CURRENT_RASTER_COLOR, GL_CURRENT_RASTER_TEXTURE_COORDS,
      GL_CURRENT_RASTER_POSITION, GL_LIGHT_MODEL_AMBIENT, GL_FOG_COLOR, GL_ACCUM_CLEAR_VALUE, GL_VIEWPORT,
      GL_SCISSOR_BOX, GL_COLOR_CLEAR_VALUE, GL_COLOR_WRITEMASK, GL_MAP2_GRID_DOMAIN, GL_CULL_VERTEX_EYE_POSITION_EXT,
      GL_CULL_VERTEX_OBJECT_POSITION_EXT},
     4},
    {{GL_CURRENT_NORMAL}, 3},
    {{GL_POINT_SIZE_RANGE, GL_LINE_WIDTH_RANGE, GL_POLYGON_MODE, GL_DEPTH_RANGE, GL_MAX_VIEWPORT_DIMS,
      GL_MAP1_GRID_DOMAIN, GL_MAP2_GRID_SEGMENTS},
     2}};

// Half of the questions come from the long table, where the row is picked first. The matrices, one
// row of four, thus get about an eighth of all questions from there alone, though they are but
// three names.
void getState(Call& c) {
    const GLenum name = c.oneOf(c.random.oneIn(2) ? kStateNames : c.random.pick(kLongStateTable).names);
    int count = 1;
    for (const Named& row : kLongStateTable) {
        if (std::ranges::count(row.names, name)) count = row.count;
    }
    // The count follows the name that was drawn, so a long name that came out of kStateNames gets
    // its full room too.
    c.some(count);
}

// What an application asks before it can size a buffer. A refused question leaves zeros.
template <class... Args>
std::array<GLint, 2> ask(auto query, Args... arguments) {
    // Two, because GL_ORDER of a surface writes two orders. The other questions asked here have
    // one answer, read as [0]; one with more than two would overrun the array.
    std::array<GLint, 2> answer{};
    query(arguments..., answer.data());
    return answer;
}

// ---- Images

int componentsOf(GLenum format) {
    // The formats with several components have to be dealt with first, since GL_RGB and GL_RGBA
    // also lie within the range tested at the end.
    if (format == GL_RGBA || format == GL_ABGR_EXT || format == GL_BGRA_EXT) return 4;
    if (format == GL_RGB || format == GL_BGR_EXT) return 3;
    if (format == GL_LUMINANCE_ALPHA) return 2;
    // The comparison itself is the result: 1 for the single components, the indices and depth, and
    // 0 for a name that is no format. A 0 makes the whole image empty further on.
    return format >= GL_COLOR_INDEX && format <= GL_LUMINANCE;
}

// 0 where the two do not go together.
int bitsPerPixel(GLenum format, GLenum type) {
    // The packed types hold a whole pixel, so their size is not multiplied by the components.
    // GL_RGBA takes 16 bits as GL_UNSIGNED_SHORT_4_4_4_4_EXT but 8 * 4 * 2 = 64 as
    // GL_UNSIGNED_SHORT.
    const int components = componentsOf(format);
    switch (type) {
    // True becomes one bit per pixel, which is why sizes are counted in bits up to the very end.
    case GL_BITMAP: return format == GL_COLOR_INDEX || format == GL_STENCIL_INDEX;
    case GL_UNSIGNED_BYTE_3_3_2_EXT: return components == 3 ? 8 : 0;
    case GL_UNSIGNED_SHORT_4_4_4_4_EXT:
    case GL_UNSIGNED_SHORT_5_5_5_1_EXT: return components == 4 ? 16 : 0;
    case GL_UNSIGNED_INT_8_8_8_8_EXT:
    case GL_UNSIGNED_INT_10_10_10_2_EXT: return components == 4 ? 32 : 0;
    // A double has a size but is no type for pixels, and the default below would count it as one.
    case GL_DOUBLE: return 0;
    default: return 8 * components * sizeOfType(type);
    }
}

// Up to the last pixel of the last row, without that row's padding.
double imageBytes(const PixelStore& store, double width, double height, double bits) {
    // All in doubles, as the product of two wild sizes would overflow an int. For 5 by 3 pixels of
    // 24 bits with an alignment of 4, a row has 15 bytes and the stride is 16, so 2 * 16 + 15 = 47
    // bytes. Skipping one row and two pixels gives 3 * 16 + 21 = 69.
    if (width <= 0 || height <= 0) return 0;
    const double rowBits = bits * (store.rowLength > 0 ? store.rowLength : width);
    const double stride = std::ceil(rowBits / 8 / store.alignment) * store.alignment;
    return (store.skipRows + height - 1) * stride + std::ceil((store.skipPixels + width) * bits / 8);
}

// To be called when the image is the next argument, since that one tells whether the driver writes
// it, by the pack settings, or reads it, by the unpack settings. A format and type that do not
// match have 0 bits and so describe no bytes.
void pixels(Call& c, GLint width, GLint height, GLenum format, GLenum type) {
    const PixelStore& store = c.next().isOutput ? c.client.pack : c.client.unpack;
    c.noise(imageBytes(store, width, height, bitsPerPixel(format, type)), type);
}

// Adds to the plain types those packed ones that suit the format: four for GL_RGBA, one for
// GL_RGB. For an index or stencil format GL_BITMAP comes in three times, giving 3 of 13 entries. A
// mismatch can still arise, as the type is drawn like any other argument.
std::pair<GLenum, GLenum> formatAndType(Call& c, const Enumerants& formats) {
    const GLenum format = c.oneOf(formats);
    Enumerants types = kPlainTypes;
    for (GLenum type : from(GL_UNSIGNED_BYTE_3_3_2_EXT, GL_UNSIGNED_INT_10_10_10_2_EXT) + Enumerants(3, GL_BITMAP)) {
        if (bitsPerPixel(format, type)) types.push_back(type);
    }
    return {format, c.oneOf(types)};
}

void image(Call& c, GLint width, GLint height, const Enumerants& formats) {
    const auto [format, type] = formatAndType(c, formats);
    pixels(c, width, height, format, type);
}

// What is too large for any texture or table must be refused unread. Only a list takes its copy first.
void storedImage(Call& c, GLint width, GLint height, const Enumerants& formats, bool optional = false) {
    const auto [format, type] = formatAndType(c, formats);
    // A null image is legal for glTexImage and makes a texture with undefined contents. The format
    // and type have been drawn by then, so the pointer is indeed the next argument.
    if (optional && c.random.oneIn(8)) return c.null();
    // A width of 32769 describes no bytes outside a list, but its full row while one is open.
    const bool refused = std::max(width, height) > kLargestTable && !c.client.openList;
    pixels(c, refused ? 0 : width, height, format, type);
}

// Offers a single size, yet returns what was really drawn, and callers must go on with that. A
// border adds a texel at either end: exponent 5 with border 1 gives 34.
GLint powerOfTwo(Call& c, int largestExponent, int border = 0) {
    const int size = (1 << c.random.between(0, largestExponent)) + 2 * border;
    return c.between(size, size);
}

// One mipmap level of whatever texture is bound to the target at this moment, so the answers hold
// just until the next bind or image.
struct Level {
    GLenum target;
    GLint number;
    bool flat;  // the command has a height

    // The qualifier is needed because this member hides the free function of the same name.
    GLint ask(GLenum name) const { return hostile::ask(glGetTexLevelParameteriv, target, number, name)[0]; }
};

// Draws the target and then the level. The 2D enumerant follows directly after the 1D one, for
// proxies as well, so adding `flat` selects it. Two times in three the level offered is 0, since a
// texture without its base level does not draw.
Level textureLevel(Call& c, bool proxies = false) {
    const bool flat = c.nameHas("2D"), proxy = proxies && c.random.oneIn(4);
    const GLenum target = c.oneOf({GLenum((proxy ? GL_PROXY_TEXTURE_1D : GL_TEXTURE_1D) + flat)});
    return {target, c.between(0, c.random.pick({0, 0, 3})), flat};
}

// Draws width, height if there is one, and border, in the order that glTexImage and glCopyTexImage
// share. One image in six has a border, and it has to be known before the sizes that include it.
std::pair<GLint, GLint> textureSize(Call& c, bool flat) {
    const int border = c.random.oneIn(6);
    const GLint width = powerOfTwo(c, 5, border), height = flat ? powerOfTwo(c, 5, border) : 1;
    c.between(border, border);
    return {width, height};
}

// Index formats inside go with index pixels outside. The internal format that was drawn is not
// kept, because the size of the client's image depends on the format and type alone.
void texImage(Call& c) {
    const bool flat = textureLevel(c, true).flat, indexed = c.random.oneIn(6);
    c.oneOf(indexed ? kIndexInternalFormats : kInternalFormats);
    const auto [width, height] = textureSize(c, flat);
    storedImage(c, width, height, indexed ? Enumerants{GL_COLOR_INDEX} : kTextureFormats, true);
}

// The pixels come from the frame buffer, so there is no memory to describe. Proxies are not asked
// for, as this command does not take them.
void copyTexImage(Call& c) {
    const bool flat = textureLevel(c).flat;
    c.oneOf(kInternalFormats);
    c.some(2, kWindowCoordinate);
    textureSize(c, flat);
}

// Regions often end where the image does.
void texSubImage(Call& c) {
    // Also serves CopyTexSubImage. The width that GL reports includes both borders, while offsets
    // count from inside the first: 34 texels with a border of 1 allow x from -1 to 33, and from -1
    // a region may be 34 wide. Without an image the answers are 0 and the region offered is empty.
    const Level level = textureLevel(c);
    const GLint border = level.ask(GL_TEXTURE_BORDER);
    const GLint right = level.ask(GL_TEXTURE_WIDTH) - border, top = level.ask(GL_TEXTURE_HEIGHT) - border;
    const double x = c.between(-border, right), y = level.flat ? c.between(-border, top) : 0;
    // The copying commands have their window position here, between the offsets and the size.
    if (c.nameHas("Copy")) c.some(2, kWindowCoordinate);
    const GLint width = c.any({0, right - x}), height = level.flat ? c.any({0, top - y}) : 1;
    // A copying command has all its arguments by now; the others still lack format, type and
    // pixels.
    if (!c.complete()) storedImage(c, width, height, kTextureFormats);
}

void colorSubTable(Call& c) {
    // The target is drawn as an argument and at once used to ask for the width of its present
    // table, from which the start and the count follow.
    const GLint width = ask(glGetColorTableParameterivEXT, c.oneOf(kTargets), GL_COLOR_TABLE_WIDTH_EXT)[0];
    const double start = c.between(0, width);
    storedImage(c, c.any({0, width - start}), 1, kColorFormats);
}

void getTexImage(Call& c) {
    // The braces matter: they evaluate from left to right, so the target is drawn before the
    // level. Arguments in parentheses would have no fixed order.
    const Level level{c.oneOf(kTargets), c.between(0, 2)};
    // An invalid target or a missing level is answered with 0, and the driver is then given no
    // room.
    const GLint height = level.target == GL_TEXTURE_1D ? 1 : level.ask(GL_TEXTURE_HEIGHT);
    image(c, level.ask(GL_TEXTURE_WIDTH), height, kColorFormats);
}

void pixelRectangle(Call& c) {
    if (c.nameHas("Read")) c.some(2, kWindowCoordinate);
    // Two images in three take any format and type; the rest use the few common pairs below.
    const GLint width = c.between(0, 40), height = c.between(0, 12);
    if (!c.random.oneIn(3)) return image(c, width, height, kPixelFormats);

    // The images that have loops of their own.
    const GLenum format = c.oneOf({GL_RGB, GL_RGBA, GL_BGRA_EXT, GL_DEPTH_COMPONENT});
    pixels(c, width, height, format, c.exactly(format == GL_DEPTH_COMPONENT ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE));
}

// The four values are the origin and the move of the raster position, which may point backwards.
void bitmap(Call& c) {
    const GLint width = c.between(0, 40), height = c.between(0, 20);
    c.some(4, {-6, 6});
    pixels(c, width, height, GL_COLOR_INDEX, GL_BITMAP);
}

void pixelMap(Call& c) {
    c.oneOf(kPixelMaps);
    // Up to 256 entries. GL demands a power of two for the maps that are looked up by an index,
    // and the other maps accept one as well.
    const GLint size = powerOfTwo(c, 8);
    c.some(size > kLargestPixelMap && !c.client.openList ? 0 : size, c.random.oneIn(2) ? kColor : kIndex);
}

void getPixelMap(Call& c) {
    const GLenum map = c.oneOf(kPixelMaps);
    // The sizes are numbered in the same order as the maps, so the offset leads from one to the
    // other. From an unknown map it would lead to some unrelated state, perhaps with more values
    // than ask() has room for.
    const bool known = std::ranges::count(kPixelMaps, map);
    c.some(known ? ask(glGetIntegerv, map - GL_PIXEL_MAP_I_TO_I + GL_PIXEL_MAP_I_TO_I_SIZE)[0] : 0);
}

// ---- Evaluators

int mapComponents(GLenum target, GLenum firstTarget) {
    // In the order of the enumerants: colour, index, normal, four kinds of texture coordinates,
    // two of vertices. GL_MAP1 and GL_MAP2 names follow the same order.
    constexpr int kComponents[] = {4, 1, 3, 1, 2, 3, 4, 3, 4};
    // The difference is unsigned, so a target below the first wraps to a huge number and also
    // yields 0. getMap relies on that.
    return target - firstTarget < std::size(kComponents) ? kComponents[target - firstTarget] : 0;
}

// Draws bounds, stride and order once for a curve and twice for a surface. The count reaches to
// the end of the last control point: three components with stride 3 and order 4 make 3 + 3 * 3 =
// 12 values, and a second axis with stride 12 and order 4 adds 36 to make 48.
void map(Call& c) {
    const bool surface = c.nameHas("Map2");
    const Enumerants& targets = surface ? kMaps2 : kMaps1;
    const GLenum target = c.oneOf(targets);
    const int components = mapComponents(target, targets.front());
    double count = components;
    bool valid = components > 0;
    for (int axis = 0; axis <= surface; ++axis) {
        c.any({-0.5, 0});
        c.any({1, 1.5});
        const GLint stride = c.between(components, 3 * components);
        const GLint order = c.between(1, c.random.oneIn(30) ? kLargestOrder : 4);
        // One bad stride or order has the whole map refused, so no points are described then. The
        // orders are counted in doubles because a wild one times its stride would overflow.
        valid &= stride >= components && order >= 1 && order <= kLargestOrder;
        count += (order - 1.0) * stride;
    }
    // The offset of the first vertex target is the same for curves and surfaces.
    c.some(valid ? count : 0, target - targets.front() >= GL_MAP1_VERTEX_3 - GL_MAP1_COLOR_4 ? kCoordinate : kUnit);
}

void getMap(Call& c) {
    const GLenum target = c.oneOf(kMaps1 + kMaps2), query = c.oneOf(from(GL_COEFF, GL_DOMAIN));
    // At most one of the two terms is not 0, as the ranges of curves and surfaces lie further
    // apart than the table is long.
    const int components = mapComponents(target, GL_MAP1_COLOR_4) + mapComponents(target, GL_MAP2_COLOR_4);
    const int axes = components == 0 ? 0 : target >= GL_MAP2_COLOR_4 ? 2 : 1;
    // A curve fills in just the first order and leaves v at 0, which std::max turns into 1. A
    // surface of 4 by 4 points with three components needs 3 * 4 * 4 = 48 values.
    const auto [u, v] = ask(glGetMapiv, target, GL_ORDER);
    c.some(query == GL_COEFF    ? components * u * std::max(v, 1)
           : query == GL_ORDER  ? axes
           : query == GL_DOMAIN ? 2 * axes
                                : 0);
}

// One round for each axis: the number of segments and the two ends. Up to six segments suit the
// recipe of EvalPoint, whose points go from 0 to 6.
void mapGrid(Call& c) {
    while (!c.complete()) {
        c.between(1, 6);
        c.some(2, kUnit);
    }
}

// A mesh may lie anywhere, but is small: one of 2^31 points takes as long as it takes.
void evalMesh(Call& c) {
    // GL_FILL is for surfaces alone, so a mesh of a curve stops at GL_LINE.
    c.oneOf(from(GL_POINT, c.nameHas("2") ? GL_FILL : GL_LINE));
    while (!c.complete()) {
        const double first = c.between(-1, 2);
        // The end lies at most five after the start, which limits a surface to 6 by 6 points, and
        // at times one before it, for an empty mesh. The sum is a double and clamped, as the start
        // may already be the largest int.
        c.exactly(std::clamp<double>(first + c.random.between(-1, 5), INT_MIN, INT_MAX));
    }
}

// ---- Vertex arrays

// Strides keep the elements aligned, as C does.
GLint arrayStride(Call& c, int elementBytes, int alignment) {
    // Half of the strides are 0. For three floats the others go from 8 to 32 in steps of 4, where
    // 8 makes neighbouring elements overlap.
    const int plausible = c.random.oneIn(2) ? 0 : elementBytes + alignment * c.random.between(-1, 5);
    const GLint stride = c.between(plausible, plausible);
    c.abandonIf(stride > 0 && stride % alignment != 0);
    // Callers take -1 to mean a refused call and describe no elements. To GL a stride of 0 means
    // tightly packed, so the element's own size is returned for it.
    return stride < 0 ? -1 : stride ? stride : elementBytes;
}

// Where least and greatest size agree, the command has no size parameter, and where `types` is
// empty, no type parameter. A size outside the limits counts as no components and so no memory.
Recipe arrayPointer(int leastSize, int greatestSize, Enumerants types, Values values) {
    return [=](Call& c) {
        const GLint size = leastSize == greatestSize ? leastSize : c.between(leastSize, greatestSize);
        const GLenum type = types.empty() ? GL_UNSIGNED_BYTE : c.oneOf(types);
        const int components = size >= leastSize && size <= greatestSize ? size : 0;
        // An unknown type may have size 0, and arrayStride divides by the alignment, hence at
        // least 1.
        const GLint stride = arrayStride(c, components * sizeOfType(type), std::max(sizeOfType(type), 1));
        // The EXT commands have a count between stride and pointer. The memory covers the full
        // array length whatever that count says.
        if (c.nameHas("EXT")) c.between(0, c.client.arrayLength);
        c.groups(stride < 0 ? 0 : c.client.arrayLength, components, type, stride, values);
        // The driver keeps the pointer and reads through it in later draws, so the memory has to
        // outlast this call.
        c.lendBuffers();
    };
}

void interleavedArrays(Call& c) {
    // Sizes in words of four bytes, in the order of the enumerants. A colour of four bytes counts
    // as one word, so GL_C4UB_V2F has 3.
    constexpr int kWords[] = {2, 3, 3, 4, 6, 6, 10, 5, 8, 6, 8, 8, 12, 15};
    const GLenum format = c.oneOf(from(GL_V2F, GL_T4F_C4F_N3F_V4F)) - GL_V2F;
    const int words = format < std::size(kWords) ? kWords[format] : 0;
    const GLint stride = arrayStride(c, words * sizeof(float), sizeof(float));
    c.groups(stride < 0 ? 0 : c.client.arrayLength, words, GL_FLOAT, stride, kCoordinate);
    c.lendBuffers();
}

// Often up to the arrays' very end.
void elementRange(Call& c) {
    const int length = c.client.arrayLength,
              wanted = std::min(length, c.random.oneIn(10) ? kLongestDraw : c.random.between(0, 12));
    // With 12 elements wanted out of 100 the start is 0, 88 or anything between.
    const int start = c.random.pick({0, length - wanted, c.random.between(0, length - wanted)});
    const GLint first = c.between(start, start), count = c.between(wanted, wanted);
    // A range past the end would make the driver read beyond the arrays. Comparing with the
    // difference avoids the overflow that first + count could cause.
    c.abandonIf(first >= 0 && count > 0 && count > length - first);
}

void drawElements(Call& c) {
    c.oneOf(kModes);
    const GLint count = c.between(0, c.random.oneIn(20) ? kLongestDraw : 14);
    const GLenum type = c.oneOf({GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT});
    c.abandonIf(count > kLongestDraw);
    // Each index must name an element that exists, since GL does not check them; a stray one would
    // read outside the arrays.
    c.unsalted([&] { c.groups(count, 1, type, sizeOfType(type), {0, c.client.arrayLength - 1.0}); });
}

// ---- The rest

// A list calls only those of lower names, even with a list base of 1: a circle would run a long list 64 times over.
void listNames(Call& c, const auto& fill) {
    if (!c.client.openList) return fill(kName);
    // With list 5 open the names offered are -1 to 3, and a base of 1 shifts them to 0 to 4, still
    // below 5.
    c.unsalted([&] { fill(Values(-1, std::min<GLuint>(c.client.openList, kNames) - 2.0)); });
}

void callLists(Call& c) {
    const GLint count = c.between(0, 3);
    const GLenum type = c.oneOf(from(GL_BYTE, GL_4_BYTES));
    c.abandonIf(count > kLongestDraw);
    // GL_2_BYTES to GL_4_BYTES build a name from two to four unsigned bytes, so GL_3_BYTES gives 3
    // here. They are laid out as groups of bytes; the other types hold one name per element.
    const int bytes = type >= GL_2_BYTES && type <= GL_4_BYTES ? type - GL_2_BYTES + 2 : 0;
    listNames(c, [&](const Values& names) {
        bytes ? c.groups(count, bytes, GL_UNSIGNED_BYTE, bytes, names)
              : c.groups(count, 1, type, sizeOfType(type), names);
    });
}

void textureNames(Call& c) {
    const GLint count = c.between(0, 3);
    c.some(count, {1, kNames});
    // Residences or priorities, one for each name; generating and deleting commands have no such
    // third array.
    if (!c.complete()) c.some(count);
}

void resultBuffer(Call& c) {
    // The smaller sizes let feedback and selection overflow their buffer. GL then stops writing at
    // the end and reports it from glRenderMode.
    const GLint size = c.between(0, c.random.pick({12, 100, 5000}));
    if (c.nameHas("Feedback")) c.oneOf(from(GL_2D, GL_4D_COLOR_TEXTURE));
    c.some(size);
    // Results arrive during later draws, so the buffer must remain after this call.
    c.lendBuffers();
}

// At times the window shows a mere speck of it.
void viewport(Call& c) {
    // With a reach of 20 the window position starts at -20 and sizes go from 0 to 90; with 2048
    // the sizes are 2028 to 2118 and most of the area may lie outside the window.
    const double reach = c.random.pick({20, 20, 2048});
    c.some(2, {-reach, 20});
    c.some(2, {reach - 20, reach + 70});
}

void projection(Call& c) {
    // The ranges for left and right, and for bottom and top, do not meet, because equal planes
    // would be refused. The same holds for near and far below; a frustum also needs a near plane
    // above 0.
    for (int axis = 0; axis < 2; ++axis) {
        c.any({-kSceneRadius, -1});
        c.any({1, kSceneRadius});
    }
    c.any(c.nameHas("Frustum") ? Values(0.1, 4) : Values(-kSceneRadius, 0));
    c.any({5, 40});
}

// As many values as the name says, or one.
Recipe attribute(Values values) {
    return [=](Call& c) {
        // The first digit counts the components: "Vertex3fv" gives 3, and "EdgeFlag" has none and
        // gives 1.
        const size_t digit = c.command.name.find_first_of("1234");
        c.some(digit == std::string_view::npos ? 1 : c.command.name[digit] - '0', values);
    };
}

// The fourth coordinate stays small, or everything would shrink to a point.
void position(Call& c) {
    // Pointer forms pass their values as one argument, so the fourth cannot be drawn on its own
    // there.
    if (!c.nameHas("4") || c.next().isPointer) return attribute(kCoordinate)(c);
    c.some(3, kCoordinate);
    c.any({-0.5, 2});
}

// One kind of value for each scalar; the last kind serves all that remain.
template <class... Kinds>
Recipe scalars(const Kinds&... kinds) {
    // The kinds are copied into the recipe, so temporaries may be passed, but at least one is
    // needed or the last index would wrap. Scissor names three kinds for four scalars, and its
    // height reuses the one for the width.
    return [all = std::vector<Values>{kinds...}](Call& c) {
        for (size_t i = 0; !c.complete(); ++i) c.any(all[std::min(i, all.size() - 1)]);
    };
}

// A command takes the recipe with the longest name that its own starts with.
const std::map<std::string_view, Recipe> kRecipes{
    {"", [](Call&) {}},

    {"Begin", scalars(kModes)},
    {"Vertex", position},
    {"RasterPos", position},
    {"Color", attribute(kColor)},
    {"Index", attribute(kIndex)},
    {"Normal", attribute(kNormal)},
    {"TexCoord", attribute(kTexCoord)},
    {"EdgeFlag", attribute(kMostlyTrue)},
    {"Rect", [](Call& c) { c.some(2, kCoordinate), c.some(2, kCoordinate); }},

    {"NewList", scalars(Values(1, kNames), from(GL_COMPILE, GL_COMPILE_AND_EXECUTE))},
    {"CallList", [](Call& c) { listNames(c, [&](const Values& names) { c.any(names); }); }},
    {"CallLists", callLists},
    {"DeleteLists", scalars(kName, Values(0, 2))},
    {"GenLists", scalars(kName)},
    {"IsList", scalars(kName)},
    {"ListBase", scalars(kUnit)},

    {"MatrixMode", scalars(from(GL_MODELVIEW, GL_TEXTURE))},
    {"LoadMatrix", [](Call& c) { c.some(16, kSigned); }},
    {"MultMatrix", [](Call& c) { c.some(16, kSigned); }},
    {"Rotate", scalars(Values(-180, 180), kSigned)},
    {"Scale", scalars(Values(-1, 2))},
    {"Translate", scalars(Values(-3, 3))},
    {"Frustum", projection},
    {"Ortho", projection},
    {"Viewport", viewport},
    {"DepthRange", scalars(kUnit)},
    {"ClipPlane", [](Call& c) { c.oneOf(kClipPlanes), c.some(4, kSigned); }},
    {"GetClipPlane", [](Call& c) { c.oneOf(kClipPlanes), c.some(4); }},
    {"CullParameter", withName(kCullTable)},

    {"Light", withName(kLightTable, kLights)},
    {"GetLight", withName(kLightTable, kLights)},
    {"LightModel", withName(kLightModelTable)},
    {"Material", withName(kMaterialTable, kFaces)},
    {"GetMaterial", withName(kMaterialTable, kFaces)},
    {"ColorMaterial", scalars(kFaces, kMaterialTable.front().names)},
    {"ShadeModel", scalars(from(GL_FLAT, GL_SMOOTH))},
    {"Fog", withName(kFogTable)},

    {"PointSize", scalars(Values(0.5, 9))},
    {"LineWidth", scalars(Values(0.5, 6))},
    {"LineStipple", scalars(Values(1, 4), kMask)},
    {"CullFace", scalars(kFaces)},
    {"FrontFace", scalars(from(GL_CW, GL_CCW))},
    {"PolygonMode", scalars(kFaces, from(GL_POINT, GL_FILL))},
    {"PolygonOffset", scalars(Values(-4, 4))},
    {"PolygonStipple", [](Call& c) { pixels(c, 32, 32, GL_COLOR_INDEX, GL_BITMAP); }},
    {"GetPolygonStipple", [](Call& c) { pixels(c, 32, 32, GL_COLOR_INDEX, GL_BITMAP); }},

    {"Enable", scalars(kSwitches)},
    {"Disable", scalars(kSwitches)},
    {"IsEnabled", scalars(kSwitches + kArrays)},
    {"Hint", scalars(from(GL_PERSPECTIVE_CORRECTION_HINT, GL_FOG_HINT), from(GL_DONT_CARE, GL_NICEST))},
    {"PushAttrib", scalars(Values(0, GL_ALL_ATTRIB_BITS))},
    {"PushClientAttrib", scalars(Values(0, 3))},
    {"GetBooleanv", getState},
    {"GetIntegerv", getState},
    {"GetFloatv", getState},
    {"GetDoublev", getState},
    {"GetPointerv", withName(kPointerTable)},
    {"GetString", scalars(from(GL_VENDOR, GL_EXTENSIONS))},

    {"Scissor", scalars(Values(-8, 20), Values(-8, 20), Values(0, 60))},
    {"AlphaFunc", scalars(kComparisons, kUnit)},
    {"StencilFunc", scalars(kComparisons, kIndex, kMask)},
    {"StencilOp", scalars(kStencilOps)},
    {"DepthFunc", scalars(kComparisons)},
    {"BlendFunc", scalars(kBlendFactors)},
    {"LogicOp", scalars(from(GL_CLEAR, GL_SET))},
    {"DrawBuffer", scalars(kBuffers)},
    {"ColorMask", scalars(kMostlyTrue)},
    {"DepthMask", scalars(kMostlyTrue)},
    {"IndexMask", scalars(kMask)},
    {"StencilMask", scalars(kMask)},
    {"Clear", scalars(Enumerants{GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT, GL_ACCUM_BUFFER_BIT,
                                 GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT})},
    {"ClearAccum", scalars(kSigned)},
    {"ClearColor", scalars(kUnit)},
    {"ClearDepth", scalars(kUnit)},
    {"ClearIndex", scalars(kIndex)},
    {"ClearStencil", scalars(kIndex)},
    {"Accum", scalars(from(GL_ACCUM, GL_ADD), kSigned)},
    {"AddSwapHintRect", scalars(kWindowCoordinate)},

    {"PixelStore", withName(kPixelStoreTable)},
    {"PixelTransfer", withName(kPixelTransferTable)},
    {"PixelZoom", scalars(Values(-2, 2))},
    {"PixelMap", pixelMap},
    {"GetPixelMap", getPixelMap},
    {"ReadBuffer", scalars(kBuffers)},
    {"ReadPixels", pixelRectangle},
    {"DrawPixels", pixelRectangle},
    {"CopyPixels", scalars(kWindowCoordinate, kWindowCoordinate, kExtent, Values(0, 12), from(GL_COLOR, GL_STENCIL))},
    {"Bitmap", bitmap},

    {"BindTexture", scalars(kTargets, kName)},
    {"IsTexture", scalars(kName)},
    {"GenTextures", textureNames},
    {"DeleteTextures", textureNames},
    {"AreTexturesResident", textureNames},
    {"PrioritizeTextures", textureNames},
    {"TexImage", texImage},
    {"TexSubImage", texSubImage},
    {"CopyTexImage", copyTexImage},
    {"CopyTexSubImage", texSubImage},
    {"GetTexImage", getTexImage},
    {"TexParameter", withName(kTexParameterTable, kTargets)},
    {"GetTexParameter", withName(kTexParameterTable, kTargets)},
    {"GetTexLevelParameter", [](Call& c) { c.oneOf(kTargetsAndProxies), c.between(0, 10), named(c, kTexLevelTable); }},
    {"TexEnv", withName(kTexEnvTable, {GL_TEXTURE_ENV})},
    {"GetTexEnv", withName(kTexEnvTable, {GL_TEXTURE_ENV})},
    {"TexGen", withName(kTexGenTable, from(GL_S, GL_Q))},
    {"GetTexGen", withName(kTexGenTable, from(GL_S, GL_Q))},

    {"ColorTable",
     [](Call& c) {
         // The width, up to 512, is drawn while the arguments of storedImage are evaluated, and
         // thus before the format and type that storedImage draws itself.
         c.oneOf(kTargetsAndProxies), c.oneOf(kInternalFormats), storedImage(c, powerOfTwo(c, 9), 1, kColorFormats);
     }},
    {"ColorSubTable", colorSubTable},
    {"CopyColorTable",
     [](Call& c) { c.oneOf(kTargets), c.oneOf(kInternalFormats), c.some(2, kWindowCoordinate), powerOfTwo(c, 8); }},
    {"GetColorTable",
     [](Call& c) {
         // The target is drawn innermost, so it precedes the format and type and also selects the
         // table whose width is asked for.
         image(c, ask(glGetColorTableParameterivEXT, c.oneOf(kTargets), GL_COLOR_TABLE_WIDTH_EXT)[0], 1, kColorFormats);
     }},
    {"GetColorTableParameter", withName(kColorTableTable, kTargetsAndProxies)},

    {"Map", map},
    {"GetMap", getMap},
    {"MapGrid", mapGrid},
    {"EvalCoord", attribute(kUnit)},
    {"EvalPoint", attribute({0, 6})},
    {"EvalMesh", evalMesh},

    {"VertexPointer", arrayPointer(2, 4, kCoordinateTypes, kCoordinate)},
    {"NormalPointer", arrayPointer(3, 3, kCoordinateTypes + Enumerants{GL_BYTE}, kNormal)},
    {"ColorPointer", arrayPointer(3, 4, kPlainTypes + Enumerants{GL_FLOAT, GL_DOUBLE}, kColor)},
    {"IndexPointer", arrayPointer(1, 1, kCoordinateTypes + Enumerants{GL_UNSIGNED_BYTE}, kIndex)},
    {"TexCoordPointer", arrayPointer(1, 4, kCoordinateTypes, kTexCoord)},
    {"EdgeFlagPointer", arrayPointer(1, 1, {}, kMostlyTrue)},
    {"InterleavedArrays", interleavedArrays},
    {"EnableClientState", scalars(kArrays)},
    {"DisableClientState", scalars(kArrays)},
    {"LockArrays", elementRange},
    {"ArrayElement", [](Call& c) { c.exactly(c.random.between(0, c.client.arrayLength - 1)); }},
    {"DrawArrays", [](Call& c) { c.oneOf(kModes), elementRange(c); }},
    {"DrawElements", drawElements},

    {"RenderMode", scalars(from(GL_RENDER, GL_SELECT) + Enumerants(4, GL_RENDER))},
    {"FeedbackBuffer", resultBuffer},
    {"SelectBuffer", resultBuffer},
    {"PassThrough", scalars(kUnit)},
    {"LoadName", scalars(kMask)},
    {"PushName", scalars(kMask)},
};

}  // namespace

// Cuts letters off the end until a key matches, so "TexSubImage2D" arrives at "TexSubImage", and
// "CallLists" finds its own entry before "CallList". The empty key ends the search for commands
// without a recipe and must stay in the map, or the loop would have no end. A new key also takes
// over all longer names that begin with it and have no closer match.
const Recipe& recipeFor(const Command& command) {
    for (std::string_view stem = command.name;; stem.remove_suffix(1)) {
        if (const auto found = kRecipes.find(stem); found != kRecipes.end()) return found->second;
    }
}

}  // namespace sarne::test::hostile
