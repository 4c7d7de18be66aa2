// The geometry of a random scene, and the manners of sending it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <sstream>

#include "tests/whole/scene.h"

namespace sarne::test::scenes {
namespace {

using Value = std::array<float, 4>;
using Vertex = std::array<Value, kAttributeCount>;

// A default-constructed Format has type 0 and no `store`. addFigures skips such an attribute
// before calling `store`, so the null pointer is not reached.
struct Format {
    Attribute empty;
    void (*store)(const Value& value, int size, uint8_t* element) = nullptr;
};

// Declared without a body because it is used just inside decltype: passing a GL command to it
// deduces T from the command's pointer parameter, so glColor4dv gives GLdouble.
template <class T>
T elementOf(void(GLAPIENTRY*)(const T*));

// The format in which `command` takes its argument.
template <auto command, bool normalised = false>
Format format(GLint size, GLenum type) {
    using T = decltype(elementOf(command));
    // The command is a template argument, not a captured variable. The lambda therefore captures
    // nothing and can convert to the plain function pointer that Attribute holds.
    const auto send = [](const void* element) { command(static_cast<const T*>(element)); };
    // Normalised formats scale 1.0 to the type's greatest value and truncate: 0.5 becomes 127 in
    // an unsigned byte. Values must already lie in 0..1 for unsigned types and -1..1 for signed
    // ones, or the conversion overflows. The bytes go in by memcpy because the buffer is a plain
    // uint8_t array.
    const auto store = [](const Value& value, int count, uint8_t* element) {
        for (int i = 0; i < count; ++i) {
            const T number = normalised ? value[i] * std::numeric_limits<T>::max() : value[i];
            std::memcpy(element + i * sizeof number, &number, sizeof number);
        }
    };
    // The stride is exactly the element's size, with no padding. setPointers relies on this when
    // it passes stride 0, which tells GL that the elements are tightly packed.
    return {{size, type, send, size * sizeof(T)}, store};
}

// Each attribute but the position may come out empty, which leaves it to the current value. The
// position needs a format, since without glVertex no vertex is made. Repeated entries weight the
// choice: glVertex3fv holds three of the six places.
std::array<Format, kAttributeCount> pickFormats(Random& random) {
    std::array<Format, kAttributeCount> formats;
    if (random.oneIn(3)) formats[kEdgeFlag] = format<glEdgeFlagv>(1, GL_UNSIGNED_BYTE);
    formats[kColor] = random.pick<Format>({{},
                                           format<glColor3fv>(3, GL_FLOAT),
                                           format<glColor4fv>(4, GL_FLOAT),
                                           format<glColor4dv>(4, GL_DOUBLE),
                                           format<glColor3ubv, true>(3, GL_UNSIGNED_BYTE),
                                           format<glColor4ubv, true>(4, GL_UNSIGNED_BYTE),
                                           format<glColor4sv, true>(4, GL_SHORT)});
    formats[kNormal] = random.pick<Format>({{},
                                            format<glNormal3fv>(3, GL_FLOAT),
                                            format<glNormal3fv>(3, GL_FLOAT),
                                            format<glNormal3bv, true>(3, GL_BYTE),
                                            format<glNormal3sv, true>(3, GL_SHORT)});
    formats[kTexCoord] = random.pick<Format>({{},
                                              format<glTexCoord1fv>(1, GL_FLOAT),
                                              format<glTexCoord2fv>(2, GL_FLOAT),
                                              format<glTexCoord2fv>(2, GL_FLOAT),
                                              format<glTexCoord2dv>(2, GL_DOUBLE),
                                              format<glTexCoord3fv>(3, GL_FLOAT),
                                              format<glTexCoord4fv>(4, GL_FLOAT)});
    formats[kPosition] = random.pick<Format>({format<glVertex2fv>(2, GL_FLOAT), format<glVertex3fv>(3, GL_FLOAT),
                                              format<glVertex3fv>(3, GL_FLOAT), format<glVertex3fv>(3, GL_FLOAT),
                                              format<glVertex3dv>(3, GL_DOUBLE), format<glVertex4fv>(4, GL_FLOAT)});
    return formats;
}

struct Point {
    float x, y;
};

// Within the unit circle.
std::vector<Point> ring(Random& random, int count) {
    // Each point is moved by at most 0.4 of a step, so the angles stay in rising order and the
    // outline stays convex. With three points the widest gap is 1.4 * 120 = 168 degrees, still
    // short of a half turn.
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        const float angle = (i + random.real(0, 0.4f)) * 2 * float(M_PI) / count;
        points.push_back({std::cos(angle), std::sin(angle)});
    }
    return points;
}

// Pairs of points across a band.
std::vector<Point> ladder(Random& random, int rungs) {
    // Even indices lie on the upper edge and odd ones on the lower, and i / 2 is the rung. The
    // greatest `along` is (rungs - 1 + 0.3) / (rungs - 0.7) = 1, so x runs from -0.8 to 0.8 while
    // the half-width shrinks from 0.6 to 0.42. The farthest corner, (-0.8, 0.6), just touches the
    // unit circle, as the margins in addFigure require.
    std::vector<Point> points;
    for (int i = 0; i < 2 * rungs; ++i) {
        const float along = (i / 2 + random.real(0, 0.3f)) / (rungs - 0.7f);
        points.push_back({1.6f * along - 0.8f, (i % 2 ? -0.6f : 0.6f) * (1 - 0.3f * along)});
    }
    return points;
}

// A few figures are long enough to be split by the assembly, the vertex cache and the arrays.
std::vector<Point> outline(Random& random, GLenum mode, bool isLong) {
    // A long figure of 100 rungs has 200 vertices as a strip, but 99 * 6 = 594 as separate
    // triangles.
    const int rungs = isLong ? random.pick({10, 52, 100}) : random.between(2, 4);
    const std::vector<Point> band = ladder(random, rungs);
    // Cuts the band into cells of their own. Corners count from the cell's first rung: 0 and 1 are
    // its upper and lower ends, 2 and 3 those of the next rung. Four rungs make three cells.
    const auto separately = [&](std::initializer_list<int> corners) {
        std::vector<Point> points;
        for (int rung = 0; rung < rungs - 1; ++rung) {
            for (const int corner : corners) points.push_back(band[2 * rung + corner]);
        }
        return points;
    };
    switch (mode) {
    // The second triangle of a cell is wound against the first, so culling and two-sided lighting
    // treat them differently.
    case GL_TRIANGLES: return separately({0, 1, 2, 1, 2, 3});  // both faces show
    // GL_QUADS wants its corners in order round the rim. 0, 1, 2, 3 would cross over itself,
    // though that is the right order for a quad strip.
    case GL_QUADS: return separately({0, 1, 3, 2});
    case GL_LINES: return ladder(random, 3);
    case GL_TRIANGLE_STRIP:
    case GL_QUAD_STRIP: return band;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON: return ring(random, isLong ? 2 * rungs : random.between(3, 7));
    default: return ring(random, random.between(3, 6));
    }
}

// Relies on the numbering of the GL modes: points and lines come first, and the filled modes run
// without a gap from GL_TRIANGLES to GL_POLYGON. The tests `mode >= GL_TRIANGLES` rest on the same
// order.
GLenum pickMode(Random& random) {
    return random.oneIn(7) ? random.between(GL_POINTS, GL_LINE_STRIP) : random.between(GL_TRIANGLES, GL_POLYGON);
}

// A value that changes evenly across a figure.
struct Slope {
    // Members are initialised in the order of this declaration, so reordering them changes which
    // random number each one gets.
    float centre, perX, perY;

