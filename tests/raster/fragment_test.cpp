// The alpha, stencil and depth tests, for spans, lines and points alike.
#include "tests/raster/canvas.h"

namespace sarne::test {
namespace {

// Truth table for the eight comparison functions, with the incoming value on the left. It relies
// on GL_NEVER to GL_ALWAYS being consecutive, so func - GL_NEVER is the index. The tests below
// loop over the functions in the same way: row / 3 picks the function and row % 3 an incoming
// value below, at or above the stored one. They draw one primitive per row, read the buffers back
// and take from here whether the row had to pass.
bool compares(GLenum func, int incoming, int stored) {
    const bool less = incoming < stored, equal = incoming == stored;
    const bool greater = incoming > stored;
    return std::array{false, less, equal, less || equal, greater, !equal, !less, true}[func - GL_NEVER];
}

// Every test runs a second time with the first columns outside the scissor box, which brings in the masked stages.
class FragmentTests : public testing::TestWithParam<std::tuple<Primitive, bool>> {
protected:
    static constexpr int kWidth = 40;  // more than one mask word

    void coverRow(int row, double z = 0.5) const {
        // The box starts at column 2, so columns 0 and 1 of the primitive are cut off while the
        // rest is drawn.
        if (masked) scissorRows(canvas, 2, 0, 64, 32);
        cover(primitive, 0, row, kWidth, 1, z);
        glDisable(GL_SCISSOR_TEST);
    }

    // The value that all of a row's drawn pixels share, or -1.
    int valueOf(const Grid<int>& grid, int row) const {
        // Starts at column 2 in both modes, so one set of expected values serves with and without
        // the scissor box.
        for (int x = 2; x < kWidth; ++x) {
            if (grid.at(x, row) != grid.at(2, row)) return -1;
        }
        // Column 1 is scissored away and column 40 lies just past the primitive, so both must
        // still hold the background. If the scissored column was written, the result is -1, which
        // no expected value matches.
        return !masked || grid.at(1, row) == grid.at(kWidth, row) ? grid.at(2, row) : -1;
    }

    Grid<int> reds() const {
        const Grid<Levels> colors = canvas.colors();
        Grid<int> grid{colors.width, colors.height, {}};
        for (const Levels& color : colors.values) grid.values.push_back(color[0]);
        return grid;
    }

