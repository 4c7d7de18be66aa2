// A long primitive reaches the pipeline in pieces: the cache flushes when it is full, and arrays are drawn in chunks.
// Wherever it is cut, it must come out as the same primitive, however its vertices were handed over.
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

constexpr GLenum kModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_LINE_LOOP,  GL_TRIANGLES,
                             GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,      GL_QUAD_STRIP, GL_POLYGON};

// Around the cache's flush at 96 and its budget of 192, and around the chunks of the array code.
constexpr int kLengths[] = {1, 2, 3, 4, 5, 94, 95, 96, 97, 98, 99, 191, 192, 193, 194, 197, 382, 385, 387, 1000};

// How the vertices are handed over. The element orders store the same sequence at other places in the arrays.
enum class Source { Begin, ArrayElement, DrawArrays, Bytes, Shorts, Ints, Descending, Shuffled, Locked, LockedWide };
constexpr Source kSources[] = {Source::Begin,  Source::ArrayElement, Source::DrawArrays, Source::Bytes,
                               Source::Shorts, Source::Ints,         Source::Descending, Source::Shuffled,
                               Source::Locked, Source::LockedWide};
constexpr const char* kSourceNames[] = {"glBegin", "glArrayElement",    "glDrawArrays",  "bytes",  "shorts",
                                        "ints",    "descending shorts", "shuffled ints", "locked", "locked wide"};

// Vertex i carries its number as s and as red over 1024, so that a flat colour tells which vertex provoked it.
// Strips zigzag, so that every triangle of a strip winds against its neighbour; separate triangles alternate their
// winding on purpose; polygons and fans go round a circle, counter-clockwise. With `spill` the shape reaches past the
// left and right edges, so that the clipper cuts primitives, also those that straddle a cut.
std::vector<Vertex> shapeFor(GLenum mode, int count, bool spill) {
    std::vector<Vertex> vertices(count);
    const float left = spill ? -20 : 5, width = spill ? 140 : 90;
    for (int i = 0; i < count; ++i) {
        Vertex& v = vertices[i];
        v.color = {i / 1024.0f, (i % 7) / 8.0f, 1 - i / 2048.0f, 1};
        v.texCoord = {static_cast<float>(i), 0, 0, 1};
        v.edge = i % 3 != 1;
        const float step = width / std::max(1, count - 1);
        switch (mode) {
        case GL_TRIANGLE_FAN:
        case GL_POLYGON:
        case GL_LINE_LOOP: {
            const float angle = 2 * M_PI * i / count,
                        radius = spill ? 70.3f : 45;  // no vertex lies on an edge of the view
            v.position = {50 + radius * std::cos(angle), 50 + radius * std::sin(angle), 0};
            break;
        }
        case GL_TRIANGLES: {
            // Each triangle in a cell of its own; odd ones wind clockwise.
            const int t = i / 3, corner = i % 3;
            const float x = left + (t % 20) * width / 20, y = 5 + (t / 20 % 17) * 5;
            const float dx[] = {0, 4, 0}, dy[] = {0, 0, 4};
            const int c = t % 2 ? (3 - corner) % 3 : corner;
            v.position = {x + dx[c], y + dy[c], 0};
            break;
        }
        case GL_QUADS: {
            const int q = i / 4, corner = i % 4;
            const float x = left + (q % 20) * width / 20, y = 5 + (q / 20 % 17) * 5;
            const float dx[] = {0, 4, 4, 0}, dy[] = {0, 0, 4, 4};
            v.position = {x + dx[corner], y + dy[corner], 0};
            break;
        }
        default: v.position = {left + (i / 2) * 2 * step, i % 2 ? 80.0f : 20.0f, 0};
        }
    }
    return vertices;
}

struct Arrays {
    std::vector<Vertex> stored;
    std::vector<GLuint> indices;
    int first, count;  // the range to lock
};

