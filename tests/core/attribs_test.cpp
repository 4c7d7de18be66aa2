// The attribute stacks, and copying attributes from one context to another.
#include "tests/core/state_table.h"

namespace sarne::test {
namespace {

// The low twenty bits, one for each attribute group. A loop that shifts a bit up from 1 covers 0x1
// to 0x80000 and ends at 0x100000.
constexpr GLbitfield kAllGroups = 0xFFFFF;
constexpr Rgba kBlack = {0, 0, 0, 255}, kRed = {255, 0, 0, 255}, kWhite = {255, 255, 255, 255};

// With the initial matrices the rectangle fills the whole viewport, so the centre pixel of a 64 by
// 64 window shows the colour that the current state produces.
Rgba drawCenter(const GlWindow& window) {
    glRecti(-1, -1, 1, 1);
    return window.read().at(32, 32);
}

TEST(AttribStack, PopRestoresOneGroupAndItsEnables) {
    GlWindow window;
    for (GLbitfield group = 1; group <= kAllGroups; group <<= 1) {
        SCOPED_TRACE(testing::Message() << "group " << std::hex << group);
        // The outer push saves every group and the inner one only the group under test. After the
        // inner pop that group alone must be back at its initial values; the outer pop then resets
        // the rest, so each round starts from the same state.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushAttrib(group);
        changeEverything();
        glPopAttrib();
        expectInitialIn(group);
        // Draws while one group is restored and the others are still changed. An error raised here
        // stays pending until the check after the loop.
        glRecti(0, 0, 1, 1);
        glPopAttrib();
    }
    expectInitialIn(kAllGroups);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(AttribStack, SixteenLevels) {
    GlWindow window;
    for (int level = 0; level < 16; ++level) {
        // Set before the push, so the entry at each depth holds its own number and the pops below
        // can tell the entries apart: 15 first, then down to 11.
        glListBase(level);
        glPushAttrib(kAllGroups);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // An empty mask still needs a stack entry, so the seventeenth push overflows although it would
    // save nothing. The depth must stay at 16.
    glPushAttrib(0);
    EXPECT_EQ(glGetError(), GL_STACK_OVERFLOW);
    glPushClientAttrib(0);
    EXPECT_EQ(glGetError(), GL_STACK_OVERFLOW);
    EXPECT_EQ(getInteger(GL_ATTRIB_STACK_DEPTH), 16);
    for (int level = 15; level > 10; --level) {
        glPopAttrib();
        EXPECT_EQ(getInteger(GL_LIST_BASE), level);
    }
}

TEST(AttribStack, PushWithoutMemoryLeavesTheStackAloneAndNothingLeaks) {
    { GlWindow loadsTheDriver; }
    // A window has already been opened and closed, so allocations that outlive a window are part
    // of this baseline and do not count as leaks.
    const host::HeapUsage before = host::heapUsage();
    {
        GlWindow window;
        int failures = 0;
        // Raises the argument until a push succeeds. With 0, 1 and 2 the push must report
        // GL_OUT_OF_MEMORY and leave the depth at 0; with 3 it must succeed, so the loop breaks
        // with failures at 3. The bound of 10 ends the loop if no push ever succeeds.
        for (; failures < 10; ++failures) {
            host::failAllocation(failures);
            glPushAttrib(kAllGroups);
            // Cleared before the depth is queried, so a fault that the push did not use up cannot
            // hit a later call.
            host::clearFaults();
            if (getInteger(GL_ATTRIB_STACK_DEPTH) == 1) break;
            EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
        }
        EXPECT_EQ(failures, 3);
        host::failAllocation();
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
        EXPECT_EQ(getInteger(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
        // Left on the stack, like the successful server push above, so closing the window has to
        // free the entries of both stacks for the heap to match the baseline.
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    }
    EXPECT_EQ(host::heapUsage(), before);
}

TEST(AttribStack, PoppedSpotDirectionLights) {
    GlWindow window;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, FLOATS(1, 0, 0, 1));
    // The default ambient light of 0.2 would tint the unlit rectangle dark red; at zero, a
    // rectangle outside the spot cone is exactly black.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, FLOATS(0, 0, 0, 1));
    // From z = 1000 the default spot direction, down the negative z axis, points at the rectangle,
    // which lies well within the 10 degree cone. Direction (1, 0, 0) turns the cone 90 degrees
    // away.
    glLightfv(GL_LIGHT0, GL_POSITION, FLOATS(0, 0, 1000, 1));
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 10);
    glPushAttrib(GL_LIGHTING_BIT);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, FLOATS(1, 0, 0));
    // Drawing before the pop puts the sideways direction to use, so the pop has to replace a
    // direction that is already in effect.
    EXPECT_EQ(drawCenter(window), kBlack);
    glPopAttrib();
    EXPECT_EQ(drawCenter(window), kRed);
}

TEST(AttribStack, ColorGivenUnderLightingShowsOnceAPopTurnsItOff) {
    GlWindow window;
    glPushAttrib(GL_LIGHTING_BIT);
    glEnable(GL_LIGHTING);
    // The current colour is not part of GL_LIGHTING_BIT. The pop switches lighting off again but
    // leaves red in place, and the unlit rectangle must show it.
    glColor3f(1, 0, 0);
    glPopAttrib();
    EXPECT_EQ(drawCenter(window), kRed);
}

TEST(AttribStack, PoppedStateIsDrawnWith) {
    GlWindow window;
    // The initial stipple pattern is all ones, so stippling with it leaves no holes. All 4096
    // pixels are white only if the pop restores the pattern for drawing too.
    glEnable(GL_POLYGON_STIPPLE);
    glPushAttrib(kAllGroups);
    changeEverything();
    glRecti(-1, -1, 1, 1);
    glPopAttrib();
    glRecti(-1, -1, 1, 1);
    EXPECT_EQ(std::ranges::count(window.read().pixels, kWhite), 64 * 64);
}

TEST(AttribStack, TextureWhoseNameChangedTargetIsNotBoundAgain) {
    GlWindow window;
    const GLuint name = 5;
    glBindTexture(GL_TEXTURE_2D, name);
    glPushAttrib(GL_TEXTURE_BIT);
    // Deleting the bound texture sets the 2D binding to 0 while the saved entry still holds name
    // 5. The name then becomes a 1D texture, so the pop cannot bind it to 2D and the binding stays
    // 0.
    glDeleteTextures(1, &name);
    glBindTexture(GL_TEXTURE_1D, name);
    glPopAttrib();
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
}

TEST(ClientAttribStack, RestoresTheChosenGroups) {
    GlWindow window;
    // One triangle large enough to cover the whole viewport: its long edge passes through the
    // corner (1, 1).
    const GLfloat corners[] = {-1, -1, 3, -1, -1, 3};
    const GLubyte indices[] = {0, 1, 2};
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The two groups are pushed separately and come back in reverse order: the first pop restores
    // the arrays and leaves the unpack alignment at 1, the second brings both alignments back to
    // 4.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glVertexPointer(4, GL_SHORT, 0, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    glBegin(GL_POINTS);
    glEnd();

    glPopClientAttrib();
    EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, indices);
    EXPECT_EQ(window.read().at(32, 32), kWhite);
    // A new colour distinguishes the glDrawArrays result from the white triangle that
    // glDrawElements has already drawn.
    glColor3f(1, 0, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(window.read().at(32, 32), kRed);

    glPopClientAttrib();
    EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(getInteger(GL_PACK_ALIGNMENT), 4);
}

class CopyContext : public testing::Test {
protected:
    // The source member is constructed before this body runs, so its context is there to receive
    // the changes.
    CopyContext() { changeEverything(); }

    HGLRC neverCurrent() const { return wglCreateContext(source.dc); }

    // Gives a context that has been current once. It also leaves this thread with no current
    // context, so callers must bind one before making GL calls.
    HGLRC released() const {
        const HGLRC context = neverCurrent();
        bind(context);
        wglMakeCurrent(nullptr, nullptr);
        return context;
    }

    // A failed assertion returns from this helper only; the calling test carries on.
    void bind(HGLRC context) const { ASSERT_TRUE(wglMakeCurrent(source.dc, context)); }

    GlWindow source;
};

// Bits that name no group are ignored, as glPushAttrib ignores them, so 0xFFFFFFFF copies every group.
TEST_F(CopyContext, IntoReleasedAndNeverCurrentContexts) {
    // The last mask is 0xFFF00004: every bit above the groups plus GL_LINE_BIT, so only the line
    // group may change.
    for (GLbitfield mask : {kAllGroups, 0xFFFFFFFFu, GLbitfield{GL_TRANSFORM_BIT | GL_VIEWPORT_BIT | GL_FOG_BIT},
                            ~kAllGroups | GL_LINE_BIT}) {
        SCOPED_TRACE(testing::Message() << "mask " << std::hex << mask);
        // The list is evaluated from left to right, so released() first unbinds whatever the
        // previous round left current.
        for (HGLRC destination : {released(), neverCurrent()}) {
            ASSERT_TRUE(wglCopyContext(source.context, destination, mask));
            bind(destination);
            expectChangedIn(mask & kAllGroups);
            glRecti(0, 0, 1, 1);
            EXPECT_EQ(glGetError(), GL_NO_ERROR);
        }
    }
}

TEST_F(CopyContext, NeverCurrentSourceGivesDefaultsAndWhatItReceived) {
    const HGLRC relay = neverCurrent();
    ASSERT_TRUE(wglCopyContext(source.context, relay, GL_LIGHTING_BIT));
    // A second copy into the same context must add to the lighting group received before, not
    // replace it.
    ASSERT_TRUE(wglCopyContext(source.context, relay, GL_TEXTURE_BIT));
    for (HGLRC destination : {released(), neverCurrent()}) {
        ASSERT_TRUE(wglCopyContext(source.context, destination, kAllGroups));
        // Groups the relay never received overwrite the changed ones with defaults. The hint group
        // is left out of this mask, so it keeps the values copied directly from the source.
        ASSERT_TRUE(wglCopyContext(relay, destination, kAllGroups & ~GL_HINT_BIT));
        bind(destination);
        expectChangedIn(GL_LIGHTING_BIT | GL_TEXTURE_BIT | GL_HINT_BIT);
    }
}

TEST_F(CopyContext, ToAnotherPixelFormatAndWindowHeight) {
    GlWindow other({.height = 100, .x = 200, .displayBits = 32, .depth = false});
    wglMakeCurrent(nullptr, nullptr);
    ASSERT_TRUE(wglCopyContext(source.context, other.context, kAllGroups));
    ASSERT_TRUE(other.makeCurrent());
    expectChangedIn(kAllGroups);
}

TEST_F(CopyContext, BackBufferIsNotTakenOverWithoutOne) {
    GlWindow single({.x = 200, .doubleBuffer = false});
    // Its draw buffer is GL_BACK, which the single-buffered window lacks. Despite the full mask,
    // the destination must stay on GL_FRONT and still draw visibly.
    const HGLRC doubleBuffered = released();
    ASSERT_TRUE(wglCopyContext(doubleBuffered, single.context, kAllGroups));
    ASSERT_TRUE(single.makeCurrent());
    EXPECT_EQ(getInteger(GL_DRAW_BUFFER), GL_FRONT);
    EXPECT_EQ(drawCenter(single), kWhite);
}

// What the drawing thread's own calls would reach: the window's surfaces, its clip list and the system's 16-bit lock.
int drawableCalls() {
    int calls = 0;
    for (const char* name : {"Lock", "Unlock", "GetClipList", "IsClipListChanged", "IsLost", "Restore",
                             "GetSurfaceDesc", "SetHWnd", "EnterSystemLock", "LeaveSystemLock"}) {
        calls += host::callCount(name);
    }
    return calls;
}

class CopyIntoBusyContext : public testing::TestWithParam<Road> {
protected:
    static WindowConfig at(int x) { return {.width = 32, .height = 32, .x = x}; }

    // A white square over the viewport, half-way between the near and the far plane of the depth range.
    static void drawSquare() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glRecti(0, 0, 32, 32);
    }

    static GLfloat depthAt(int x, int y) {
        // Lies outside the depth range, so a read that stores nothing cannot pass for a real
        // depth.
        GLfloat depth = -1;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }

    // Where the square lands: x and y of the window from `low` (inclusive) to `high` (exclusive).
    static Image squareFrom(int lowX, int lowY, int highX, int highY) {
        Image image(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const bool inside = x >= lowX && x < highX && y >= lowY && y < highY;
                image.window(x, y) = inside ? kWhite : kBlack;
            }
        }
        return image;
    }