    const Primitive primitive = std::get<0>(GetParam());
    const bool masked = std::get<1>(GetParam());
    const Canvas canvas{{.width = 64, .height = 32, .displayBits = 32}};
};

TEST_P(FragmentTests, EveryDepthFunctionWithAndWithoutWriting) {
    // The depths 0.25, 0.5 and 0.75 in 16 bits, rounded down: 0.75 * 65535 = 49151.25 gives 49151.
    // The clear depth of 0.5 likewise becomes 32767.
    constexpr int kDepths[] = {16383, 32767, 49151};
    glClearDepth(0.5);
    glEnable(GL_DEPTH_TEST);
    for (const bool write : {true, false}) {
        // glClear obeys the depth mask, so writing must be on again before the clear.
        glDepthMask(true);
        clearAll();
        glDepthMask(write);
        // GL_NEVER comes first, and what follows must show again.
        for (int row = 0; row < 24; ++row) {
            glDepthFunc(GL_NEVER + row / 3);
            coverRow(row, (1 + row % 3) / 4.0);
        }
        const Grid<int> red = reds(), depth = canvas.depths();
        for (int row = 0; row < 24; ++row) {
            const bool passes = compares(GL_NEVER + row / 3, kDepths[row % 3], 32767);
            EXPECT_EQ(valueOf(red, row), passes ? 255 : 0) << row;
            EXPECT_EQ(valueOf(depth, row), passes && write ? kDepths[row % 3] : 32767) << row;
        }
    }
}

TEST_P(FragmentTests, EveryStencilFunctionComparesUnderTheValueMask) {
    glClearStencil(0x35);
    clearAll();
    glEnable(GL_STENCIL_TEST);
    // With the depth test off, only the first and last operations can occur: a failing row ends at
    // 0, a passing one at its reference value.
    glStencilOp(GL_ZERO, GL_INVERT, GL_REPLACE);
    for (int row = 0; row < 24; ++row) {
        glStencilFunc(GL_NEVER + row / 3, 0xA4 + row % 3, 0x0F);
        coverRow(row);
    }
    const Grid<int> red = reds(), stencil = canvas.stencils();
    for (int row = 0; row < 24; ++row) {
        // The mask 0x0F reduces 0xA4 to 4 and the stored 0x35 to 5. It affects the comparison
        // only, so GL_REPLACE still stores the whole 0xA4.
        const bool passes = compares(GL_NEVER + row / 3, 4 + row % 3, 5);
        EXPECT_EQ(valueOf(red, row), passes ? 255 : 0) << row;
        EXPECT_EQ(valueOf(stencil, row), passes ? 0xA4 + row % 3 : 0) << row;
    }
}

TEST_P(FragmentTests, EachOutcomeTakesItsStencilOperation) {
    // Only bits in writeMask change: 0x35 inverted is 0xCA, and under 0x0F only its low digit
    // arrives, giving 0x3A. GL_INCR stays at 0xFF and GL_DECR at 0 instead of wrapping.
    const struct {
        int before;
        GLenum op;
        int writeMask, after;
    } cases[] = {{0x35, GL_INVERT, 0x0F, 0x3A}, {0x35, GL_INCR, 0xFF, 0x36}, {0xFF, GL_INCR, 0xFF, 0xFF},
                 {0x35, GL_DECR, 0xFF, 0x34},   {0x00, GL_DECR, 0xFF, 0x00}, {0x35, GL_REPLACE, 0xF0, 0xC5}};
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    for (const auto& c : cases) {
        // Clearing the stencil buffer obeys the write mask too, and the previous case may have
        // left a partial one.
        glStencilMask(0xFF);
        glClearStencil(c.before);
        clearAll();
        glStencilMask(c.writeMask);
        // Rows by outcome (stencil fails, depth fails, both pass) and by which of the three gets the operation.
        for (int row = 0; row < 9; ++row) {
            const int outcome = row / 3, slot = row % 3;
            glStencilFunc(outcome == 0 ? GL_NEVER : GL_ALWAYS, 0xC3, 0xFF);
            glDepthFunc(outcome == 1 ? GL_NEVER : GL_LESS);
            glStencilOp(slot == 0 ? c.op : GL_KEEP, slot == 1 ? c.op : GL_KEEP, slot == 2 ? c.op : GL_KEEP);
            coverRow(row);
        }
        const Grid<int> stencil = canvas.stencils();
        for (int row = 0; row < 9; ++row) {
            // The value changes only where the operation sits in the slot of the row's own
            // outcome, which is rows 0, 4 and 8.
            EXPECT_EQ(valueOf(stencil, row), row / 3 == row % 3 ? c.after : c.before) << &c - cases << " " << row;
        }
    }
}

TEST_P(FragmentTests, AFragmentThatFailsTheAlphaTestLeavesDepthAndStencilAlone) {
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    // Whichever way the later tests go, a fragment that reaches the stencil stage leaves a 1.
    glStencilOp(GL_INCR, GL_INCR, GL_INCR);
    for (int row = 0; row < 24; ++row) {
        glAlphaFunc(GL_NEVER + row / 3, 0.5f);
        canvas.setLevels(255, 0, 0, 126.25 + row % 3);
        coverRow(row);
    }
    const Grid<int> red = reds(), depth = canvas.depths(), stencil = canvas.stencils();
    for (int row = 0; row < 24; ++row) {
        // Alpha and reference are compared as whole levels: 0.5 becomes 127, and 127.25 counts as
        // equal to it.
        const bool passes = compares(GL_NEVER + row / 3, 126 + row % 3, 127);
        EXPECT_EQ(valueOf(red, row), passes ? 255 : 0) << row;
        EXPECT_EQ(valueOf(depth, row), passes ? 32767 : 65535) << row;
        EXPECT_EQ(valueOf(stencil, row), passes) << row;
    }
}

TEST_P(FragmentTests, WithoutADrawBufferOnlyDepthAndStencilChange) {
    glDrawBuffer(GL_NONE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    coverRow(3);
    EXPECT_EQ(valueOf(canvas.depths(), 3), 32767);
    EXPECT_EQ(valueOf(canvas.stencils(), 3), 1);
    EXPECT_EQ(canvas.drawn(), PixelSet{});
    EXPECT_EQ(canvas.shownPixel(10, 3), 0u);
}

INSTANTIATE_TEST_SUITE_P(Each, FragmentTests, testing::Combine(testing::ValuesIn(kPrimitives), testing::Bool()));

// Depths one 16-bit level apart, or with more bits one 22-bit level apart, are told apart up to the last pixel.
class DepthBits : public testing::TestWithParam<int> {};

TEST_P(DepthBits, ElementsOfEverySizeResolveAndDoNotOverlap) {
    // Has to precede the canvas, whose context gets its depth buffer on creation.
    setenv("GLFORCEZBITS", std::to_string(GetParam()).c_str(), true);
    const Canvas canvas;
    const double level = GetParam() <= 16 ? 0x1p-15 : 0x1p-21;
    glEnable(GL_DEPTH_TEST);
    for (const Primitive primitive : kPrimitives) {
        clearAll();
        glColor3f(0, 0, 0);
        cover(primitive, 0, 28, 16, 4, 0.75);
        cover(primitive, 16, 28, 15, 4, 0.75 + 2 * level);
        glColor3f(1, 1, 1);
        // The white element lies between the two black ones in depth, so it must lose in columns 0
        // to 15 and win in 16 to 30.
        cover(primitive, 0, 28, 31, 4, 0.75 + level);
        EXPECT_EQ(canvas.drawn(), block(16, 30, 28, 31)) << primitive;
    }
    EXPECT_TRUE(host::videoMemoryGuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Forced, DepthBits, testing::Values(8, 20, 24, 32));

}  // namespace
}  // namespace sarne::test
