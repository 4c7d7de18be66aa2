// The matrix arithmetic, and each x87 and 3DNow! routine against plain formulas or against its twin.
#include <cmath>
#include <random>

#include "context.h"
#include "geometry/clip_codes.h"
#include "geometry/lighting.h"
#include "geometry/matrix_math.h"
#include "geometry/matrix_state.h"
#include "geometry/transforms.h"
#include "tests/geometry/stage.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// Runs the geometry kernels directly on matrices and vertices and compares them with slow
// reference arithmetic, or with another routine for the same job. The Kernels fixture supplies the
// context, random numbers and a modelview of a chosen type; GL calls set up the state, and the
// tests then read or call into the context. Routines that may use MMX registers are followed by a
// check that the x87 stack is empty, since later float code depends on that.
Vec4 toVec4(const auto& v) { return {v[0], v[1], v[2], v[3]}; }

// An MMX instruction tags every x87 register as full, and only femms or emms empties them again.
bool x87IsEmpty() {
    // The 32-bit protected-mode environment is 28 bytes, with the tag word at byte 8, hence
    // element 4. Two bits per register, both set for an empty one, make 0xFFFF when all eight are
    // empty. fnstenv also masks the exceptions, so fldenv puts the old environment back.
    uint16_t environment[14];
    asm volatile("fnstenv %0; fldenv %0" : "=m"(environment));
    return environment[4] == 0xFFFF;
}

Vec4 product(const GlMatrix& matrix, const GlCoord& p) {
    Vec4 result{};
    // Elements are stored by column: i % 4 is the row and i / 4 the column, so m[12] * w goes into
    // x.
    for (int i = 0; i < 16; ++i) result[i % 4] += matrix.m[i] * p[i / 4];
    return result;
}

class Kernels : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ctx->cpuFeatures & kCpu3dNow); }
    float any() { return std::uniform_real_distribution(-2.0f, 2.0f)(random); }
    GlMatrixStackEntry& modelview() { return *ctx->matrixStacks.modelviewTop; }

    // Makes the modelview a matrix of that type, with no further zeros.
    void makeModelview(MatrixType type) {
        glLoadIdentity();
        glTranslatef(any(), any(), any());
        // The types run from general up to the most restricted, so each <= adds a rotation for
        // that type and for the more general ones. The rotation after glFrustum spreads its bottom
        // row of 0, 0, -1, 0 over x, y and z.
        if (type <= kMatrixAffineXY) glRotatef(25, 0, 0, 1);
        if (type <= kMatrixAffine) glRotatef(40, 1, 2, 3);
        if (type == kMatrixGeneral) glFrustum(-1, 2, -1, 3, 1, 5), glRotatef(30, 3, 1, 2);
        glScalef(2, 3, 0.5f);
        // A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_EQ(modelview().matrix.type, type);
    }

    static constexpr MatrixType kTypes[] = {kMatrixGeneral, kMatrixAffine, kMatrixAffineXY, kMatrixScaleTranslate};
    // Members are initialised in this order, so the Stage is built before currentContext() is
    // read.
    Stage stage;
    GlContext* ctx = currentContext();
    std::mt19937 random = seededEngine(7);
};

TEST_F(Kernels, MatrixTypesFollowTheOperations) {
    const GlMatrix& composite = modelview().composite;
    EXPECT_EQ(composite.type, kMatrixWindowOrtho);
    EXPECT_EQ(composite.windowWidth, 100);
    glOrtho(0, 100, 0, 100, -1, 1);
    EXPECT_EQ(modelview().matrix.type, kMatrixWindowOrtho);
    // Two window projections multiplied together no longer make one, so the composite falls back
    // to the more general type.
    EXPECT_EQ(composite.type, kMatrixScaleTranslate);

    glLoadIdentity();
    // Depths 0.5 and 1 give z a scale of -4 and an offset of -3, where -1 and 1 gave -1 and 0.
    glOrtho(0, 100, 0, 100, 0.5, 1);
    EXPECT_EQ(modelview().matrix.type, kMatrixScaleTranslate);
    // The axis is slightly off z, which is enough to rule out kMatrixAffineXY.
    glRotatef(90, 0, 0.0001f, 1);
    EXPECT_EQ(composite.type, kMatrixAffine);
    // A loaded matrix counts as general whatever its values, as the type comes from the operations
    // and not from the elements.
    glLoadMatrixf(ctx->matrixStacks.textureTop->matrix.m);  // the identity's values
    EXPECT_EQ(modelview().matrix.type, kMatrixGeneral);
}