// Places vertex k at indices[k] of the stored arrays, after a gap.
Arrays arrange(const std::vector<Vertex>& vertices, Source source) {
    const int n = vertices.size(), gap = 5;
    Arrays arrays{std::vector<Vertex>(gap + n + 3), std::vector<GLuint>(n), gap, n};
    std::vector<int> place(n);
    std::iota(place.begin(), place.end(), 0);
    if (source == Source::Descending) std::reverse(place.begin(), place.end());
    if (source == Source::Shuffled || source == Source::Locked || source == Source::LockedWide) {
        std::shuffle(place.begin(), place.end(), std::mt19937(n));
    }
    for (int k = 0; k < n; ++k) {
        arrays.indices[k] = gap + place[k];
        arrays.stored[gap + place[k]] = vertices[k];
    }
    if (source == Source::LockedWide) arrays.first = 1, arrays.count = n + gap + 1;
    return arrays;
}

void submit(Source source, GLenum mode, const std::vector<Vertex>& vertices) {
    const int n = vertices.size();
    if (source == Source::Begin) return draw(Way::Cache, mode, vertices);
    if (source == Source::DrawArrays) {
        pointArraysAt(vertices.data());
        return glDrawArrays(mode, 0, n);
    }
    const Arrays arrays = arrange(vertices, source);
    pointArraysAt(arrays.stored.data());
    if (source == Source::ArrayElement) {
        glBegin(mode);
        for (GLuint index : arrays.indices) glArrayElement(index);
        return glEnd();
    }
    const bool locked = source == Source::Locked || source == Source::LockedWide;
    if (locked) glLockArraysEXT(arrays.first, arrays.count);
    if (source == Source::Bytes) {
        const std::vector<GLubyte> bytes(arrays.indices.begin(), arrays.indices.end());
        glDrawElements(mode, n, GL_UNSIGNED_BYTE, bytes.data());
    } else if (source == Source::Shorts || source == Source::Descending) {
        const std::vector<GLushort> shorts(arrays.indices.begin(), arrays.indices.end());
        glDrawElements(mode, n, GL_UNSIGNED_SHORT, shorts.data());
    } else {
        glDrawElements(mode, n, GL_UNSIGNED_INT, arrays.indices.data());
    }
    if (locked) glUnlockArraysEXT();
}

bool fits(Source source, int count) { return source != Source::Bytes || count + 5 <= 256; }

