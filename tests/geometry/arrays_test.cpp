// Client arrays: their formats, their errors, and a locked range that must never be drawn out of date.
#include <climits>
#include <cstring>
#include <iterator>
#include <random>

#include "tests/geometry/stage.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

class Arrays : public testing::Test {
protected:
    static std::vector<FeedbackVertex> points(const std::vector<GLuint>& indices) {
        return feedbackVerticesOf([&] { glDrawElements(GL_POINTS, indices.size(), GL_UNSIGNED_INT, indices.data()); });
    }

    static std::vector<int> numbersOf(const std::vector<FeedbackVertex>& vertices) {
        std::vector<int> numbers(vertices.size());
        std::ranges::transform(vertices, numbers.begin(), numberOf);
        return numbers;
    }

    // Element 1 through the immediate-mode commands and through the batched way.
    static std::vector<FeedbackVertex> secondElementBothWays() {
        return {feedbackVerticesOf([] { glDrawArrays(GL_POINTS, 1, 1); }).at(0), points({1}).at(0)};
    }

    Stage stage;
};

// Two tightly packed elements in a block of just their size; the second holds `values`.
struct TypedArray {
    template <class T>
    TypedArray(GLenum type, std::array<T, 4> values, int size) : type(type), bytes(2 * size * sizeof(T)) {
        std::memcpy(&bytes[size * sizeof(T)], values.data(), size * sizeof(T));
    }
    GLenum type;
    std::vector<uint8_t> bytes;
};

std::vector<TypedArray> numbersOfEveryType(int size) {
    return {{GL_SHORT, std::array<GLshort, 4>{20, 40, -1, 2}, size},
            {GL_INT, std::array<GLint, 4>{20, 40, -1, 2}, size},
            {GL_FLOAT, std::array<GLfloat, 4>{20, 40, -1, 2}, size},
            {GL_DOUBLE, std::array<GLdouble, 4>{20, 40, -1, 2}, size}};
}

// 1, 0.2, 0.6 and 0.2, as nearly as each type can say it.
std::vector<TypedArray> fractionsOfEveryType(int size) {
    return {{GL_BYTE, std::array<GLbyte, 4>{127, 25, 76, 25}, size},
            {GL_SHORT, std::array<GLshort, 4>{32767, 6553, 19660, 6553}, size},
            {GL_INT, std::array<GLint, 4>{INT_MAX, 429496729, 1288490188, 429496729}, size},
            {GL_FLOAT, std::array<GLfloat, 4>{1, 0.2f, 0.6f, 0.2f}, size},
            {GL_DOUBLE, std::array<GLdouble, 4>{1, 0.2, 0.6, 0.2}, size},
            {GL_UNSIGNED_BYTE, std::array<GLubyte, 4>{255, 51, 153, 51}, size},
            {GL_UNSIGNED_SHORT, std::array<GLushort, 4>{65535, 13107, 39321, 13107}, size},
            {GL_UNSIGNED_INT, std::array<GLuint, 4>{UINT_MAX, 858993459, 2576980377, 858993459}, size}};
}

