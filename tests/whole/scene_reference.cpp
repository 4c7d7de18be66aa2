// The tolerance has two parts.
//
// Where rounding makes a decision (is a centre covered, which texel is nearest, does a test pass), either outcome is
// right. So the reference is drawn several times, with the picture, the texture and the alpha reference nudged each
// way, and a pixel may have any value between those that it takes then. The nudges do not try every combination, so
// that range is stretched by a quarter at each end.
//
// Where rounding makes a value, the pixel may stray further by an amount that depends on the state and on the number
// of layers blended there. A pixel that nothing comes near must be exact.
#include "tests/whole/scene_reference.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace sarne::test::scenes {
namespace {

constexpr float kPixelNudge = 0.1f;  // the fast path snaps vertices to a sixteenth of a pixel
constexpr int kDepthTolerance = 2;   // of 65535
constexpr int kOutliers = 2;         // pixels where several decisions meet, in a way that no nudge brings about
constexpr int kLooseOutliers = 8;    // gaps that open between lines when each lies a pixel away
constexpr int kAssemblyPiece = 15;   // the longest polygon that the primitive assembler draws whole

struct Nudge {
    int x, y, s, t, alpha;
};
// The last two move the alpha reference alone: a fragment that only just passes can blend to a value that neither its
// failing nor a neighbouring texel gives.
constexpr Nudge kNudges[] = {{1, 1, 1, 1, 1},    {-1, 1, 1, -1, -1}, {1, -1, -1, -1, 1}, {-1, -1, -1, 1, -1},
                             {1, 1, -1, -1, -1}, {-1, 1, -1, 1, 1},  {1, -1, 1, 1, -1},  {-1, -1, 1, -1, 1},
                             {0, 0, 0, 0, 1},    {0, 0, 0, 0, -1}};

constexpr int kCornerNudges = 4;  // the rest matter only with a texture or an alpha test

bool on(GLenum capability) { return glIsEnabled(capability); }
bool is(GLenum name, std::initializer_list<GLint> values) { return std::ranges::count(values, getInteger(name)); }

GLint textureParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

bool hasTwoFilters() { return textureParameter(GL_TEXTURE_MIN_FILTER) != textureParameter(GL_TEXTURE_MAG_FILTER); }

GLint imageParameter(GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

GLint environment() {
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    return mode;
}

bool allPolygonModes(std::initializer_list<GLint> wanted) {
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return std::ranges::count(wanted, modes[0]) && std::ranges::count(wanted, modes[1]);
}

bool inPerspective() {
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    return projection[15] == 0;
}

bool blendsWithStoredAlpha() {
    return on(GL_BLEND) && (is(GL_BLEND_SRC, {GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE}) ||
                            is(GL_BLEND_DST, {GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA}));
}

// Whether the chip draws the state's polygons.
bool suitsChip() {
    return !on(GL_STENCIL_TEST) && !on(GL_POLYGON_STIPPLE) && !on(GL_POLYGON_OFFSET_LINE) && !blendsWithStoredAlpha() &&
           !is(GL_DRAW_BUFFER, {GL_FRONT_AND_BACK}) && !(on(GL_TEXTURE_2D) && environment() == GL_BLEND);
}

// The engine overstates the level of detail of a diagonal line, so the chip road draws lines in software wherever the
// level matters: where the texture's two filters differ.
bool chipDrawsLines() { return suitsChip() && !(on(GL_TEXTURE_2D) && hasTwoFilters()); }

bool drawsLines(const Half& half) {
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    const bool outlines = modes[0] == GL_LINE || modes[1] == GL_LINE;
    return std::ranges::any_of(half.figures, [&](const Figure& figure) {
        return figure.mode == GL_LINES || figure.mode == GL_LINE_STRIP || figure.mode == GL_LINE_LOOP ||
               (figure.mode >= GL_TRIANGLES && outlines);
    });
}

// Whether the chip draws all that the half draws in the current state.
bool suitsChip(const Half& half) { return drawsLines(half) ? chipDrawsLines() : suitsChip(); }

bool suitsInlineCode(Road road) {
    GLint viewport[4];
    GLboolean colorMask[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    const std::pair<GLenum, GLenum> factors(getInteger(GL_BLEND_SRC), getInteger(GL_BLEND_DST));
    const bool mmxBlend = road == Road::Mmx && std::ranges::count(kCommonBlends, factors);
    constexpr GLenum kNeedSpanlets[] = {GL_TEXTURE_2D,   GL_ALPHA_TEST,     GL_STENCIL_TEST,       GL_POLYGON_STIPPLE,
                                        GL_SCISSOR_TEST, GL_COLOR_LOGIC_OP, GL_POLYGON_OFFSET_FILL};
    return std::ranges::none_of(kNeedSpanlets, on) && (!on(GL_BLEND) || mmxBlend) && viewport[2] <= kWidth &&
           !(on(GL_FOG) && is(GL_FOG_HINT, {GL_NICEST})) && is(GL_DRAW_BUFFER, {GL_BACK, GL_FRONT}) &&
           !std::ranges::count(colorMask, GL_FALSE);
}

// What feedback gives of a half's figures in 2-D: the corners of each polygon, and the number of points.
struct Fed {
    std::vector<std::vector<double>> polygons;  // x0, y0, x1, y1, ...
    int points = 0;
};

Fed feedBack(const Scene& scene, const Half& half) {
    std::vector<GLfloat> feedback(1 << 16);
    glFeedbackBuffer(std::ssize(feedback), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    drawFigures(scene, half);
    const GLint size = glRenderMode(GL_RENDER);
    Fed fed;
    for (GLint i = 0; i < size;) {
        const GLenum token = feedback[i++];
        if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 4;
        } else if (token != GL_POLYGON_TOKEN) {
            fed.points += token == GL_POINT_TOKEN;
            i += 2;  // a point, bitmap or pixel rectangle
        } else {
            const int corners = feedback[i++];
            fed.polygons.emplace_back(&feedback[i], &feedback[i + 2 * corners]);
            i += 2 * corners;
        }
    }
    return fed;
}

// Whether the half draws a triangle of more than `area` square pixels. However a polygon is cut into triangles, the
// largest of them has at least its average area. That holds only for a figure that nothing clips: the manners cut a
// long polygon into pieces of different lengths and clip each piece whole, so where a polygon is clipped, they draw
// different triangles. A figure that nothing clips keeps all its corners when they are sent as points.
bool drawsTriangleLargerThan(double area, const Scene& scene, const Half& half) {
    for (const Figure& figure : half.figures) {
        Half corners{.figures = {figure}};
        corners.figures[0].mode = GL_POINTS;
        if (feedBack(scene, corners).points != figure.count) continue;
        for (const std::vector<double>& xy : feedBack(scene, Half{.figures = {figure}}).polygons) {
            const int count = xy.size() / 2;
            double twiceArea = 0;
            for (int c = 0; c < count; ++c) {
                const int next = (c + 1) % count;
                twiceArea += xy[2 * c] * xy[2 * next + 1] - xy[2 * next] * xy[2 * c + 1];
            }
            if (count >= 3 && std::abs(twiceArea) / 2 / (count - 2) > area) return true;
        }
    }
    return false;
}

// ---- The tolerance of one layer's colour, of 255

constexpr int kAnything = 255;

int texturingTolerance(Road road, bool hasLines) {
    const int minFilter = textureParameter(GL_TEXTURE_MIN_FILTER);
    const bool mipmaps = minFilter != GL_NEAREST && minFilter != GL_LINEAR;
    const bool nearest = minFilter == GL_NEAREST && textureParameter(GL_TEXTURE_MAG_FILTER) == GL_NEAREST;
    const bool clamps =
        textureParameter(GL_TEXTURE_WRAP_S) == GL_CLAMP || textureParameter(GL_TEXTURE_WRAP_T) == GL_CLAMP;
    const bool paletted = imageParameter(GL_TEXTURE_INTERNAL_FORMAT) == GL_COLOR_INDEX8_EXT;
    if (road == Road::Chip && clamps && !nearest) return kAnything;  // the chip has no border to filter with
    if (road == Road::Chip && paletted && environment() == GL_REPLACE) return kAnything;  // it always modulates
    if (road == Road::Chip && hasLines && hasTwoFilters())
        return kAnything;                     // a software line's level grows with s and t
    if (mipmaps && clamps) return kAnything;  // the share of the border depends on the level
    return 2 + (mipmaps ? 17 : 0) + (road == Road::Chip && paletted ? 6 : 0);  // one level; a palette of 5-6-5 bits
}

int layerTolerance(Road road, bool hasLines) {
    const bool fiveBits = getInteger(GL_RED_BITS) == 5;
    int tolerance = fiveBits ? 9 : 2;     // one step
    if (on(GL_LIGHTING)) tolerance += 2;  // an entry of the specular table
    // The clipper interpolates colours in perspective and the rasterisers do not, so it matters from which corner a
    // clipped triangle is fanned out, and that depends on the manner.
    if (inPerspective()) tolerance += 3;
    if (road == Road::Generic) return tolerance;

    // The chip dithers eight-bit colours by its own arithmetic; the processor's roads share the generic one's.
    if (fiveBits && on(GL_DITHER) && road == Road::Chip) tolerance += 8;
    if (on(GL_TEXTURE_2D)) tolerance += texturingTolerance(road, hasLines);
    // The chip evaluates fog at the vertices only.
    if (road == Road::Chip && on(GL_FOG) && is(GL_FOG_HINT, {GL_NICEST}) && !is(GL_FOG_MODE, {GL_LINEAR}))
        tolerance += 8;
    return tolerance;
}

// ---- The passes

void translateBefore(GLenum mode, GLenum matrixName, float x, float y) {
    float matrix[16];
    glGetFloatv(matrixName, matrix);
    glMatrixMode(mode);
    glPushMatrix(), glLoadIdentity(), glTranslatef(x, y, 0), glMultMatrixf(matrix);
}

// Whether the fast path draws the texture, whose perspective is exact only at every sixteenth pixel.
bool stepsPerspective(const Scene& scene, Road road) {
    const bool perspective = inPerspective() || scene.attributes[kTexCoord].size == 4;
    const bool fastPath = getInteger(GL_RED_BITS) == 5 && (road != Road::Chip || !suitsChip());
    return road != Road::Generic && perspective && fastPath;
}

// Where the roads choose different filters, they are up to half a texel apart.
float texelNudge(const Scene& scene, Road road) {
    if (road == Road::Generic) return 0.02f;
    return stepsPerspective(scene, road) || hasTwoFilters() ? 0.6f : 0.1f;
}

// At 16 bits the chip compares five bits of alpha.
float alphaNudge(Road road, bool hasLines) {
    if (road == Road::Generic) return 3 / 255.0f;
    return ((road == Road::Chip ? 10 : 4) + (on(GL_TEXTURE_2D) ? texturingTolerance(road, hasLines) : 0)) / 255.0f;
}

void drawNudged(const Scene& scene, const Half& half, Nudge nudge, Road road, bool hasLines) {
    const float texels = texelNudge(scene, road);
    const float alpha = alphaNudge(road, hasLines);
    const GLenum alphaFunction = getInteger(GL_ALPHA_TEST_FUNC);
    const float alphaReference = getFloat(GL_ALPHA_TEST_REF);
    glAlphaFunc(alphaFunction, alphaReference + nudge.alpha * alpha);
    translateBefore(GL_TEXTURE, GL_TEXTURE_MATRIX, nudge.s * texels / imageParameter(GL_TEXTURE_WIDTH),
                    nudge.t * texels / imageParameter(GL_TEXTURE_HEIGHT));
    translateBefore(GL_PROJECTION, GL_PROJECTION_MATRIX, nudge.x * kPixelNudge * 2 / kWidth,
                    nudge.y * kPixelNudge * 2 / kHeight);
    // Some manners clip a polygon whole, others triangle by triangle, and without the vertex cache a long one is
    // clipped in pieces; the clipper fans what is left of a triangle out from a corner that depends on the manner.
    // Where colours, texture coordinates or depths do not lie in one plane, as after a division for perspective or
    // where colours are clamped, each way interpolates differently.
    if (nudge.x == nudge.y && allPolygonModes({GL_FILL})) {
        drawAsTriangles(scene, half, (nudge.s + 3) % 3);
    } else if (nudge.x > nudge.y && allPolygonModes({GL_FILL})) {
        drawInPieces(scene, half, kAssemblyPiece);
    } else {
        drawFigures(scene, half);
    }
    glPopMatrix(), glMatrixMode(GL_TEXTURE), glPopMatrix(), glMatrixMode(GL_MODELVIEW);
    glAlphaFunc(alphaFunction, alphaReference);
}

// Counts in the stencil buffer how often each pixel is drawn.
void countLayers(const Scene& scene, const Half& half, GLubyte (&layers)[kPixels]) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (const GLenum capability : {GL_ALPHA_TEST, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_POLYGON_STIPPLE, GL_TEXTURE_2D})
        glDisable(capability);
    glEnable(GL_STENCIL_TEST), glStencilFunc(GL_NEVER, 0, 0), glStencilOp(GL_INCR, GL_KEEP, GL_KEEP);
    glStencilMask(255), glClearStencil(0), glClear(GL_STENCIL_BUFFER_BIT);
    drawFigures(scene, half);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, layers);
    glPopAttrib();
}

int mostAround(const GLubyte (&layers)[kPixels], int pixel) {
    const int x = pixel % kWidth, y = pixel / kWidth;
    GLubyte most = 0;
    for (int row = std::max(y - 1, 0); row <= std::min(y + 1, kHeight - 1); ++row) {
        for (int column = std::max(x - 1, 0); column <= std::min(x + 1, kWidth - 1); ++column)
            most = std::max(most, layers[row * kWidth + column]);
    }
    return most;
}

// The chip joins the pixels that hold a line's ends. The edges of an outline overlap in an order that depends on the
// manner. Slivers are thinner than the nudges.
bool isLoose(const Figure& figure, Road road) {
    constexpr int kSliverVertices = 50;
    return (road == Road::Chip && figure.mode < GL_TRIANGLES) || !allPolygonModes({GL_FILL}) ||
           figure.count > kSliverVertices;
}

// Which edges clipping adds to the outline of a GL_POLYGON depends on the manner, and rounding decides whether a shared
// edge passes the depth test a second time. Without the cache a long polygon is clipped in pieces, whose fans spread
// lit colours, which lie in no plane, differently.
bool isComparable(const Figure& figure) {
    const bool cutsLitColors =
        on(GL_LIGHTING) && is(GL_SHADE_MODEL, {GL_SMOOTH}) && (on(GL_CLIP_PLANE0) || on(GL_CLIP_PLANE5));
    if (figure.mode == GL_POLYGON && figure.count > kAssemblyPiece && cutsLitColors) return false;
    const bool showsSecondPass =
        on(GL_BLEND) || on(GL_COLOR_LOGIC_OP) || on(GL_STENCIL_TEST) || is(GL_SHADE_MODEL, {GL_FLAT});
    return allPolygonModes({GL_FILL}) || (figure.mode != GL_POLYGON && !(on(GL_DEPTH_TEST) && showsSecondPass));
}

// The fast path divides for perspective only at every sixteenth pixel of a row, from the first pixel of the span, and
// steps linearly in between, also toward a group end that lies past the span. How far that strays from the exact
// coordinate depends on how fast the divisor changes: over a group whose divisors are q0 and q1 = r q0, by up to
// (sqrt(r) - 1) / (sqrt(r) + 1) of the coordinate's change. Where it may stray further than the texel nudge, the pixel
// may take any texel; with an alpha test, its fragment may also be kept or not.
constexpr int kGroupPixels = 16;

struct WindowVertex {
    double x, y, sOverW, tOverW, qOverW;
};

// The plane of one value over the window, through a triangle's corners.
struct Plane {
    double atOrigin, dx, dy;