// What OpenGL 1.1 makes of `count` vertices in `mode`: the vertices of each primitive, its provoking vertex last.
std::vector<std::vector<int>> primitivesOf(GLenum mode, int n) {
    std::vector<std::vector<int>> primitives;
    auto add = [&](std::vector<int> p) { primitives.push_back(std::move(p)); };
    switch (mode) {
    case GL_POINTS:
        for (int i = 0; i < n; ++i) add({i});
        break;
    case GL_LINES:
        for (int i = 0; i + 1 < n; i += 2) add({i, i + 1});
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (int i = 0; i + 1 < n; ++i) add({i, i + 1});
        if (mode == GL_LINE_LOOP && n > 1) add({n - 1, 0});  // its colour is the first vertex's
        break;
    case GL_TRIANGLES:
        for (int i = 0; i + 2 < n; i += 3) add({i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_STRIP:
        for (int i = 0; i + 2 < n; ++i) add({i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_FAN:
        for (int i = 1; i + 1 < n; ++i) add({0, i, i + 1});
        break;
    case GL_QUADS:
        for (int i = 0; i + 3 < n; i += 4) add({i, i + 1, i + 2, i + 3});
        break;
    case GL_QUAD_STRIP:
        for (int i = 0; i + 3 < n; i += 2) add({i, i + 1, i + 3, i + 2});
        break;
    case GL_POLYGON:
        if (n >= 3) {
            std::vector<int> all(n);
            std::iota(all.begin() + 1, all.end(), 1);
            all.push_back(0);  // the first vertex gives its colour
            all.erase(all.begin());
            add(all);
        }
        break;
    }
    return primitives;
}

std::string describe(const std::vector<FeedbackRecord>& records) {
    std::ostringstream text;
    for (const FeedbackRecord& record : records) {
        text << std::hex << record.token << std::dec << ":";
        for (const FeedbackVertex& v : record.vertices) text << " " << numberOf(v);
        text << "\n";
    }
    return text.str();
}

bool sameVertex(const FeedbackVertex& a, const FeedbackVertex& e) {
    return near(positionOf(a), positionOf(e)) && near(a.color, e.color, 1e-5f) && near(a.texCoord, e.texCoord, 1e-3f);
}

// A polygon may start at any of its vertices, as long as it keeps their order.
bool sameRecord(const FeedbackRecord& a, const FeedbackRecord& e) {
    const size_t n = a.vertices.size();
    if (a.token != e.token || n != e.vertices.size()) return false;
    for (size_t start = 0; start < (a.token == GL_POLYGON_TOKEN ? n : 1); ++start) {
        bool same = true;
        for (size_t i = 0; same && i < n; ++i) same = sameVertex(a.vertices[(start + i) % n], e.vertices[i]);
        if (same) return true;
    }
    return n == 0;
}

testing::AssertionResult sameFeedback(const std::vector<FeedbackRecord>& actual,
                                      const std::vector<FeedbackRecord>& expected) {
    if (std::ranges::equal(actual, expected, sameRecord)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got\n" << describe(actual) << "instead of\n" << describe(expected);
}

// What is drawn, whatever order the pieces come in and wherever a clipped polygon's fan starts: each point and
// each line as a mark, and the signed area that polygons cover in each set of vertex colours.
struct Coverage {
    std::multiset<std::string> marks;
    std::map<std::string, double> areas;
};

std::string keyOf(const FeedbackVertex& v, bool withPosition) {
    std::ostringstream key;
    if (withPosition) key << std::lround(v.x * 16) << "," << std::lround(v.y * 16) << ",";
    // Colours that were interpolated at a clipped edge come out a little differently on each road.
    for (float c : v.color) key << std::lround(c * (withPosition ? 256 : 4096)) << ",";
    return key.str();
}

// `anyEdgeFirst`: which edge of a polygon outline starts its stipple is open, so resets count as plain lines.
Coverage coverageOf(const std::vector<FeedbackRecord>& records, bool anyEdgeFirst) {
    Coverage coverage;
    for (const FeedbackRecord& record : records) {
        std::vector<std::string> keys;
        for (const FeedbackVertex& v : record.vertices) keys.push_back(keyOf(v, record.token != GL_POLYGON_TOKEN));
        std::ranges::sort(keys);
        const GLenum token = anyEdgeFirst && record.token == GL_LINE_RESET_TOKEN ? GL_LINE_TOKEN : record.token;
        std::string joined = std::to_string(token) + ":";
        for (const std::string& key : keys) joined += key + ";";
        if (record.token != GL_POLYGON_TOKEN) {
            coverage.marks.insert(joined);
            continue;
        }
        double area = 0;
        for (size_t i = 0, n = record.vertices.size(); i < n; ++i) {
            const FeedbackVertex &a = record.vertices[i], &b = record.vertices[(i + 1) % n];
            area += (double(a.x) * b.y - double(b.x) * a.y) / 2;
        }
        coverage.areas[joined] += area;
    }
    return coverage;
}

testing::AssertionResult sameCoverage(const std::vector<FeedbackRecord>& actual,
                                      const std::vector<FeedbackRecord>& expected, bool anyEdgeFirst) {
    const Coverage a = coverageOf(actual, anyEdgeFirst), e = coverageOf(expected, anyEdgeFirst);
    bool same = a.marks == e.marks && a.areas.size() == e.areas.size();
    for (auto i = a.areas.begin(), j = e.areas.begin(); same && i != a.areas.end(); ++i, ++j) {
        same = i->first == j->first && std::abs(i->second - j->second) < 0.1 + 1e-3 * std::abs(j->second);
    }
    if (same) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure();
    for (const auto& mark : a.marks) {
        if (a.marks.count(mark) != e.marks.count(mark))
            failure << "mark " << mark << " " << a.marks.count(mark) << "\n";
    }
    for (const auto& mark : e.marks) {
        if (!a.marks.contains(mark)) failure << "missing mark " << mark << "\n";
    }
    for (const auto& [key, area] : a.areas) {
        if (!e.areas.contains(key) || std::abs(e.areas.at(key) - area) >= 0.1 + 1e-3 * std::abs(area)) {
            failure << "area " << key << " " << area << "\n";
        }
    }
    for (const auto& [key, area] : e.areas) {
        if (!a.areas.contains(key)) failure << "missing area " << key << " " << area << "\n";
    }
    return failure << "got\n" << describe(actual) << "instead of\n" << describe(expected);
}

// The states under which each primitive is compared.
struct Setting {
    const char* name;
    void (*apply)();
    bool spill;
};

void flatFill() { glShadeModel(GL_FLAT); }

// Front faces red, back faces blue: the colour tells the facing that lighting saw.
void twoSidedLighting() {
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Vec4{}.data());
    glMaterialfv(GL_FRONT, GL_EMISSION, Vec4{1, 0, 0, 1}.data());
    glMaterialfv(GL_BACK, GL_EMISSION, Vec4{0, 0, 1, 1}.data());
}

void outlinesCulled() {
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_POINT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
}

void outlinesBothSides() {
    glPolygonMode(GL_FRONT, GL_POINT);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0F0F);
}

void backCulled() {
    glShadeModel(GL_FLAT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

constexpr Setting kSettings[] = {
    {"flat", flatFill, false},
    {"flat and clipped", flatFill, true},
    {"two-sided lighting", twoSidedLighting, false},
    {"outlines, fronts culled", outlinesCulled, false},
    {"outlines and points, clipped", outlinesBothSides, true},
    {"backs culled, clipped", backCulled, true},
};

// OpenGL's rules where they are easy to check: each oneRecordEach primitive's flat colour is its provoking vertex's,
// and every vertex that the feedback names belongs to a primitive that OpenGL would draw.
void expectOpenGLsPrimitives(GLenum mode, int count, const std::vector<FeedbackRecord>& records) {
    const auto primitives = primitivesOf(mode, count);
    const bool oneRecordEach = mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP ||
                               mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN;
    if (oneRecordEach) {
        ASSERT_EQ(records.size(), primitives.size()) << describe(records);
    } else {
        EXPECT_EQ(records.empty(), primitives.empty()) << describe(records);
        // Quads and polygons may come as triangles, but in their provoking vertex's colour.
        for (const FeedbackRecord& record : records) {
            int first = count;
            for (const FeedbackVertex& v : record.vertices) first = std::min(first, numberOf(v));
            const int provoking = mode == GL_POLYGON ? 0 : mode == GL_QUADS ? first / 4 * 4 + 3 : first / 2 * 2 + 3;
            for (const FeedbackVertex& v : record.vertices) EXPECT_NEAR(v.color[0], provoking / 1024.0f, 1e-5);
        }
    }
    for (size_t r = 0; oneRecordEach && r < records.size(); ++r) {
        std::vector<int> numbers;
        for (const FeedbackVertex& v : records[r].vertices) numbers.push_back(numberOf(v));
        std::vector<int> want = primitives[r];
        const int provoking = want.back();
        std::ranges::sort(numbers);
        std::ranges::sort(want);
        EXPECT_EQ(numbers, want) << "primitive " << r;
        for (const FeedbackVertex& v : records[r].vertices) {
            EXPECT_NEAR(v.color[0], provoking / 1024.0f, 1e-5) << "primitive " << r;
        }
    }
}

class CutPrimitives : public testing::TestWithParam<int> {
protected:
    static WindowConfig prepared(bool cache) {
        setenv("__GL_VCACHE", cache ? "1" : "0", true);
        return {};
    }
    CutPrimitives() : stage(prepared(GetParam() % 2 == 0)) {}
    Stage stage;
};

TEST_P(CutPrimitives, FeedbackIsTheSameEveryWayAndAtEveryLength) {
    const Setting& setting = kSettings[GetParam() / 2];
    setting.apply();
    for (GLenum mode : kModes) {
        for (int count : kLengths) {
            const auto vertices = shapeFor(mode, count, setting.spill);
            const auto reference = feedbackOf([&] { submit(Source::Begin, mode, vertices); }, 200000);
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << count << " vertices");
            if (setting.apply == flatFill && !setting.spill) expectOpenGLsPrimitives(mode, count, reference);
            for (Source source : kSources) {
                if (!fits(source, count)) continue;
                // Elements fan a polygon before it is clipped: the same area, other vertices.
                if (setting.spill && mode == GL_POLYGON && source >= Source::Bytes) continue;
                const auto records = feedbackOf([&] { submit(source, mode, vertices); }, 200000);
                // Without the cache, glBegin hands a polygon over from its newest vertex on.
                const char* name = kSourceNames[static_cast<int>(source)];
                const bool anyEdgeFirst = GetParam() % 2 == 1 && mode >= GL_TRIANGLES;
                EXPECT_TRUE(sameCoverage(records, reference, anyEdgeFirst)) << name;
                if (GetParam() % 2 == 0 && !setting.spill) {
                    EXPECT_TRUE(sameFeedback(records, reference)) << name;
                }
            }
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Even runs have the cache on, odd ones off; each pair has a setting of its own.
INSTANTIATE_TEST_SUITE_P(, CutPrimitives, testing::Range(0, 2 * int(std::size(kSettings))),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name =
                                 std::string(info.param % 2 ? "Direct" : "Cached") + kSettings[info.param / 2].name;
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

}  // namespace
}  // namespace sarne::test

namespace sarne::test {
namespace {

struct Screen {
    Road road;
    int displayBits;
};

class CutPrimitivesOnScreen : public testing::TestWithParam<Screen> {
protected:
    CutPrimitivesOnScreen()
        : stage((selectRoad(GetParam().road), WindowConfig{.displayBits = GetParam().displayBits})) {}
    Stage stage;
};

// Flat and lit on both sides, so that the colour shows the facing; then smooth outlines with stippled edges, which a
// cut must not restart. Every way must draw the same pixels as glBegin on the same road.
TEST_P(CutPrimitivesOnScreen, EveryWayDrawsTheSamePixels) {
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Vec4{}.data());
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glMaterialfv(GL_FRONT, GL_EMISSION, Vec4{1, 0, 0, 1}.data());
    glMaterialfv(GL_BACK, GL_EMISSION, Vec4{0, 0, 1, 1}.data());
    for (int setting = 0; setting < 2; ++setting) {
        if (setting == 0) {
            glShadeModel(GL_FLAT);
            glEnable(GL_LIGHTING);
        } else {
            glShadeModel(GL_SMOOTH);
            glDisable(GL_LIGHTING);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(1, 0x3F3F);
        }
        for (GLenum mode : kModes) {
            for (int count : {3, 97, 193, 386, 1000}) {
                SCOPED_TRACE(testing::Message() << "setting " << setting << ", mode " << mode << ", " << count);
                const auto vertices = shapeFor(mode, count, true);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                submit(Source::Begin, mode, vertices);
                const Image reference = stage.read();
                // Three vertices lie outside the view but for a fan or a polygon.
                const auto drawn = [](Rgba pixel) { return colorDistance(pixel, kBlack) > 0; };
                if (count > 3) {
                    EXPECT_GT(std::ranges::count_if(reference.pixels, drawn), 0);
                }
                for (Source source :
                     {Source::ArrayElement, Source::DrawArrays, Source::Shorts, Source::Shuffled, Source::Locked}) {
                    if (mode == GL_POLYGON && source >= Source::Bytes) continue;  // fanned before clipping
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    submit(source, mode, vertices);
                    EXPECT_TRUE(picturesMatch(stage.read(), reference)) << kSourceNames[static_cast<int>(source)];
                }
            }
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(, CutPrimitivesOnScreen,
                         testing::Values(Screen{Road::Chip, 16}, Screen{Road::Chip, 32}, Screen{Road::Generic, 32},
                                         Screen{Road::Chain, 16}, Screen{Road::Integer, 16}, Screen{Road::Mmx, 16}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return roadName(info.param.road) + std::to_string(info.param.displayBits);
                         });

}  // namespace
}  // namespace sarne::test