TEST_F(Kernels, TransformsEqualTheFullProduct) {
    for (MatrixType type : kTypes) {
        makeModelview(type);
        for (uint32_t features : {0u, uint32_t{kCpu3dNow}}) {
            ctx->cpuFeatures = features;
            // The procs are chosen for a copy, which leaves the stack entry as it was.
            GlMatrix matrix = modelview().matrix;
            __glChooseMatrixXforms(ctx, &matrix);
            const std::pair<int, GlCoord> points[] = {{2, {any(), any(), 0, 1}},
                                                      {3, {any(), any(), any(), 1}},
                                                      {4, {any(), any(), any(), 1}},
                                                      {4, {any(), any(), any(), any()}}};
            for (auto [size, point] : points) {
                // Taken before the call, because the transform writes its result over point.
                const Vec4 expected = product(matrix, point);
                matrix.xform(size)(&point, &point, &matrix);
                EXPECT_TRUE(x87IsEmpty());
                EXPECT_TRUE(near(toVec4(point), expected, 1e-5f))
                    << "type " << type << ", size " << size << ", " << features;
            }
        }
    }
}

TEST_F(Kernels, InverseIsStoredTransposedAndSurvivesASingularMatrix) {
    for (MatrixType type : kTypes) {
        makeModelview(type);
        const GlCoord point = {any(), any(), any(), any()};
        GlCoord there, back;
        modelview().matrix.xform4(&there, &point, &modelview().matrix);
        // Going there and back gives the starting point only if the inverse is right and is read
        // as a transposed matrix.
        __glXformTransposed4(&back, &there, &modelviewInverse(ctx));
        EXPECT_TRUE(near(toVec4(back), toVec4(point), 1e-5f)) << type;

        const GlMatrix before = modelviewInverse(ctx);
        // A y scale of 0 leaves nothing to invert, and the last good inverse is expected to stay,
        // element for element. The next makeModelview starts from the identity again.
        glScalef(1, 0, 1);
        EXPECT_TRUE(std::ranges::equal(modelviewInverse(ctx).m, before.m)) << type;
    }
}

TEST_F(Kernels, NormalisingIsAnEstimateExceptForUnitVectors) {
    const auto normalized = [](Vec4 v) { return __glNormalizeVector3(v.data(), v.data()), v; };
    // The exact factor for length 5 is 0.2; the routine's estimate is about 7e-7 lower. The unit
    // vector below must come back exactly, and zero or NaN input must give zeros.
    EXPECT_NEAR(normalized({3, 4, 0})[1] / 4, 0.1999993, 1e-7);
    EXPECT_EQ(normalized({0, -1, 0}), (Vec4{0, -1, 0}));
    EXPECT_EQ(normalized({0, 0, 0}), Vec4{});
    EXPECT_EQ(normalized({NAN, 1, 0}), Vec4{});
}

TEST_F(Kernels, CompositesStayRightWhenProjectionSerialsWrap) {
    // The pushed entry's serial is the one that the projection would get again after the wrap.
    glTranslatef(5, 0, 0);
    // Set before the push, so that the entry restored by glPopMatrix carries it.
    modelview().projectionSerial = 1;
    glPushMatrix();
    ctx->matrixStacks.nextProjectionSerial = UINT32_MAX;
    glMatrixMode(GL_PROJECTION);
    glScalef(2, 2, 1);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // The translation makes x 15 and the projection doubles both axes, giving 30 and 40. A stale
    // composite, without the new projection, would give 15 and 20.
    EXPECT_TRUE(near(positionOf(pointAt({10, 20, 0, 1})), {30, 40, 0.5f, 1}));
}

TEST_F(Kernels, ClipCodesAndWindowCoordinates) {
    // A code is set where a coordinate lies beyond w or below -w, and equality is inside. With w =
    // -1, x = 0 is both above -1 and below 1, so both sides are set, while x = 5 is only to the
    // right. A w of 0 or 1e-42, whose reciprocal no float can hold, gives all the codes to a point
    // that would otherwise get none.
    const std::pair<GlCoord, uint32_t> kCases[] = {
        {{1, -1, 1, 1}, 0},
        {{0.75f, -1.5f, 2.25f, 3}, 0},
        {{2, 0, 0, 1}, VERTEX_CLIP_RIGHT},
        {{-3, 3, -3, 2}, VERTEX_CLIP_LEFT | VERTEX_CLIP_TOP | VERTEX_CLIP_NEAR},
        {{0, -3, 3, 2}, VERTEX_CLIP_BOTTOM | VERTEX_CLIP_FAR},
        {{1, 0, 0, 0}, VERTEX_CLIP_RIGHT},
        {{0, 0, 0, -1}, kVertexFrustumCodes},
        {{5, 0, 0, -1}, kVertexFrustumCodes & ~VERTEX_CLIP_LEFT},
        {{0, 0, 0, 0}, kVertexFrustumCodes},
        {{0, 0, 0, 1e-42f}, kVertexFrustumCodes},
    };
    glViewport(3, 5, 60, 20);
    glDepthRange(0.25, 1);
    const GlViewportState& viewport = ctx->state.viewport;
    for (auto clipProject : {__glClipProjectVertex, __glClipProjectVertex3DNow, __glClipProjectUser4}) {
        for (const auto& [clip, codes] : kCases) {
            GlVertex v{.clip = clip};
            EXPECT_EQ(clipProject(ctx, &v), codes) << testing::PrintToString(toVec4(clip));
            EXPECT_TRUE(x87IsEmpty());
            EXPECT_TRUE(v.flags & VERTEX_PROJECTED);
            // Window coordinates and invW are compared only for vertices with no clip code, though
            // VERTEX_PROJECTED is expected on all of them.
            if (codes) continue;
            const Vec4 expected = {clip.x / clip.w * viewport.xScale + viewport.xCenter,
                                   clip.y / clip.w * viewport.yScale + viewport.yCenter, 0, 0};
            EXPECT_TRUE(near({v.window.x, v.window.y, 0, 0}, expected));
            EXPECT_FLOAT_EQ(v.window.z, clip.z / clip.w * viewport.zScale + viewport.zCenter);
            EXPECT_FLOAT_EQ(v.invW, 1 / clip.w);
        }
    }
}

