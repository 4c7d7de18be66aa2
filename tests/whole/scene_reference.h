// What a road may make of a scene: the generic rasteriser's picture, and the tolerance around it.
#pragma once

#include <span>

#include "tests/support/gl_window.h"
#include "tests/whole/scene_frame.h"

namespace sarne::test::scenes {

// What a pixel's texture may make of it beyond the nudges: any texel, or also whether the fragment is kept.
enum Unsteadiness : uint8_t { kSteady, kAnyTexel, kAnyFragment };

struct Reference {
    Frame frame;
    Range range{frame};  // of the nudged pictures
    uint16_t colorTolerance[kPixels];
    uint8_t unsteady[kPixels]{};      // where a fast road's texture coordinates may stray by more than the nudges
    uint8_t outlineBands[kPixels]{};  // for each half, a bit where the chip's outlines may leave a pixel uncovered
    int vertexOffset = 0;  // the largest polygon offset that the chip's vertices are moved by, in stored depth
    bool texturedOrAlphaTested = false;
    bool chipLinesOverlap = false;  // the chip draws lines of a half that uses no stencil test, which may overlap
    bool stencilTested = false;
    bool loose = false;  // things may lie a pixel away
    bool comparable = true;

    // What holds for both halves.
    bool onlyFilledPolygons = true;
    bool withoutPoints = true;
    bool suitsChip = true;  // the chip draws all of it
    bool suitsInlineCode = true;
    bool needsMmxSpans = false;  // for one half at least, on the road with MMX
};

// In the current state.
bool drawsPoints(const Half& half);

// Needs a current window on the generic road, and makes its own contexts.
void computeReferences(const GlWindow& window, const Story& story, Road road, std::span<Reference> references);

testing::AssertionResult agrees(const Frame& actual, const Reference& reference, const std::string& name);

// A context in its initial state, current for as long as it lives.
class FreshContext {
public:
    explicit FreshContext(const GlWindow& window) : context_(wglCreateContext(window.dc)) {
        EXPECT_TRUE(wglMakeCurrent(window.dc, context_));
    }
    ~FreshContext() {
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
    }

private:
    HGLRC context_;
};

}  // namespace sarne::test::scenes
