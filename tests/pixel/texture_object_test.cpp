// Texture names, bindings, parameters and completeness, in one context and between sharing ones.
#include <memory>
#include <optional>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

float texParameter(GLenum name) {
    float values[4];
    glGetTexParameterfv(GL_TEXTURE_2D, name, values);
    return values[0];
}

TEST(TextureObjects, ANameIsATextureFromItsFirstBindingToItsDeletion) {
    GlWindow window;
    GLuint names[4];
    glGenTextures(4, names);
    EXPECT_FALSE(glIsTexture(names[0]));
    for (const GLuint name : names) glBindTexture(GL_TEXTURE_2D, name);

    // The list holds the default texture and one name twice, and both extras are ignored. names[3]
    // is also the one bound, so its deletion must bring the binding back to 0.
    const GLuint doomed[] = {names[0], names[1], 0, names[3], names[3]};
    glDeleteTextures(5, doomed);
    for (const GLuint name : names) EXPECT_EQ(glIsTexture(name), name == names[2]);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_FALSE(glIsTexture(0));
}

TEST(TextureObjects, ParametersTravelWithTheObjectAndNoLookUpLocksIt) {
    GlWindow window;
    glBindTexture(GL_TEXTURE_2D, 1);
    // The float is truncated to the enum: rounded up, GL_LINEAR + 0.7 would be the next value,
    // which is no filter.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR + 0.7f);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 0.25f);
    glBindTexture(GL_TEXTURE_2D, 2);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 1);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_PRIORITY), 0.25f);

    // Texture 9 does not exist: the residence query is refused because of it, while setting
    // priorities skips it and still clamps -3 to 0 for texture 1. The last entry changes that
    // texture after the look-ups, so none of them may have left it locked.
    static const GLuint names[] = {1, 9};
    static const float priorities[] = {-3, 1};
    static GLboolean resident[2];
    expectRefusals({
        {GL_INVALID_OPERATION, [] { glBindTexture(GL_TEXTURE_1D, 1); }},
        {GL_INVALID_ENUM, [] { glBindTexture(GL_PROXY_TEXTURE_2D, 1); }},
        {GL_INVALID_VALUE, [] { glAreTexturesResident(2, names, resident); }},
        {GL_NO_ERROR, [] { glPrioritizeTextures(2, names, priorities), glIsTexture(1); }},
        {GL_INVALID_VALUE, [] { glDeleteTextures(-1, names); }},
        {GL_INVALID_ENUM, [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR); }},
        {GL_INVALID_ENUM, [] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 0); }},
        {GL_INVALID_ENUM, [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_LINEAR); }},
        {GL_INVALID_ENUM, [] { glTexEnvi(GL_TEXTURE_ENV + 1, GL_TEXTURE_ENV_MODE, GL_DECAL); }},
        {GL_INVALID_ENUM, [] { glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP); }},
        {GL_NO_ERROR, [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP); }},
    });
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_1D), 0);
    EXPECT_EQ(texParameter(GL_TEXTURE_PRIORITY), 0);
}

TEST(TextureObjects, AnEyePlaneIsStoredInEyeCoordinates) {
    GlWindow window;
    glTranslatef(3, 0, 0);
    glScalef(2, 1, 1);
    const GLint plane[] = {4, 1, 0, 0};
    // The plane is multiplied by the inverse of the modelview matrix in force at this call. With
    // x' = 2x + 3, the plane 4x + y becomes 4(x' - 3) / 2 + y = 2x' + y - 6.
    glTexGeniv(GL_T, GL_EYE_PLANE, plane);
    std::vector<float> stored(4);
    glGetTexGenfv(GL_T, GL_EYE_PLANE, stored.data());
    EXPECT_EQ(stored, (std::vector<float>{2, 1, 0, -6}));
}

TEST(TextureObjects, OnlyACompleteTextureIsDrawnWith) {
    GlWindow window(trueColor());
    window.usePixelCoordinates();
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &kBlue);
    glEnable(GL_TEXTURE_1D);  // never a fallback
    glEnable(GL_TEXTURE_2D);

    const struct {
        const char* what;
        bool complete;
        void (*change)();
    } cases[] = {
        {"the whole chain", true, [] {}},
        {"an empty level", false, [] { solidLevel(2, 0, 0, kGreen); }},
        {"a level of another size", false, [] { solidLevel(1, 4, 2, kGreen); }},
        {"a level of another format", false, [] { solidLevel(3, 1, 1, kGreen, GL_RGB8); }},
        {"a bad level that the filter ignores", true,
         [] { solidLevel(1, 1, 1, kRed), useFilters(GL_LINEAR, GL_LINEAR); }},
        {"nothing but a border", false,
         [] {
             // Two texels less a border of 1 on each side leave an interior of 0 x 0.
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 1, GL_RGB, GL_BYTE, nullptr);
             useFilters(GL_LINEAR, GL_LINEAR);
         }},
        {"GL_ADD", false, [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD); }},
    };
    GLuint name = 0;
    for (const auto& [what, complete, change] : cases) {
        // A new name gives each case default parameters and its own levels, 8 x 2, 4 x 1, 2 x 1
        // and 1 x 1. The environment belongs to the context and not to the name, so a case placed
        // after GL_ADD would inherit it.
        glBindTexture(GL_TEXTURE_2D, ++name);
        for (int level = 0; level < 4; ++level) solidLevel(level, 8 >> level, level ? 1 : 2, kGreen);
        change();
        GLboolean resident;
        // Residence is asked for before the draw, so completeness must be worked out for the query
        // itself, and once more afterwards, when drawing must not have changed the answer.
        EXPECT_EQ(glAreTexturesResident(1, &name, &resident), complete) << what;
        EXPECT_EQ(texParameter(GL_TEXTURE_RESIDENT), complete) << what;
        EXPECT_EQ(texturedFragment(0.5f, 0.5f), complete ? kGreen : kWhite) << what;
        EXPECT_EQ(texParameter(GL_TEXTURE_RESIDENT), complete) << what << ", once drawn with";
    }
}