TEST_F(Arrays, ConvertEveryTypeAndSize) {
    glEnableClientState(GL_VERTEX_ARRAY);
    const Vec4 positions[] = {{20, 40, 0.5f, 1}, {20, 40, 1, 1}, {10, 20, 0.75f, 2}};
    for (int size = 2; size <= 4; ++size) {
        for (const TypedArray& array : numbersOfEveryType(size)) {
            glVertexPointer(size, array.type, 0, array.bytes.data());
            for (const auto& v : secondElementBothWays()) {
                EXPECT_TRUE(near(positionOf(v), positions[size - 2])) << array.type;
            }
        }
    }
    const GLfloat twoPoints[] = {5, 5, 5, 5};
    glVertexPointer(2, GL_FLOAT, 0, twoPoints);

    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const Vec4 texCoords[] = {{20, 0, 0, 1}, {20, 40, 0, 1}, {20, 40, -1, 1}, {20, 40, -1, 2}};
    for (int size = 1; size <= 4; ++size) {
        for (const TypedArray& array : numbersOfEveryType(size)) {
            glTexCoordPointer(size, array.type, 0, array.bytes.data());
            for (const auto& v : secondElementBothWays()) EXPECT_EQ(v.texCoord, texCoords[size - 1]) << array.type;
        }
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    glEnableClientState(GL_COLOR_ARRAY);
    for (int size = 3; size <= 4; ++size) {
        for (const TypedArray& array : fractionsOfEveryType(size)) {
            glColorPointer(size, array.type, 0, array.bytes.data());
            for (const auto& v : secondElementBothWays()) {
                EXPECT_TRUE(near(v.color, {1, 0.2f, 0.6f, size == 4 ? 0.2f : 1}, 1e-5f)) << array.type;
            }
        }
    }
    glDisableClientState(GL_COLOR_ARRAY);

    // A red, a green and a blue light along the axes show the normal as a colour.
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_AMBIENT, Vec4{}.data());
    glMaterialfv(GL_FRONT, GL_DIFFUSE, Vec4{1, 1, 1, 1}.data());
    for (int axis = 0; axis < 3; ++axis) {
        Vec4 unit{};
        unit[axis] = 1;
        glEnable(GL_LIGHT0 + axis);
        glLightfv(GL_LIGHT0 + axis, GL_POSITION, unit.data());
        glLightfv(GL_LIGHT0 + axis, GL_DIFFUSE, unit.data());
    }
    glEnableClientState(GL_NORMAL_ARRAY);
    for (const TypedArray& array : fractionsOfEveryType(3)) {
        if (array.type == GL_UNSIGNED_BYTE) break;
        glNormalPointer(array.type, 0, array.bytes.data());
        for (const auto& v : secondElementBothWays())
            EXPECT_TRUE(near(v.color, {1, 0.2f, 0.6f, 1}, 1e-5f)) << array.type;
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Arrays, InterleavedFormatsHaveOpenGLsLayouts) {
    constexpr int kNone = -1;
    const struct {
        GLenum format;
        int texCoordSize, colorSize, vertexSize, colorOffset, normalOffset, vertexOffset, stride;
    } kLayouts[] = {
        {GL_V2F, 0, 0, 2, kNone, kNone, 0, 8},        {GL_V3F, 0, 0, 3, kNone, kNone, 0, 12},
        {GL_C4UB_V2F, 0, 4, 2, 0, kNone, 4, 12},      {GL_C4UB_V3F, 0, 4, 3, 0, kNone, 4, 16},
        {GL_C3F_V3F, 0, 3, 3, 0, kNone, 12, 24},      {GL_N3F_V3F, 0, 0, 3, kNone, 0, 12, 24},
        {GL_C4F_N3F_V3F, 0, 4, 3, 0, 16, 28, 40},     {GL_T2F_V3F, 2, 0, 3, kNone, kNone, 8, 20},
        {GL_T4F_V4F, 4, 0, 4, kNone, kNone, 16, 32},  {GL_T2F_C4UB_V3F, 2, 4, 3, 8, kNone, 12, 24},
        {GL_T2F_C3F_V3F, 2, 3, 3, 8, kNone, 20, 32},  {GL_T2F_N3F_V3F, 2, 0, 3, kNone, 8, 20, 32},
        {GL_T2F_C4F_N3F_V3F, 2, 4, 3, 8, 24, 36, 48}, {GL_T4F_C4F_N3F_V4F, 4, 4, 4, 16, 32, 44, 60},
    };
    char block[64];
    const auto offsetOf = [&](GLenum array, GLenum pointerName) {
        void* pointer;
        glGetPointerv(pointerName, &pointer);
        return glIsEnabled(array) ? static_cast<char*>(pointer) - block : kNone;
    };
    const auto sizeOf = [](GLenum array, GLenum sizeName) { return glIsEnabled(array) ? getInteger(sizeName) : 0; };
    for (const auto& layout : kLayouts) {
        SCOPED_TRACE(layout.format);
        glEnableClientState(GL_EDGE_FLAG_ARRAY);
        glEnableClientState(GL_INDEX_ARRAY);
        glInterleavedArrays(layout.format, 0, block);
        EXPECT_EQ(sizeOf(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE), layout.texCoordSize);
        EXPECT_EQ(sizeOf(GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE), layout.colorSize);
        EXPECT_EQ(sizeOf(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE), layout.vertexSize);
        EXPECT_EQ(offsetOf(GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER), layout.colorOffset);
        EXPECT_EQ(offsetOf(GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER), layout.normalOffset);
        EXPECT_EQ(offsetOf(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER), layout.vertexOffset);
        EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_STRIDE), layout.stride);
        EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY) || glIsEnabled(GL_INDEX_ARRAY));
    }
}