// Each routine works out n . h in its own way, so where that lies within rounding of the middle between two cells of
// the specular power table, or of its threshold, two routines may take neighbouring cells.
Vec4 specularTableLeeway(const GlContext* ctx, int face, const GlVector3& normal) {
    constexpr double kRounding = 1e-3;  // of a cell
    const GlMaterialTerms& terms = face == kFaceFront ? ctx->lighting.frontTerms : ctx->lighting.backTerms;
    // Below the table the power is 0 and past its end 1, so the neighbours of the first and last
    // cells have values too.
    const auto power = [&](int cell) -> double {
        return cell < 0 ? 0 : cell < kShininessTableSize ? terms.specularTableValues[cell] : 1;
    };
    Vec4 leeway{};
    for (const GlLightSource* light = ctx->lighting.list; light; light = light->next) {
        const GlCoord& h = light->eyeHalfVector;
        // The back face is lit with the normal reversed, hence the sign.
        const double cosine = (face == kFaceFront ? 1 : -1) * (normal.x * h.x + normal.y * h.y + normal.z * h.z);
        const double cells = (cosine - terms.specularThreshold) * terms.specularScale;
        const bool nearThreshold = std::abs(cells) < kRounding;
        // Cells are chosen by rounding, so only a fraction near 0.5 is doubtful: 7.4996 counts,
        // 7.3 does not. Just below the threshold cells is negative but still counts, as a routine
        // may take cell 0 or no highlight.
        if (!nearThreshold && (cells < 0 || std::abs(cells - std::floor(cells) - 0.5) > kRounding)) continue;
        const int cell = std::lround(cells);
        // The larger step to either side covers both outcomes: 7.4996 rounds to 7 and 7.5004 to 8,
        // and both include the step between 7 and 8.
        const double step = std::max(std::abs(power(cell + 1) - power(cell)), std::abs(power(cell) - power(cell - 1)));
        // Alpha gets no leeway, as only the three colour components are widened.
        for (int c = 0; c < 3; ++c) leeway[c] += std::abs(light->products[face].specular[c]) * step;
    }
    return leeway;
}

TEST_F(Kernels, AllRgbaLightingRoutinesAgreeOnDirectionalLights) {
    const auto anyColor = [this] {
        return Vec4{any() / 4 + 0.4f, any() / 4 + 0.4f, any() / 4 + 0.4f, any() / 4 + 0.5f};
    };
    glEnable(GL_LIGHTING);
    for (GLenum term : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR}) {
        for (GLenum face : {GL_FRONT, GL_BACK}) glMaterialfv(face, term, anyColor().data());
        for (GLenum light : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT6}) {
            glEnable(light);
            glLightfv(light, term, anyColor().data());
            // A w of 0 makes the light directional, the case in which the infinite and local
            // routines can be compared.
            glLightfv(light, GL_POSITION, Vec4{any(), any(), any(), 0}.data());
        }
    }
    glMaterialf(GL_FRONT, GL_SHININESS, 3);
    glMaterialf(GL_BACK, GL_SHININESS, 8);
    // The routines and specularTableLeeway read ctx->lighting directly, so it must be up to date
    // before the loop.
    pointAt({1, 1, 0, 1});  // validates

    for (int i = 0; i < 200; ++i) {
        const int face = i % 2;
        // These normals are not of unit length, so n . h can also run past the end of the table.
        const GlVertex given = {.normal = {any() / 2, any() / 2, any() / 2}, .eye = {any(), any(), any(), 1}};
        GlVertex expected = given;
        __glLightRgbaInfinite(ctx, face, &expected);
        for (GlLightProc light : {__glLightRgbaInfinite3DNow, __glLightRgbaLocal, __glLightRgbaLocalX87}) {
            // Each routine starts from a fresh copy, so nothing written by the one before can hide
            // a missing result.
            GlVertex v = given;
            light(ctx, face, &v);
            EXPECT_TRUE(x87IsEmpty());
            const Vec4 leeway = specularTableLeeway(ctx, face, given.normal);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(v.faceColor(face)[c], expected.faceColor(face)[c], 1e-3f + leeway[c]) << i << ", " << c;
        }
    }
}

}  // namespace
}  // namespace sarne::test