    Slope(Random& random, float least, float greatest, float steepest)
        : centre(random.real(least, greatest)),
          perX(random.real(-steepest, steepest)),
          perY(random.real(-steepest, steepest)) {}
    // `p` is a point of the unit outline, before it is scaled and turned. A linear function keeps
    // the value consistent however the figure is later cut into triangles.
    float at(Point p) const { return centre + perX * p.x + perY * p.y; }
};

// The world is the window's rectangle, 24 units deep, or 2 if it is flat. Texture coordinates run on both sides of
// zero.
void addFigure(Random& random, std::vector<Vertex>& vertices, Half& half, bool inside, bool flatWorld) {
    // Appends the figure's vertices to the list that the whole scene shares, and records their
    // range in `half`. Position, colour and the rest are worked out as floats here; addFigures
    // converts them to the chosen formats afterwards.
    const GLenum mode = pickMode(random);
    const bool isLong = mode >= GL_TRIANGLES && random.oneIn(12);
    // An inside figure keeps 3 units between its circle and the window's edge. The greatest margin
    // is 11 + 3 = 14, less than half the height of 32, so the range for the centre does not turn
    // inside out. Other figures may be larger and hang over the edge, and so need clipping.
    const float radius = inside ? random.real(5, 11) : random.real(8, 28), margin = inside ? radius + 3 : 2;
    const Point centre{random.real(margin, kWidth - margin), random.real(margin, kHeight - margin)};
    // A mirror of -1 flips x and with it the winding, so some figures show their back.
    const float turn = random.real(0, 2 * M_PI), mirror = random.oneIn(3) ? -1 : 1;
    // The outline has radius 1, so a slope multiplied by `radius` is a fixed rate per world unit:
    // depth changes by at most 0.4 per unit along each axis, whatever the figure's size.
    const Slope depth(random, -6, 6, 0.4f * radius), s(random, -0.4f, 0.4f, 0.03f * radius),
        t(random, -0.25f, 0.25f, 0.04f * radius);
    // q must stay positive because s and t are divided by it. At the greatest radius, 28, it can
    // fall to about 0.9 - 0.14 * 1.42 = 0.70.
    const Slope q(random, 0.9f, 1.2f, 0.005f * radius), normalX(random, -0.4f, 0.4f, 0.4f),
        normalY(random, -0.4f, 0.4f, 0.4f);
    const Slope colors[] = {{random, 0, 1, 0.5f}, {random, 0, 1, 0.5f}, {random, 0, 1, 0.5f}, {random, 0.2f, 1, 0.4f}};
    const float roughness = isLong ? 0 : 0.3f;  // slivers magnify every difference in set-up

    const std::vector<Point> points = outline(random, mode, isLong);
    // Taken before the loop adds anything, so the size of the list is the index of this figure's
    // first vertex.
    half.figures.push_back({mode, int(vertices.size()), int(points.size())});
    for (const Point p : points) {
        Vertex& v = vertices.emplace_back();
        const float x = mirror * radius * p.x, y = radius * p.y;
        // Mirrored and scaled first, then turned, then moved to the centre. In a flat world depth
        // is divided by 16: an inside figure reaches at most about 6 + 4.4 * 1.42 = 12.2, which
        // becomes 0.76 and stays within -1..1.
        v[kPosition] = {centre.x + x * std::cos(turn) - y * std::sin(turn),
                        centre.y + x * std::sin(turn) + y * std::cos(turn), depth.at(p) / (flatWorld ? 16 : 1), 1};
        for (int c = 0; c < 4; ++c) {
            // Slope and roughness together can leave 0..1, which the normalised integer formats
            // could not hold.
            v[kColor][c] = std::clamp(colors[c].at(p) + random.real(-roughness, roughness), 0.0f, 1.0f);
        }
        const float nx = normalX.at(p), ny = normalY.at(p), length = std::hypot(nx, ny, 1.0f);
        // Unit length keeps each component within the range of the byte and short formats. z
        // follows the mirror, so it changes sign together with the winding.
        v[kNormal] = {nx / length, ny / length, mirror / length};
        v[kTexCoord] = {s.at(p), t.at(p), 0.5f, q.at(p)};
        v[kEdgeFlag] = {random.oneIn(4) ? 0.0f : 1.0f};
    }
}

bool usesArrays(Manner manner) {
    return manner != Manner::kImmediate && manner != Manner::kList && manner != Manner::kWhileCompiling;
}

// The pointers lead straight into the scene's own byte vectors, so the scene must stay alive and
// unchanged until the drawing is done. The order of `kArrays` must match AttributeIndex.
void setPointers(const Scene& scene) {
    constexpr GLenum kArrays[] = {GL_EDGE_FLAG_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY,
                                  GL_VERTEX_ARRAY};
    for (int i = 0; i < kAttributeCount; ++i) {
        const Attribute& array = scene.attributes[i];
        const bool wanted = array.type;
        // Scenes share a context, so an array may still be enabled from the last one. The state is
        // touched just where it differs, which avoids needless changes between draws.
        if (wanted != bool(glIsEnabled(kArrays[i]))) (wanted ? glEnableClientState : glDisableClientState)(kArrays[i]);
        if (!wanted) continue;
        const void* data = array.bytes.data();
        if (i == kEdgeFlag) glEdgeFlagPointer(0, data);
        if (i == kColor) glColorPointer(array.size, array.type, 0, data);
        if (i == kNormal) glNormalPointer(array.type, 0, data);
        if (i == kTexCoord) glTexCoordPointer(array.size, array.type, 0, data);
        if (i == kPosition) glVertexPointer(array.size, array.type, 0, data);
    }
}

void drawElements(const Figure& figure) {
    // Indices are consecutive, so this draws the same vertices as glDrawArrays. They are 16 bits
    // wide, so a scene must stay below 65536 vertices; four figures of at most 594 are far from
    // that.
    std::vector<GLushort> indices(figure.count);
    std::iota(indices.begin(), indices.end(), figure.first);
    glDrawElements(figure.mode, figure.count, GL_UNSIGNED_SHORT, indices.data());
}

void drawVertexByVertex(const Scene& scene, const Figure& figure, bool fromArrays) {
    glBegin(figure.mode);
    for (int i = figure.first; i < figure.first + figure.count; ++i) {
        // Runs between glBegin and glEnd, so the midway calls must be ones that GL allows there.
        // With five vertices they come before the third.
        if (i == figure.first + figure.count / 2) run(figure.midway);
        if (fromArrays) glArrayElement(i);
        // The position is the last attribute, and it has to be: glVertex emits the vertex with
        // whatever colour, normal and coordinates are current at that moment.
        for (const Attribute& attribute : scene.attributes) {
            if (attribute.type && !fromArrays) attribute.send(&attribute.bytes[i * attribute.stride]);
        }
    }
    glEnd();
}

}  // namespace