// Feedback always takes the general routine, so the routines for each attribute set are compared as pictures.
TEST_F(Arrays, EveryAttributeSetDrawsAsImmediateModeDoes) {
    const GLubyte texels[] = {255, 90, 90, 255, 90, 90, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_LIGHT0);
    const std::vector<Vertex> triangle = {{{5, 5, 0}, {1, 0, 0, 1}, {0, 0, 1}, {0, 0, 0, 1}},
                                          {{120, 5, 0}, {0, 1, 0, 1}, {0.8f, 0, 0.6f}, {3, 0, 0, 1}},
                                          {{5, 40, 0}, {1, 1, 1, 1}, {0, 0.6f, -0.8f}, {0, 1, 0, 1}}};
    const GLubyte indices[] = {0, 1, 2};
    for (int set = 0; set < 16; ++set) {
        (set & 1 ? glEnable : glDisable)(GL_LIGHTING);
        (set & 2 ? glEnable : glDisable)(GL_TEXTURE_2D);
        (set & 4 ? glEnable : glDisable)(GL_CULL_VERTEX_EXT);
        glClear(GL_COLOR_BUFFER_BIT);
        draw(Way::Cache, GL_TRIANGLES, triangle);
        const Image expected = stage.read();
        EXPECT_GT(colorDistance(expected.window(10, 10), {}), 50);

        glClear(GL_COLOR_BUFFER_BIT);
        pointArraysAt(triangle.data());
        glTexCoordPointer(set & 8 ? 2 : 4, GL_FLOAT, sizeof(Vertex), &triangle[0].texCoord);  // two make them packed
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, indices);
        EXPECT_TRUE(picturesMatch(stage.read(), expected)) << "set " << set;
    }
}

TEST_F(Arrays, RefuseBadArguments) {
    expectErrors({
        {[] { glVertexPointer(1, GL_UNSIGNED_BYTE, 0, nullptr); }, GL_INVALID_VALUE},
        {[] { glVertexPointer(3, GL_UNSIGNED_BYTE, 0, nullptr); }, GL_INVALID_ENUM},
        {[] { glVertexPointer(3, GL_FLOAT, -4, nullptr); }, GL_INVALID_VALUE},
        {[] { glColorPointer(INT_MIN, GL_FLOAT, 0, nullptr); }, GL_INVALID_VALUE},
        {[] { glColorPointer(4, GL_2_BYTES, 0, nullptr); }, GL_INVALID_ENUM},
        {[] { glNormalPointer(GL_UNSIGNED_SHORT, 0, nullptr); }, GL_INVALID_ENUM},
        {[] { glIndexPointer(GL_BYTE, 0, nullptr); }, GL_INVALID_ENUM},
        {[] { glTexCoordPointer(5, GL_FLOAT, 0, nullptr); }, GL_INVALID_VALUE},
        {[] { glEdgeFlagPointerEXT(0, -1, nullptr); }, GL_INVALID_VALUE},
        {[] { glInterleavedArrays(GL_V2F - 1, 0, nullptr); }, GL_INVALID_ENUM},
        {[] { glDrawArrays(GL_POINTS, -1, 1); }, GL_INVALID_VALUE},
        {[] { glDrawArrays(GL_POLYGON + 1, 0, 0); }, GL_INVALID_ENUM},
        {[] { glDrawElements(GL_POINTS, -1, GL_FLOAT, nullptr); }, GL_INVALID_VALUE},
        {[] { glDrawElements(GL_POINTS, 0, GL_FLOAT, nullptr); }, GL_INVALID_ENUM},
        {[] { glDrawElements(GL_POINTS, 0, GL_UNSIGNED_BYTE, nullptr); }, GL_NO_ERROR},
        {[] { glDrawElements(GL_POINTS, (1 << 30) + 1, GL_UNSIGNED_BYTE, ""); }, GL_OUT_OF_MEMORY},
        {[] { glUnlockArraysEXT(); }, GL_INVALID_OPERATION},
        {[] { glLockArraysEXT(0, -1); }, GL_INVALID_VALUE},
        {[] { glLockArraysEXT(0, 1), glLockArraysEXT(0, 1); }, GL_INVALID_OPERATION},
        {[] { glBegin(GL_POINTS), glDrawArrays(GL_POINTS, 0, 0), glEnd(); }, GL_INVALID_OPERATION},
        {[] { glVertexPointerEXT(5, GL_FLOAT, 0, 9, nullptr); }, GL_INVALID_VALUE},
    });
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_SIZE), 4);
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_COUNT_EXT), 9);
}