    Plane(const WindowVertex (&v)[3], double WindowVertex::*value) {
        const double x1 = v[1].x - v[0].x, y1 = v[1].y - v[0].y, x2 = v[2].x - v[0].x, y2 = v[2].y - v[0].y;
        const double d1 = v[1].*value - v[0].*value, d2 = v[2].*value - v[0].*value;
        const double area = x1 * y2 - x2 * y1;
        dx = (d1 * y2 - d2 * y1) / area;
        dy = (x1 * d2 - x2 * d1) / area;
        atOrigin = v[0].*value - dx * v[0].x - dy * v[0].y;
    }
    double at(double x, double y) const { return atOrigin + dx * x + dy * y; }
};

// Whether a convex polygon holds the point.
bool covers(std::span<const WindowVertex> polygon, double x, double y) {
    bool left = true, right = true;
    for (size_t c = 0; c < polygon.size(); ++c) {
        const WindowVertex &a = polygon[c], &b = polygon[(c + 1) % polygon.size()];
        const double side = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        left &= side >= 0, right &= side <= 0;
    }
    return left || right;
}

// The largest distance in texels, over the groups that can hold the pixel, between the stepped and the exact
// coordinates of its triangle; infinite where a group end's divisor is not positive. A group starts on a pixel of the
// span. How a polygon is cut into triangles depends on the manner and on clipping, so the span may run either way and
// start anywhere in the polygon.
double subdivisionError(const WindowVertex (&v)[3], std::span<const WindowVertex> polygon, int x, int y, double width,
                        double height) {
    const Plane s(v, &WindowVertex::sOverW), t(v, &WindowVertex::tOverW), q(v, &WindowVertex::qOverW);
    const double row = y + 0.5;
    const auto texel = [&](int column, double& sAt, double& tAt) {
        const double divisor = q.at(column + 0.5, row);
        sAt = s.at(column + 0.5, row) / divisor * width, tAt = t.at(column + 0.5, row) / divisor * height;
        return divisor > 0;
    };
    double exactS, exactT;
    if (!texel(x, exactS, exactT)) return INFINITY;
    double most = 0;
    for (const int direction : {1, -1}) {
        for (int into = 0; into < kGroupPixels; ++into) {
            const int start = x - into * direction;
            if (!covers(polygon, start + 0.5, row)) break;
            double s0, t0, s1, t1;
            if (!texel(start, s0, t0) || !texel(start + kGroupPixels * direction, s1, t1)) return INFINITY;
            const double along = static_cast<double>(into) / kGroupPixels;
            most =
                std::max({most, std::abs(s0 + (s1 - s0) * along - exactS), std::abs(t0 + (t1 - t0) * along - exactT)});
        }
    }
    return most;
}

void markSubdividedTexels(const Scene& scene, const Half& half, Road road, Reference& reference) {
    if (!on(GL_TEXTURE_2D) || !stepsPerspective(scene, road)) return;
    constexpr int kVertexFloats = 12;  // x, y, z, w, colour, texture
    std::vector<GLfloat> feedback(1 << 16);
    glFeedbackBuffer(std::ssize(feedback), GL_4D_COLOR_TEXTURE, feedback.data());
    glRenderMode(GL_FEEDBACK);
    drawFigures(scene, half);
    const GLint size = glRenderMode(GL_RENDER);
    const double width = imageParameter(GL_TEXTURE_WIDTH), height = imageParameter(GL_TEXTURE_HEIGHT);
    const uint8_t mark = on(GL_ALPHA_TEST) ? kAnyFragment : kAnyTexel;
    const double nudge = texelNudge(scene, road);
    std::vector<WindowVertex> polygon;
    for (GLint i = 0; i < size;) {
        const GLenum token = feedback[i++];
        if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        }
        if (token != GL_POLYGON_TOKEN) {
            i += (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN ? 2 : 1) * kVertexFloats;
            continue;
        }
        polygon.clear();
        for (int corners = feedback[i++]; corners > 0; --corners, i += kVertexFloats) {
            const GLfloat* f = &feedback[i];
            polygon.push_back({f[0], f[1], f[8] / f[3], f[9] / f[3], f[11] / f[3]});
        }
        for (size_t c = 2; c < polygon.size(); ++c) {
            const WindowVertex v[3] = {polygon[0], polygon[c - 1], polygon[c]};
            if ((v[1].x - v[0].x) * (v[2].y - v[0].y) == (v[2].x - v[0].x) * (v[1].y - v[0].y)) continue;
            for (int pixel = 0; pixel < kPixels; ++pixel) {
                const int x = pixel % kWidth, y = pixel / kWidth;
                if (covers(v, x + 0.5, y + 0.5) && subdivisionError(v, polygon, x, y, width, height) > nudge)
                    reference.unsteady[pixel] = std::max(reference.unsteady[pixel], mark);
            }
        }
    }
}