void run(const Calls& calls) {
    for (const Call& call : calls) call.run();
}

// The halves should come without figures: addFigure appends ranges that count from vertex 0, while
// the attribute bytes are replaced as a whole.
void addFigures(Random& random, Scene& scene, bool flatWorld) {
    const auto formats = pickFormats(random);
    const bool inside = random.oneIn(2);  // the chip takes whole batches only if nothing needs clipping
    std::vector<Vertex> vertices;
    if (formats[kPosition].empty.size == 2) {
        // Two figures in one plane would leave the depth test to rounding.
        addFigure(random, vertices, scene.halves[!random.oneIn(3)], inside, flatWorld);
    } else {
        for (Half& half : scene.halves) {
            for (int n = random.between(1, 2); n > 0; --n) addFigure(random, vertices, half, inside, flatWorld);
        }
    }

    scene.vertexCount = vertices.size();
    for (int a = 0; a < kAttributeCount; ++a) {
        // Copies size, type, sender and stride; `bytes` starts empty, and stays so for an
        // attribute left to the current value.
        Attribute& attribute = scene.attributes[a] = formats[a].empty;
        if (!attribute.type) continue;
        attribute.bytes.resize(vertices.size() * attribute.stride);
        // Scaling all four components leaves the point where it was after the division: (10, 20,
        // -3, 1) with w = 2 is sent as (20, 40, -6, 2). One w serves the whole scene, so
        // interpolation is not bent by perspective.
        const float w = a == kPosition && attribute.size == 4 ? random.real(0.5f, 2) : 1;
        for (size_t i = 0; i < vertices.size(); ++i) {
            for (float& number : vertices[i][a]) number *= w;
            formats[a].store(vertices[i][a], attribute.size, &attribute.bytes[i * attribute.stride]);
        }
    }
}