    CopyIntoBusyContext() {
        drawer.run([&] {
            // Created on the drawer thread, so the context is current there while the test thread
            // copies into it. The destructor resets it on the same thread.
            destination = std::make_unique<GlWindow>(GetParam(), at(200));
            destination->usePixelCoordinates();
            glEnable(GL_DEPTH_TEST);
            // Depth is written only while the depth test is enabled; GL_ALWAYS lets each fragment
            // through to store its value.
            glDepthFunc(GL_ALWAYS);
        });
    }

    ~CopyIntoBusyContext() override {
        drawer.run([&] { destination.reset(); });
    }

    host::Thread drawer;
    std::unique_ptr<GlWindow> destination;
};

// The copy only stores the groups: the destination's own thread maps them to its window when it next draws.
TEST_P(CopyIntoBusyContext, TakesEffectAtTheDestinationsNextDraw) {
    drawer.run([&] {
        drawSquare();
        EXPECT_TRUE(picturesMatch(destination->read(), squareFrom(0, 0, 32, 32)));
        EXPECT_NEAR(depthAt(16, 16), 0.5, 1e-4);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the next clear is cut by the copied scissor box
    });

    const GlWindow source(at(300));
    // The viewport spans x 8 to 24 and y 4 to 28, and the scissor box cuts x at 12. What remains
    // is x 8 to 12 and y 4 to 28, the square expected below.
    glViewport(8, 4, 16, 24);
    glScissor(0, 0, 12, 32);
    glEnable(GL_SCISSOR_TEST);
    glDepthRange(0.2, 0.6);
    const int callsBefore = drawableCalls();
    ASSERT_TRUE(wglCopyContext(source.context, destination->context, GL_VIEWPORT_BIT | GL_SCISSOR_BIT));
    EXPECT_EQ(drawableCalls(), callsBefore);

    drawer.run([&] {
        GLint viewport[4], scissor[4];
        GLdouble depthRange[2];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glGetDoublev(GL_DEPTH_RANGE, depthRange);
        EXPECT_EQ(std::to_array(viewport), (std::array<GLint, 4>{8, 4, 16, 24}));
        EXPECT_EQ(std::to_array(scissor), (std::array<GLint, 4>{0, 0, 12, 32}));
        EXPECT_NEAR(depthRange[0], 0.2, 1e-7);
        EXPECT_NEAR(depthRange[1], 0.6, 1e-7);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

        drawSquare();
        EXPECT_TRUE(picturesMatch(destination->read(), squareFrom(8, 4, 12, 28)));
        // Half-way through the copied range: 0.2 + 0.5 * (0.6 - 0.2) = 0.4. The point (20, 16) is
        // inside the viewport but outside the scissor box, so it keeps the 1.0 of the earlier,
        // uncut clear.
        EXPECT_NEAR(depthAt(10, 16), 0.4, 1e-4);
        EXPECT_NEAR(depthAt(20, 16), 1.0, 1e-4);
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    });
    // Triangles must reach the engine on Road::Chip and must not on the other road, which shows
    // that each run took the path it was meant to test.
    EXPECT_EQ(host::engine().counts().triangles > 0, GetParam() == Road::Chip);
}

INSTANTIATE_TEST_SUITE_P(CopyContext, CopyIntoBusyContext, testing::Values(Road::Chip, Road::Mmx),
                         [](const auto& info) { return roadName(info.param); });

}  // namespace
}  // namespace sarne::test