// The chip takes each end of a line to the pixel that holds it, so each edge of an outline lies up to a pixel away, and
// a band of edges closer together than a pixel can all move off the same pixels. Where outlines cover a pixel and all
// its neighbours, it may show what lies beneath them.
void markOutlineBands(const Scene& scene, const Half& half, Road road, Reference& reference) {
    if (road != Road::Chip || !chipDrawsLines() || !allPolygonModes({GL_LINE})) return;
    Half outlines;
    for (const Figure& figure : half.figures)
        if (figure.mode >= GL_TRIANGLES) outlines.figures.push_back(figure);
    if (outlines.figures.empty()) return;
    GLubyte layers[kPixels];
    countLayers(scene, outlines, layers);
    const uint8_t bit = &half == &scene.halves[0] ? 1 : 2;
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            bool covered = true;
            for (int row = y - 1; row <= y + 1; ++row)
                for (int column = x - 1; column <= x + 1; ++column) covered &= layers[row * kWidth + column] > 0;
            if (covered) reference.outlineBands[y * kWidth + x] |= bit;
        }
    }
}

void survey(const Scene& scene, const Half& half, Road road, Reference& reference) {
    for (const Figure& figure : half.figures) {
        reference.onlyFilledPolygons &= figure.mode >= GL_TRIANGLES && allPolygonModes({GL_FILL});
        reference.loose |= isLoose(figure, road);
        reference.comparable &= isComparable(figure);
    }
    reference.withoutPoints &= !drawsPoints(half);
    reference.texturedOrAlphaTested |= on(GL_TEXTURE_2D) || on(GL_ALPHA_TEST);
    reference.chipLinesOverlap |= road == Road::Chip && drawsLines(half) && chipDrawsLines();
    reference.stencilTested |= on(GL_STENCIL_TEST);
    reference.suitsChip &= suitsChip(half);
    if (road == Road::Chip && suitsChip() && on(GL_POLYGON_OFFSET_FILL)) {
        constexpr int kDepthsPerUnit = 2;
        reference.vertexOffset =
            std::max(reference.vertexOffset, kDepthsPerUnit * std::abs(getInteger(GL_POLYGON_OFFSET_UNITS)));
    }
    reference.suitsInlineCode &= suitsInlineCode(road);
    markSubdividedTexels(scene, half, road, reference);
    markOutlineBands(scene, half, road, reference);
    // The MMX loop draws every blended triangle. It leaves a plain one to the integer loop unless twice its area
    // exceeds 50 pixels; 30 square pixels keeps clear of that by more than the sixteenth of a pixel that vertices snap
    // to. In the front buffer of a window that another covers, triangles are first cut to the visible rectangles,
    // into pieces of any size.
    const double smallestForMmx = on(GL_BLEND) ? 1 : 30;
    const bool onlyFilledHere = std::ranges::all_of(
        half.figures, [](const Figure& figure) { return figure.mode >= GL_TRIANGLES && allPolygonModes({GL_FILL}); });
    if (road == Road::Mmx && onlyFilledHere && suitsInlineCode(road) && is(GL_DRAW_BUFFER, {GL_BACK}) &&
        drawsTriangleLargerThan(smallestForMmx, scene, half))
        reference.needsMmxSpans = true;

    GLubyte layers[kPixels];
    countLayers(scene, half, layers);
    const int each = layerTolerance(road, !reference.onlyFilledPolygons);
    const bool blends = on(GL_BLEND);
    // A blend weighs what lies beneath by the destination's factor, and by the source's too where that is the
    // destination's colour: an error beneath may come out twice as large.
    const int weightBeneath = is(GL_BLEND_SRC, {GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR}) ? 2 : 1;
    for (int i = 0; i < kPixels; ++i) {
        uint16_t& tolerance = reference.colorTolerance[i];
        const int count = mostAround(layers, i);
        if (!blends) {
            if (count) tolerance = std::max<int>(tolerance, each);
            continue;
        }
        for (int layer = 0; layer < count; ++layer) tolerance = std::min(tolerance * weightBeneath + each, kAnything);
    }
}