std::string describe(const Scene& scene) {
    constexpr const char* kAttributeNames[] = {"edge flag", "colour", "normal", "texture coordinates", "position"};
    std::ostringstream text;
    for (int a = 0; a < kAttributeCount; ++a) {
        const Attribute& attribute = scene.attributes[a];
        if (!attribute.type) continue;
        text << kAttributeNames[a] << ' ' << attribute.size << " x 0x" << std::hex << attribute.type << "; ";
    }
    for (const Half& half : scene.halves) {
        for (const Call& call : half.changes) text << "\n  " << call.text;
        for (const Figure& figure : half.figures) {
            // std::dec undoes the std::hex above, which stays set on the stream and would
            // otherwise print 20 vertices as 14.
            text << "\n  draw mode " << std::dec << figure.mode << ", " << figure.count << " vertices";
            for (const Call& call : figure.midway) text << ", midway " << call.text;
        }
    }
    return text.str();
}

const char* mannerName(Manner manner) {
    // Indexed by the enum's value, so the names must keep the order of Manner. kCount has no name.
    constexpr const char* kNames[] = {"immediate mode", "glArrayElement", "glDrawArrays",     "glDrawElements",
                                      "locked arrays",  "a list",         "a list of arrays", "GL_COMPILE_AND_EXECUTE"};
    return kNames[static_cast<int>(manner)];
}