TEST(TextureObjects, SharedTexturesOutliveTheirMakerAndNothingLeaks) {
    { GlWindow first; }  // the process's own records
    const host::HeapUsage before = host::heapUsage();
    const size_t surfaces = host::liveSurfaces().size();
    {
        auto maker = std::make_unique<GlWindow>();
        GlWindow heir({.x = 200});
        ASSERT_TRUE(wglShareLists(maker->context, heir.context));
        // Creating heir left its context current, so maker has to be made current again before the
        // texture is built.
        maker->makeCurrent();
        glBindTexture(GL_TEXTURE_2D, 7);
        solidLevel(0, 1, 1, kRed);
        glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 1, GL_RGB, GL_UNSIGNED_BYTE, &kRed);
        glEnable(GL_TEXTURE_2D);
        texturedSquare(1);

        // Both have it bound, and either may change it.
        heir.makeCurrent();
        glBindTexture(GL_TEXTURE_2D, 7);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        solidLevel(0, 1, 1, kBlue);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
        // The last write wins: green has to replace both the blue level and the texel copied from
        // the window.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &kGreen);
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

        // maker goes while heir still has the texture bound, so the object must live as long as
        // its last user.
        maker.reset();
        heir.usePixelCoordinates();
        useFilters(GL_NEAREST, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DITHER);
        texturedSquare(4);
        EXPECT_EQ(readPixel(1, 1), kGreen);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
    EXPECT_EQ(host::heapUsage(), before);
    EXPECT_EQ(host::liveSurfaces().size(), surfaces);
}

// The priority is the object's, like its other parameters: contexts that share it and have it bound answer what the
// last of them set, by glPrioritizeTextures, glTexParameter or glPopAttrib, and binding another texture loses none of
// it.
TEST(TextureObjects, APriorityIsTheSameInEveryContextThatHasTheTextureBound) {
    GlWindow mine;
    host::Thread other;
    std::optional<GlWindow> theirs;
    // Each thread has its own current context, so with a second thread both stay current with
    // texture 1 bound. The window is made there and, at the end, destroyed there, since a Win32
    // window must be destroyed by the thread that created it.
    other.run([&] {
        theirs.emplace(WindowConfig{.x = 200});
        ASSERT_TRUE(wglShareLists(mine.context, theirs->context));
        glBindTexture(GL_TEXTURE_2D, 1);
    });
    glBindTexture(GL_TEXTURE_2D, 1);
    const auto inBoth = [&](float expected, const char* after) {
        EXPECT_EQ(texParameter(GL_TEXTURE_PRIORITY), expected) << "mine, after " << after;
        other.run([&] { EXPECT_EQ(texParameter(GL_TEXTURE_PRIORITY), expected) << "theirs, after " << after; });
    };

    other.run([] {
        const GLuint name = 1;
        const float priority = 0.5f;
        glPrioritizeTextures(1, &name, &priority);
    });
    inBoth(0.5f, "their glPrioritizeTextures");
    // If a context kept its own copy of the priority, unbinding could write a stale value back
    // over 0.5.
    glBindTexture(GL_TEXTURE_2D, 2);
    glBindTexture(GL_TEXTURE_2D, 1);
    inBoth(0.5f, "my binding of another texture and back");

    // The push saves 0.5 before the other thread sets 0.25; the pop writes 0.5 to the shared
    // object, so the other context sees it as well.
    glPushAttrib(GL_TEXTURE_BIT);
    other.run([] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 0.25f); });
    inBoth(0.25f, "their glTexParameter");
    glPopAttrib();
    inBoth(0.5f, "my glPopAttrib");
    other.run([] {
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_2D, 1);
    });
    inBoth(0.5f, "their binding of the default texture and back");
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    other.run([&] {
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
        theirs.reset();
    });
}

TEST(TextureObjects, ABindingWithoutMemoryKeepsTheOldOne) {
    GlWindow window;
    glBindTexture(GL_TEXTURE_2D, 1);
    // Each round moves the fault one allocation further, until the binding works. After a failure
    // texture 1 must still be bound, which is what keeps the loop going; the limit of 20 stops it
    // if binding never succeeds.
    for (int skip = 0; getInteger(GL_TEXTURE_BINDING_2D) == 1; ++skip) {
        ASSERT_LT(skip, 20);
        host::failAllocation(skip);
        glBindTexture(GL_TEXTURE_2D, 500);
        host::clearFaults();
        EXPECT_EQ(glGetError(), glIsTexture(500) ? GL_NO_ERROR : GL_OUT_OF_MEMORY);
    }
    // Fewer than three failures would mean that the faults missed most of the steps a binding
    // takes.
    EXPECT_GE(host::failureCount(), 3);
}

}  // namespace
}  // namespace sarne::test