// Whether the figure is drawn as lines alone.
bool isOutline(const Figure& figure) {
    return figure.mode < GL_TRIANGLES ? figure.mode != GL_POINTS : allPolygonModes({GL_LINE});
}

// The chip takes each end of a line to the pixel that holds it, so where two lines lie closer than a pixel, as the two
// drawings of an edge that polygons share do, either may end up on top. This draws the half so that of its lines,
// the first to reach a pixel stays on top there; what else it draws, it draws as usual.
void drawFirstLinesOnTop(const Scene& scene, const Half& half) {
    glPushAttrib(GL_STENCIL_BUFFER_BIT | GL_ENABLE_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST), glStencilMask(255), glClearStencil(0), glClear(GL_STENCIL_BUFFER_BIT);
    glPopAttrib();
    for (const Figure& figure : half.figures) {
        glPushAttrib(GL_STENCIL_BUFFER_BIT | GL_ENABLE_BIT);
        if (isOutline(figure)) {
            glEnable(GL_STENCIL_TEST), glStencilFunc(GL_EQUAL, 0, 255), glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            glStencilMask(255);
        }
        drawFigures(scene, Half{.figures = {figure}});
        glPopAttrib();
    }
}

// Calls draw(scene, half, reference) for each half in its state, and then finish(reference) for each scene.
void play(const GlWindow& window, const Story& story, std::span<Reference> references, auto draw, auto finish) {
    const FreshContext context(window);
    for (size_t i = 0; i < story.size(); ++i) {
        for (const Half& half : story[i].halves) {
            run(half.changes);
            if (&half == &story[i].halves[0]) clearBuffers();
            draw(story[i], half, references[i]);
            run(half.epilogue);
        }
        finish(references[i]);
    }
}