void drawFigures(const Scene& scene, const Half& half, Manner manner) {
    for (const Figure& figure : half.figures) {
        // One array call leaves no gap for commands between vertices, so a figure with midway
        // calls goes vertex by vertex, through glArrayElement if the manner uses arrays. Array
        // manners need setPointers first, as drawHalves does.
        if (!usesArrays(manner) || manner == Manner::kArrayElement || !figure.midway.empty()) {
            drawVertexByVertex(scene, figure, usesArrays(manner));
        } else if (manner == Manner::kDrawArrays) {
            glDrawArrays(figure.mode, figure.first, figure.count);
        } else {
            drawElements(figure);
        }
    }
}

// The triangles of a filled figure by OpenGL's rules, each with its corners in their order.
std::vector<std::array<int, 3>> trianglesOf(const Figure& figure) {
    // Corners count from the figure's own first vertex. The loop bounds drop an incomplete
    // triangle or quad at the end, as GL does.
    std::vector<std::array<int, 3>> triangles;
    const int n = figure.count;
    switch (figure.mode) {
    case GL_TRIANGLES:
        for (int i = 0; i + 2 < n; i += 3) triangles.push_back({i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_STRIP:
        // Every second triangle swaps its first two corners to keep one winding along the strip: 0
        // 1 2, then 2 1 3.
        for (int i = 0; i + 2 < n; ++i)
            triangles.push_back(i % 2 ? std::array{i + 1, i, i + 2} : std::array{i, i + 1, i + 2});
        break;
    case GL_QUADS:
        for (int i = 0; i + 3 < n; i += 4)
            triangles.push_back({i, i + 1, i + 2}), triangles.push_back({i, i + 2, i + 3});
        break;
    case GL_QUAD_STRIP:
        // The rim of a strip's quad runs i, i + 1, i + 3, i + 2, and both triangles share the
        // diagonal from i to i + 3.
        for (int i = 0; i + 3 < n; i += 2)
            triangles.push_back({i, i + 1, i + 3}), triangles.push_back({i, i + 3, i + 2});
        break;
    default:  // a fan or a polygon
        for (int i = 1; i + 1 < n; ++i) triangles.push_back({0, i, i + 1});
    }
    return triangles;
}

void sendCorner(const Scene& scene, const Figure& figure, int corner) {
    for (const Attribute& attribute : scene.attributes) {
        const int at = figure.first + corner;
        if (attribute.type) attribute.send(&attribute.bytes[at * attribute.stride]);
    }
}

void drawAsTriangles(const Scene& scene, const Half& half, int turn) {
    GLint shading = 0;
    // Shading is read from GL, so the half's state changes must have been made before this call.
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    const bool smooth = shading == GL_SMOOTH;
    for (const Figure& figure : half.figures) {
        // Points and lines stay whole, since trianglesOf would take them for a fan. Figures with
        // midway calls do too, because a vertex sent several times has no single place for them.
        const bool cut = figure.mode >= GL_TRIANGLES && figure.midway.empty() && (smooth || figure.mode == GL_POLYGON);
        if (!cut) {
            drawVertexByVertex(scene, figure, false);
            continue;
        }
        // A flat polygon of its own takes the colour of its first corner, as the whole polygon does.
        for (const std::array<int, 3>& triangle : trianglesOf(figure)) {
            glBegin(GL_POLYGON);
            // With turn = 1 the corners go out as 1, 2, 0: the winding is kept and just the
            // starting corner moves. `turn` must not be negative, or the index would be.
            for (int c = 0; c < 3; ++c) sendCorner(scene, figure, triangle[(c + (smooth ? turn : 0)) % 3]);
            glEnd();
        }
    }
}

void drawInPieces(const Scene& scene, const Half& half, int pieceLength) {
    for (const Figure& figure : half.figures) {
        if (figure.mode != GL_POLYGON || figure.count <= pieceLength || !figure.midway.empty()) {
            drawVertexByVertex(scene, figure, false);
            continue;
        }
        // Each piece is the first vertex and a run of the rim that starts where the last piece's run ended.
        for (int start = 1; start + 1 < figure.count; start += pieceLength - 2) {
            glBegin(GL_POLYGON);
            sendCorner(scene, figure, 0);
            for (int c = start; c < std::min(start + pieceLength - 1, figure.count); ++c) sendCorner(scene, figure, c);
            glEnd();
        }
    }
}

void drawHalves(const Scene& scene, Manner manner, int first, int last) {
    constexpr GLuint kList = 1;
    const bool callsList = manner == Manner::kList || manner == Manner::kListOfArrays;
    const bool compiles = callsList || manner == Manner::kWhileCompiling;
    // Pointers are set before the list is opened, because GL reads the client arrays while it
    // compiles a draw and stores the vertices in the list. Locking also has to follow the
    // pointers, as it covers the arrays then in place.
    if (usesArrays(manner)) setPointers(scene);
    if (manner == Manner::kLocked) glLockArraysEXT(0, scene.vertexCount);
    if (compiles) glNewList(kList, callsList ? GL_COMPILE : GL_COMPILE_AND_EXECUTE);
    for (int h = first; h <= last; ++h) {
        // The caller must already have made the first half's changes. Those of a later half run
        // here, and so become part of the list when one is being compiled.
        if (h > first) run(scene.halves[h].changes);
        drawFigures(scene, scene.halves[h], manner);
        run(scene.halves[h].epilogue);
    }
    if (compiles) glEndList();
    // GL_COMPILE only records, so nothing has been drawn until this call. GL_COMPILE_AND_EXECUTE
    // has drawn already, and calling its list would draw twice.
    if (callsList) glCallList(kList);
    if (manner == Manner::kLocked) glUnlockArraysEXT();
}

}  // namespace sarne::test::scenes