TEST_F(Arrays, ListsHoldTheElementsAsTheyWereWhenCompiled) {
    std::vector<Vertex> vertices = circle(6);
    pointArraysAt(vertices.data());
    const GLubyte indices[] = {5, 0};
    glNewList(1, GL_COMPILE);
    glDrawArrays(GL_POINTS, 1, 2);
    glDrawElements(GL_POINTS, 2, GL_UNSIGNED_BYTE, indices);
    glBegin(GL_POINTS);
    glArrayElementEXT(4);
    glEnd();
    glEndList();
    std::ranges::fill(vertices, Vertex{});
    EXPECT_EQ(numbersOf(feedbackVerticesOf([] { glCallList(1); })), (std::vector{1, 2, 5, 0, 4}));
}

TEST_F(Arrays, OneWithoutAPointerIsPassedOver) {
    const Vec3 position = {10, 20, 0};
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    EXPECT_TRUE(points({0}).empty());
    glVertexPointer(3, GL_FLOAT, 0, &position);
    glColor3f(0, 1, 0);
    EXPECT_TRUE(near(points({0}).at(0).color, {0, 1, 0, 1}, 1e-5f));
}

TEST_F(Arrays, AnyLockedRangeDrawsTheRightElements) {
    const std::vector<Vertex> vertices = circle(3000);
    pointArraysAt(vertices.data());
    const std::pair<int, int> kRanges[] = {{2990, 10}, {5, 0}, {0, 3}, {0, INT_MAX}, {INT_MAX, 1}, {0, 3000}};
    for (const auto& [first, count] : kRanges) {
        glLockArraysEXT(first, count);
        const auto drawn = feedbackVerticesOf([] {
            for (const auto& indices : {std::vector<GLuint>{2995, 2991}, {2999, 0}, {2990, 2995}}) {
                glDrawElements(GL_POINTS, 2, GL_UNSIGNED_INT, indices.data());
            }
        });
        EXPECT_EQ(numbersOf(drawn), (std::vector{2995, 2991, 2999, 0, 2990, 2995})) << first << ", " << count;
        glUnlockArraysEXT();
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// The pop brings the lock back, but not its range.
TEST_F(Arrays, ARestoredLockWithoutARangeDrawsInChunks) {
    const std::vector<Vertex> vertices = circle(3000);
    pointArraysAt(vertices.data());
    glLockArraysEXT(2990, 10);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glUnlockArraysEXT();
    glPopClientAttrib();
    EXPECT_EQ(numbersOf(points({2995, 0})), (std::vector{2995, 0}));
    glUnlockArraysEXT();
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Arrays, BufferGrowsForALockedRangeIfItCan) {
    const std::vector<Vertex> vertices = circle(2000);
    pointArraysAt(vertices.data());
    points({0});
    const size_t before = host::heapUsage().bytes;
    glLockArraysEXT(0, 2000);
    host::failAllocation(0, host::kAlways);
    EXPECT_EQ(numbersOf(points({1999})), std::vector{1999});
    host::clearFaults();
    EXPECT_EQ(numbersOf(points({1999})), std::vector{1999});
    EXPECT_EQ(host::heapUsage().bytes - before, 481024u - 218880u);
}

// In render mode, where generated routines may hold the old state too.
TEST_F(Arrays, LockedRangeIsProcessedOnceAndAgainAfterEachChange) {
    std::vector<Vertex> square = {{{0, 0, 0}}, {{20, 0, 0}}, {{20, 20, 0}}, {{0, 20, 0}}};
    pointArraysAt(square.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glLockArraysEXT(0, 4);
    const auto colorAt = [&](int x, int y) {
        const GLuint indices[] = {0, 1, 2, 3};
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, indices);
        const Rgba color = stage.read().window(x, y);
        return color.r << 16 | color.g << 8 | color.b;
    };
    EXPECT_EQ(colorAt(15, 15), 0xFFFFFF);
    square[2].position = {10, 10, 0};
    EXPECT_EQ(colorAt(15, 15), 0xFFFFFF) << "the range was read again";
    square[2].position = {20, 20, 0};

    glColor3f(1, 0, 0);
    EXPECT_EQ(colorAt(15, 15), 0xFF0000);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(50, 0, 0);
    EXPECT_EQ(colorAt(65, 15), 0xFF0000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(90, 0, 0, 1);
    EXPECT_EQ(colorAt(35, 15), 0xFF0000);
    glPopMatrix();
    EXPECT_EQ(colorAt(65, 15), 0xFF0000);

    glRecti(0, 50, 5, 55);  // the vertex cache writes over the range
    EXPECT_EQ(colorAt(65, 15), 0xFF0000);
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_AMBIENT, Vec4{}.data());
    EXPECT_EQ(colorAt(65, 15), 0);
    glMaterialfv(GL_FRONT, GL_EMISSION, Vec4{0, 1, 0, 1}.data());
    EXPECT_EQ(colorAt(65, 15), 0x00FF00);

    glTranslatef(0.5f, 0.5f, 0);
    EXPECT_EQ(colorAt(65, 15), 0x00FF00);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    EXPECT_EQ(colorAt(65, 15), 0);
    EXPECT_EQ(colorAt(65, 20), 0x00FF00);
}

TEST_F(Arrays, LockedRangeFollowsTheTextureMatrixAndKeepsItsEdgeFlags) {
    std::vector<Vertex> vertices = circle(3);
    vertices[0].edge = GL_FALSE;
    pointArraysAt(vertices.data());
    glLockArraysEXT(0, 3);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glMatrixMode(GL_TEXTURE);
    const auto drawn = feedbackVerticesOf([] {
        const GLuint indices[] = {0, 1, 2};
        glDrawElements(GL_TRIANGLE_FAN, 3, GL_UNSIGNED_INT, indices);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, indices);
        glTranslatef(10, 0, 0);
        glDrawElements(GL_POINTS, 2, GL_UNSIGNED_INT, indices);
    });
    EXPECT_EQ(numbersOf(drawn), (std::vector{0, 1, 1, 2, 2, 0, 1, 2, 2, 0, 10, 11}));
}

// ---- Colours through arrays

// glDrawElements has the effect of glBegin, glArrayElement for each index and glEnd, and glArrayElement that of the
// commands it stands for (OpenGL 1.1, 2.8), so the same colours draw the same pixels. Smooth lines whose byte colours
// sit on the steps of the five- and six-bit channels show the smallest difference in how a colour is converted. The
// switches choose the array routine: generated, or the driver's own, with or without 3DNow!.
struct ElementRoad {
    Road road;
    const char *threeDNow, *generatedArrays;
};

class ElementColours : public testing::TestWithParam<ElementRoad> {};

TEST_P(ElementColours, AreTheColoursOfTheCommands) {
    const auto [road, threeDNow, generatedArrays] = GetParam();
    if (*threeDNow) setenv("__GL_FORCE_K3D", threeDNow, true);
    setenv("__GL_DISABLE_OG_VARRAY", *generatedArrays == '1' ? "0" : "1", true);
    selectRoad(road);
    const Stage stage;
    glDisable(GL_DITHER);
    constexpr GLfloat kCorners[3][2] = {{10, 30}, {34, 34}, {44, 40}};
    std::vector<GLfloat> positions;
    std::vector<GLubyte> colors;
    for (int k = 0; k < 12; ++k) {
        const int x = k % 2 * 48, y = k / 2 * 11 - 26;
        for (int i = 0; i < 3; ++i) {
            positions.insert(positions.end(), {kCorners[i][0] + x, kCorners[i][1] + y});
            // Multiples of 255 / 31 and 255 / 63 fall on a step of each channel, in turn with bytes just beside them.
            const int step = (k * 3 + i) % 9;
            colors.insert(colors.end(),
                          {GLubyte(step * 85 % 256), GLubyte(std::clamp(255 - step * 85 % 256 + k % 3 - 1, 0, 255)),
                           GLubyte(step * 28 + k), GLubyte(255 - k)});
        }
    }
    glVertexPointer(2, GL_FLOAT, 0, positions.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const GLenum mode : {GL_LINE_LOOP, GL_LINE_STRIP, GL_TRIANGLES}) {
        SCOPED_TRACE(mode);
        const auto drawn = [&](const std::function<void(int)>& drawLoop) {
            glClear(GL_COLOR_BUFFER_BIT);
            for (int k = 0; k < 12; ++k) drawLoop(3 * k);
            return stage.read();
        };
        const Image commands = drawn([&](int first) {
            glBegin(mode);
            for (int i = first; i < first + 3; ++i) {
                glColor4ubv(&colors[4 * i]);
                glVertex2fv(&positions[2 * i]);
            }
            glEnd();
        });
        EXPECT_GT(std::ranges::count_if(commands.pixels, [](Rgba p) { return colorDistance(p, kBlack) > 0; }), 400);
        const auto elements = [mode](int first) {
            const GLushort indices[] = {GLushort(first), GLushort(first + 1), GLushort(first + 2)};
            glDrawElements(mode, 3, GL_UNSIGNED_SHORT, indices);
        };
        EXPECT_TRUE(picturesMatch(drawn(elements), commands)) << "glDrawElements";
        const Image compiled = drawn([&](int first) {
            glNewList(1 + first, GL_COMPILE_AND_EXECUTE);
            elements(first);
            glEndList();
        });
        EXPECT_TRUE(picturesMatch(compiled, commands)) << "compiled and executed";
        EXPECT_TRUE(picturesMatch(drawn([](int first) { glCallList(1 + first); }), commands)) << "listed";
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

INSTANTIATE_TEST_SUITE_P(, ElementColours,
                         testing::Values(ElementRoad{Road::Chip, "0", "1"}, ElementRoad{Road::Chip, "0", "0"},
                                         ElementRoad{Road::Chip, "", "0"}, ElementRoad{Road::Generic, "0", "1"},
                                         ElementRoad{Road::Generic, "", "0"}),
                         [](const auto& info) {
                             const ElementRoad& way = info.param;
                             return roadName(way.road) + (*way.generatedArrays == '1' ? "Generated" : "Fetched") +
                                    (*way.threeDNow ? "" : "AsTheProcessorHas");
                         });

// ---- Outlines and points of polygons, which need every attribute and the edge flags

struct OutlineScene {
    const char* name;
    GLenum mode, indexType;
    std::vector<Vertex> vertices;
};

// Random colours, edge flags and facings. The long ones are drawn in two pieces, and some reach past the stage.
std::vector<OutlineScene> outlineScenes() {
    std::mt19937 random = seededEngine(11);
    const auto unit = [&] { return random() % 256 / 255.0f; };
    const auto vary = [&](std::vector<Vertex> vertices) {
        for (Vertex& v : vertices) {
            v.color = {unit(), unit(), unit(), 1};
            v.normal = {0, unit() - 0.5f, random() % 4 ? 1.0f : -1.0f};
            v.edge = random() % 3 != 0;
        }
        return vertices;
    };
    std::vector<Vertex> spiral, band, scattered;
    for (int i = 0; i < 260; ++i) {
        const float angle = i * 2 * M_PI / 48, radius = 46 - i / 8.0f + i % 2 * 4;
        spiral.push_back({.position = {50 + radius * std::cos(angle), 50 + radius * std::sin(angle), 0}});
    }
    for (int i = 0; i < 40; ++i) band.push_back({.position = {i * 3.0f - 8, 30 + i % 2 * 25 + i % 7 * 3.0f, 0}});
    for (int i = 0; i < 36; ++i) scattered.push_back({.position = {unit() * 140 - 20, unit() * 140 - 20, 0}});
    return {
        {"strip", GL_TRIANGLE_STRIP, GL_UNSIGNED_SHORT, vary(spiral)},
        {"polygon", GL_POLYGON, GL_UNSIGNED_INT, vary(circle(250))},
        {"loop", GL_LINE_LOOP, GL_UNSIGNED_SHORT, vary(circle(260, 40))},
        {"fan", GL_TRIANGLE_FAN, GL_UNSIGNED_BYTE, vary(circle(240, 70))},
        {"quad strip", GL_QUAD_STRIP, GL_UNSIGNED_BYTE, vary(band)},
        {"quads", GL_QUADS, GL_UNSIGNED_INT, vary(scattered)},
        {"triangles", GL_TRIANGLES, GL_UNSIGNED_BYTE, vary(scattered)},
    };
}

// The same elements in the layouts of four kinds of application. `stored` is what the indices address.
struct OutlineArrays {
    std::vector<Vertex> stored;
    std::vector<GLshort> shorts;
    std::vector<GLubyte> unsignedBytes;
    std::vector<GLdouble> doubles;
    std::vector<GLbyte> signedBytes;
    std::vector<GLboolean> flags;
    std::vector<GLfloat> interleaved;

    void point(int layout) {
        for (const Vertex& v : stored) {
            for (int i = 0; i < 2; ++i) shorts.push_back(std::lround(v.position[i]));
            for (float c : v.color) unsignedBytes.push_back(std::lround(255 * c));
            doubles.insert(doubles.end(), {2.0 * v.position[0], 2.0 * v.position[1], 0, 2});
            for (int i = 0; i < 3; ++i) signedBytes.push_back(std::lround(127 * v.color[i]));
            flags.insert(flags.end(), {v.edge, 0, 1});
            // A quarter of a texel over, so that no edge between texels lies on a side of the stage, where the
            // clipper's rounding would choose the texel.
            interleaved.insert(interleaved.end(), {v.position[0] / 100 + 0.125f, v.position[1] / 100 + 0.125f});
            interleaved.insert(interleaved.end(), v.normal.begin(), v.normal.end());
            interleaved.insert(interleaved.end(), v.position.begin(), v.position.end());
        }
        switch (layout) {
        case 0: return pointArraysAt(stored.data());
        case 1:
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glVertexPointer(2, GL_SHORT, 0, shorts.data());
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, unsignedBytes.data());
            glEdgeFlagPointer(3, flags.data());
            return;
        case 2:
            glVertexPointer(4, GL_DOUBLE, 0, doubles.data());
            glColorPointer(3, GL_BYTE, 0, signedBytes.data());
            glDisableClientState(GL_EDGE_FLAG_ARRAY);
            return;
        default: glInterleavedArrays(GL_T2F_N3F_V3F, 0, interleaved.data());
        }
    }
};

constexpr const char* kOutlineLayouts[] = {"interleaved floats", "shorts and bytes", "doubles without edge flags",
                                           "lit and textured"};

constexpr int kOutlineModeSets = 2;  // of four, for each layout

// Each scene in the given order after a gap, through `glDrawElements` or `glDrawArrays`.
void drawOutlineScene(const OutlineScene& scene, int layout, bool locked, bool backwards) {
    constexpr int kGap = 5;
    const auto& [name, mode, type, vertices] = scene;
    OutlineArrays arrays{.stored = std::vector<Vertex>(kGap)};
    glClear(GL_COLOR_BUFFER_BIT);
    if (!backwards) {
        arrays.stored.insert(arrays.stored.end(), vertices.begin(), vertices.end());
        arrays.point(layout);
        return glDrawArrays(mode, kGap, vertices.size());
    }
    arrays.stored.insert(arrays.stored.end(), vertices.rbegin(), vertices.rend());
    arrays.point(layout);
    std::vector<GLuint> indices(vertices.size());
    std::iota(indices.rbegin(), indices.rend(), kGap);
    const std::vector<GLushort> shortIndices(indices.begin(), indices.end());
    const std::vector<GLubyte> byteIndices(indices.begin(), indices.end());
    const void* list = type == GL_UNSIGNED_INT     ? indices.data()
                       : type == GL_UNSIGNED_SHORT ? static_cast<const void*>(shortIndices.data())
                                                   : byteIndices.data();
    if (locked) glLockArraysEXT(kGap, vertices.size());
    glDrawElements(mode, indices.size(), type, list);
    if (locked) glUnlockArraysEXT();
}

// An empty picture, and then each layout in two of the four sets of polygon modes, so that each set meets two layouts.
// The third set culls by the normals, which the first layout has, and the last draws a locked range. Without their
// arrays the current attributes stand in; the last layout is lit. With `glDrawArrays`, each scene of the first set of a
// layout comes a second time, through the immediate-mode commands; the others are followed by an empty picture.
std::vector<Image> drawOutlines(const GlWindow& window, bool withDrawArrays) {
    std::vector<Image> pictures;
    const GLubyte texels[] = {255, 60, 60, 255, 60, 255, 60, 255, 60, 60, 255, 255, 255, 255, 60, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCullParameterfvEXT(GL_CULL_VERTEX_EYE_POSITION_EXT, Vec4{0, 0, 1, 0}.data());
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glDisable(GL_DITHER);
    glClear(GL_COLOR_BUFFER_BIT);
    pictures.push_back(window.read());
    for (int layout = 0; layout < 4; ++layout) {
        // Without their arrays the current values stand in. The immediate-mode commands leave the last element's, and
        // drawing from an array leaves its current value undefined, so each layout starts from the same ones.
        glEdgeFlag(GL_TRUE);
        glNormal3f(0, 0, 1);
        glTexCoord2f(0, 0);
        (layout >= 2 ? glEnable : glDisable)(GL_TEXTURE_2D);
        (layout == 3 ? glEnable : glDisable)(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        if (layout == 2) glScalef(0.05f, 0.05f, 1);
        glMatrixMode(GL_MODELVIEW);
        for (int modes : {layout, (layout + 2) % 4}) {
            constexpr GLenum kFront[] = {GL_LINE, GL_POINT, GL_FILL, GL_POINT};
            constexpr GLenum kBack[] = {GL_LINE, GL_POINT, GL_LINE, GL_LINE};
            glPolygonMode(GL_FRONT, kFront[modes]);
            glPolygonMode(GL_BACK, kBack[modes]);
            (modes == 2 ? glEnable : glDisable)(GL_CULL_VERTEX_EXT);
            for (const OutlineScene& scene : outlineScenes()) {
                drawOutlineScene(scene, layout, modes == 3, true);
                pictures.push_back(window.read());
                if (!withDrawArrays) continue;
                if (modes != layout) {
                    pictures.emplace_back();
                    continue;
                }
                drawOutlineScene(scene, layout, false, false);
                pictures.push_back(window.read());
            }
        }
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    return pictures;
}

// Each road draws the outlines without the generated routine and then with it; the switch is read by each new context.
class ArrayOutlines : public testing::TestWithParam<Road> {};

TEST_P(ArrayOutlines, TheGeneratedRoutineDrawsWhatTheGeneralOneAndTheImmediateCommandsDraw) {
    const std::vector<Image> pictures = drawAllInChild([] {
        setenv("__GL_FORCE_K3D", "0", true);
        selectRoad(GetParam());
        std::vector<Image> all;
        for (const char* disabled : {"1", "0"}) {
            setenv("__GL_DISABLE_OG_VARRAY", disabled, true);
            const Stage stage;
            std::ranges::move(drawOutlines(stage, *disabled == '0'), std::back_inserter(all));
        }
        return all;
    });
    const size_t perMode = outlineScenes().size(), scenes = std::size(kOutlineLayouts) * kOutlineModeSets * perMode;
    ASSERT_EQ(pictures.size(), 2 + 3 * scenes);
    const Image& empty = pictures.front();
    const Image* general = &pictures[1];
    const Image* generated = &pictures[2 + scenes];  // each followed by its picture from glDrawArrays
    for (size_t scene = 0; scene < scenes; ++scene) {
        const size_t layout = scene / perMode / kOutlineModeSets;
        SCOPED_TRACE(testing::Message() << kOutlineLayouts[layout] << ", modes "
                                        << (layout + scene / perMode % kOutlineModeSets * 2) % 4 << ", "
                                        << outlineScenes()[scene % perMode].name);
        int drawn = 0;
        for (size_t p = 0; p < empty.pixels.size(); ++p) drawn += general[scene].pixels[p] != empty.pixels[p];
        EXPECT_GT(drawn, 5);
        EXPECT_TRUE(picturesMatch(generated[2 * scene], general[scene]));
        // Both ways clip with the same clipper, in the same vertex order. But on the chip the vertex cache draws with
        // the x87 at 24-bit precision, which rounds each step of (a - b) t + b to a float, while glDrawElements keeps
        // the caller's precision (53 bits on a Windows thread) and rounds only the result. A vertex made by clipping
        // can then differ in the last bit of a colour, which can move a pixel by one step of five bits, or of a
        // position, which can move a line's pixel where the line passes within that of a pixel's edge. On the other
        // roads both ways keep the caller's precision.
        if (const Image& immediate = generated[2 * scene + 1]; !immediate.pixels.empty()) {
            const bool chip = GetParam() == Road::Chip;
            const Tolerance rounding = {.channel = chip ? 9 : 0, .outliers = chip ? 2 : 0};
            EXPECT_TRUE(picturesMatch(generated[2 * scene], immediate, rounding)) << "glDrawArrays";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ArrayOutlines, testing::Values(Road::Chip, Road::Generic),
                         [](const auto& info) { return roadName(info.param); });

}  // namespace
}  // namespace sarne::test