// For the chip the offset moves the vertices, so one that stops at an end of the depth range tilts its whole triangle.
int depthTolerance(const Reference& reference) {
    const bool reachesAnEnd = std::ranges::any_of(reference.frame.values[kDepth], [&](int depth) {
        return depth != 0 && std::min(depth, UINT16_MAX - depth) <= reference.vertexOffset;  // covered pixels are 0
    });
    return kDepthTolerance + (reachesAnEnd ? reference.vertexOffset : 0);
}

Range withTolerance(Range range, const Reference& reference) {
    const int depths = depthTolerance(reference);
    if (reference.loose) range.includeNeighbours();
    range.stretch();
    for (int i = 0; i < kPixels; ++i) {
        if (!reference.colorTolerance[i]) continue;
        for (const Channel channel : {kRed, kGreen, kBlue, kAlpha})
            range.widen(channel, i, reference.colorTolerance[i]);
        range.widen(kDepth, i, depths);
    }
    for (int i = 0; i < kPixels; ++i) {
        if (!reference.unsteady[i]) continue;
        for (const Channel channel : {kRed, kGreen, kBlue, kAlpha}) range.widen(channel, i, kAnything);
        if (reference.unsteady[i] == kAnyFragment) range.widen(kDepth, i, UINT16_MAX), range.widen(kStencil, i, 255);
    }
    return range;
}

