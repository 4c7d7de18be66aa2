// Random scenes, made once and then drawn on every road and in every manner.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/gl.h"
#include "tests/support/random_run.h"

namespace sarne::test::scenes {

constexpr int kWidth = 40, kHeight = 32;

// The factors that the fast path has routines of its own for.
constexpr std::pair<GLenum, GLenum> kCommonBlends[] = {{GL_SRC_ALPHA, GL_ZERO},
                                                       {GL_SRC_ALPHA, GL_ONE},
                                                       {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                                       {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
                                                       {GL_SRC_ALPHA_SATURATE, GL_ONE}};

struct Call {
    std::string text;
    std::function<void()> run;
};
using Calls = std::vector<Call>;

void run(const Calls& calls);

// One attribute of all the vertices of a scene. Without a type it is left to the current value.
struct Attribute {
    GLint size = 0;
    GLenum type = 0;
    void (*send)(const void* element) = nullptr;
    size_t stride = 0;
    std::vector<uint8_t> bytes;
};
enum AttributeIndex { kEdgeFlag, kColor, kNormal, kTexCoord, kPosition, kAttributeCount };

// A flat, convex or ribbon-like figure that does not overlap itself.
struct Figure {
    GLenum mode;
    int first, count;
    Calls midway;  // made between two of its vertices
};

struct Half {
    Calls changes;  // made before it is drawn
    std::vector<Figure> figures;
    Calls epilogue;  // leaves the current values and the material defined, however the figures were sent
};

// Only a command or two lie between the halves, with nothing to flush or validate, so they show what has gone stale.
struct Scene {
    std::array<Attribute, kAttributeCount> attributes;
    int vertexCount = 0;
    std::array<Half, 2> halves;
};

// Scenes that follow one another in one context, each inheriting the state of the one before.
using Story = std::vector<Scene>;

// Which states a story dwells on. It passes through the others too, so that the roads take over from each other.
enum class Bias { kNone, kChip, kIntegerCode, kMmxCode };

// Some states make pictures that only the same road can be held to.
enum class Repertoire { kComparable, kEverything };

Story makeStory(Random& random, Bias bias, Repertoire repertoire, int sceneCount);
// Gives both halves their figures. A flat world is one that glOrtho(0, width, 0, height, -1, 1) shows.
void addFigures(Random& random, Scene& scene, bool flatWorld);
std::string describe(const Scene& scene);

enum class Manner {
    kImmediate,
    kArrayElement,
    kDrawArrays,
    kDrawElements,
    kLocked,
    kList,
    kListOfArrays,
    kWhileCompiling,
    kCount
};
const char* mannerName(Manner manner);

void drawFigures(const Scene& scene, const Half& half, Manner manner = Manner::kImmediate);
// In immediate mode, each filled figure as its triangles, each a polygon of its own, with its corners turned by `turn`.
// Under flat shading only polygons are cut, and not turned, since a triangle of a polygon that starts with the
// polygon's first vertex takes its flat colour.
void drawAsTriangles(const Scene& scene, const Half& half, int turn);
// In immediate mode, each polygon longer than `pieceLength` as polygons of that many vertices: its first vertex and a
// run of its rim, each run starting at the last one's end, as a primitive assembler with so many slots draws it.
void drawInPieces(const Scene& scene, const Half& half, int pieceLength);

// Draws the halves from `first` to `last`, with the changes and the epilogues that follow the first one's changes.
void drawHalves(const Scene& scene, Manner manner, int first = 0, int last = 1);

}  // namespace sarne::test::scenes