// The permitted picture that is most like `actual`. On the rim a line may have moved out of sight, so anything is.
Frame nearestPermitted(Frame actual, const Range& range) {
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int i = y * kWidth + 1; i < (y + 1) * kWidth - 1; ++i) {
            for (int c = 0; c < kChannelCount; ++c)
                actual.values[c][i] = std::clamp(actual.values[c][i], range.low.values[c][i], range.high.values[c][i]);
        }
    }
    return actual;
}

}  // namespace

bool drawsPoints(const Half& half) {
    return std::ranges::count(half.figures, GLenum{GL_POINTS}, &Figure::mode) || !allPolygonModes({GL_FILL, GL_LINE});
}

void computeReferences(const GlWindow& window, const Story& story, Road road, std::span<Reference> references) {
    const auto surveyHalf = [&](const Scene& scene, const Half& half, Reference& reference) {
        survey(scene, half, road, reference);
    };
    play(window, story, references, surveyHalf, [](Reference&) {});

    std::vector<Frame> beneath(2 * references.size());  // the picture before each half, where its outlines are dense
    const auto beneathHalf = [&](const Scene& scene, const Half& half, const Reference& reference) -> Frame& {
        return beneath[2 * (&reference - references.data()) + (&half == &scene.halves[0] ? 0 : 1)];
    };
    const auto drawHalf = [&](const Scene& scene, const Half& half, Reference& reference) {
        if (std::ranges::any_of(reference.outlineBands, [](uint8_t bits) { return bits != 0; }))
            beneathHalf(scene, half, reference).read();
        drawFigures(scene, half);
    };
    play(window, story, references, drawHalf, [&](Reference& reference) {
        reference.frame.read();
        reference.range = Range(reference.frame);
        const size_t at = &reference - references.data();
        for (int h = 0; h < 2; ++h) {
            const Frame& under = beneath[2 * at + h];
            for (int i = 0; i < kPixels; ++i) {
                if (!(reference.outlineBands[i] & (1 << h))) continue;
                for (int c = 0; c < kChannelCount; ++c) {
                    reference.range.low.values[c][i] = std::min(reference.range.low.values[c][i], under.values[c][i]);
                    reference.range.high.values[c][i] = std::max(reference.range.high.values[c][i], under.values[c][i]);
                }
            }
        }
    });

    // Only the colours may differ; the scene's own stencil test would see the marks.
    const auto overlapsLines = [](const Reference& reference) {
        return reference.chipLinesOverlap && !reference.stencilTested;
    };
    if (std::ranges::any_of(references, overlapsLines)) {
        const auto drawHalf = [&](const Scene& scene, const Half& half, Reference& reference) {
            if (overlapsLines(reference) && drawsLines(half) && chipDrawsLines()) {
                drawFirstLinesOnTop(scene, half);
            } else {
                drawFigures(scene, half);
            }
        };
        play(window, story, references, drawHalf, [&](Reference& reference) {
            if (!overlapsLines(reference)) return;
            Frame frame;
            frame.read();
            for (const Channel channel : {kDepth, kStencil})
                std::ranges::copy(reference.frame.values[channel], frame.values[channel]);
            reference.range.include(frame);
        });
    }

    for (const Nudge& nudge : kNudges) {
        const auto wanted = [&](const Reference& reference) {
            return &nudge - kNudges < kCornerNudges || reference.texturedOrAlphaTested;
        };
        const auto drawNudgedHalf = [&](const Scene& scene, const Half& half, Reference& reference) {
            if (wanted(reference)) drawNudged(scene, half, nudge, road, !reference.onlyFilledPolygons);
        };
        play(window, story, references, drawNudgedHalf, [&](Reference& reference) {
            if (!wanted(reference)) return;
            Frame frame;
            frame.read();
            reference.range.include(frame);
        });
    }
}

testing::AssertionResult agrees(const Frame& actual, const Reference& reference, const std::string& name) {
    if (!reference.comparable) return testing::AssertionSuccess();
    const int outliers = reference.loose ? kLooseOutliers : kOutliers;
    const auto result = liesIn(actual, withTolerance(reference.range, reference), reference.frame, outliers, name);
    if (!result || !reference.loose) return result;

    // With a pixel's leeway a thin line could be missing altogether, unless the comparison is made both ways.
    return liesIn(nearestPermitted(actual, reference.range), withTolerance(Range(actual), reference), actual, outliers,
                  name + "-reversed");
}

}  // namespace sarne::test::scenes
