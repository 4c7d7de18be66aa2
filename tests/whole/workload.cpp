// The scenes use stark colours and settings, so that one which is drawn without a table or an image looks quite wrong.
#include "tests/whole/workload.h"

#include <array>
#include <numeric>

namespace sarne::test {
namespace {

constexpr GLfloat kRed[] = {1, 0, 0, 1}, kGreen[] = {0, 1, 0, 1}, kBlue[] = {0, 0, 1, 1}, kWhite[] = {1, 1, 1, 1};
// As a 2 by 2 image this reads from the lower left as red, green, blue, yellow. Green has zero
// alpha, so it shows whether alpha was kept.
constexpr Rgba kTexels[] = {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {255, 255, 0, 255}};

// Adapts plain GL calls to a step. The window is ignored and the result is always true, so a GL
// error does not show in it. The function is captured by value because the step outlives this
// call.
Step commands(std::function<void()> issue) {
    return [=](const GlWindow&) {
        issue();
        return true;
    };
}

// Clearing inside the step is what makes a repeated frame come out the same: depth and stencil
// values from a first run would otherwise reject or alter the second.
Step frame(std::function<void()> draw) {
    return commands([=] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        draw();
    });
}

// With identity matrices the defaults fill the viewport. The corners run counter-clockwise, so the
// front material applies.
void square(float left = -1, float right = 1, float z = 0) {
    glBegin(GL_QUADS);
    // Each pair serves as texture coordinate and as position: for square(0, 1), the pair (1, 0)
    // gives x = 0 + 1 * 1 = 1 and y = 2 * 0 - 1 = -1.
    for (const auto [s, t] : {std::array{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) {
        glTexCoord2f(s, t);
        glVertex3f(left + s * (right - left), 2 * t - 1, z);
    }
    glEnd();
}

Step bindTexture(GLuint name) {
    return commands([=] { glBindTexture(GL_TEXTURE_2D, name); });
}

void loadTexture() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The mipmap filter needs a complete chain, 2 by 2 and then 1 by 1, or the texture counts as
    // disabled. Level 1 reads just the first texel, red.
    for (const int level : {0, 1}) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, 2 >> level, 2 >> level, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
    }
    glEnable(GL_TEXTURE_2D);
}

// A highlight and a spot light, each of which would be much brighter without its exponent.
void setUpLighting() {
    // The fourth component makes the first a direction, already of unit length, and the second a
    // point. The spot light keeps the default direction, down the z axis: at a corner of the full
    // square the cosine is 4 / sqrt(18), about 0.94, and its 12th power about 0.49.
    constexpr GLfloat kSlanted[] = {0.6f, 0, 0.8f, 0}, kAbove[] = {0, 0, 4, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT0, GL_POSITION, kSlanted);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kBlue);
    glLightfv(GL_LIGHT1, GL_POSITION, kAbove);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, kGreen);
    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 60);
    glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, 12);
    // By default light 0 has a white specular colour and light 1 a black one, so the red highlight
    // comes from light 0 alone. The half vector's cosine is sqrt(0.9), which gives about 0.12 at
    // shininess 40, 0.35 at 20 and 0.62 at 9.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kRed);
}

Workload lighting() {
    return {"Lighting",
            {commands(setUpLighting), commands([] { glMaterialf(GL_FRONT, GL_SHININESS, 40); }),
             commands([] { glMaterialf(GL_BACK, GL_SHININESS, 7); }), frame([] { square(); }), frame([] {
                 // The triangle below leaves the shininess at 9, so it has to be set again for a
                 // repeat to match.
                 glMaterialf(GL_FRONT, GL_SHININESS, 20);
                 square(-1, 0);
                 glBegin(GL_TRIANGLES);
                 glVertex2f(0, -1);
                 // A material may change between glBegin and glEnd. The first corner keeps 20 and
                 // the other two get 9, so the highlight grows across the right half, which the
                 // triangle just covers: its long edge passes through (1, 1).
                 glMaterialf(GL_FRONT, GL_SHININESS, 9);
                 glVertex2f(2, -1);
                 glVertex2f(0, 3);
                 glEnd();
             })}};
}

Workload alphaTest() {
    return {"AlphaTest",
            {commands([] {
                 glEnable(GL_ALPHA_TEST);
                 // Red with alpha 1 passes; green with alpha 0 is dropped, so the right half keeps
                 // the clear colour.
                 glAlphaFunc(GL_GREATER, 0.5f);
             }),
             frame([] {
                 glColor4f(1, 0, 0, 1);
                 square(-1, 0);
                 glColor4f(0, 1, 0, 0);
                 square(0, 1);
             })}};
}

Workload stencil() {
    return {"Stencil",
            {commands([] {
                 glEnable(GL_STENCIL_TEST);
                 glEnable(GL_DEPTH_TEST);
                 // A pixel is drawn only while its stencil value is 0, and drawing raises it to 1.
                 // The green square is nearer and would pass the depth test everywhere, yet the
                 // left half stays red.
                 glStencilFunc(GL_EQUAL, 0, 0xFF);
                 glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
             }),
             frame([] {
                 glColor3fv(kRed);
                 square(-1, 0);
                 glColor3fv(kGreen);
                 square(-1, 1, -0.5f);
             })}};
}

Workload textures() {
    return {"Textures",
            {commands([] {
                 GLuint names[4];
                 glGenTextures(4, names);
             }),
             bindTexture(2), commands(loadTexture), frame([] { square(); }), bindTexture(100), commands([] {
                 loadTexture();
                 // The previous frame spread four texels over 16 by 16 pixels, so they meet at the
                 // centre: the 2 by 2 block from (7, 7) takes one pixel of each. The next call
                 // then turns its first texel yellow.
                 glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 7, 7, 2, 2, 0);
                 glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kTexels + 3);
             }),
             commands([] {
                 // This name is never bound, and deleting an unused name is silently ignored, so a
                 // repeat does no harm. Textures 2 and 100 must survive for the last frame.
                 const GLuint inTheMiddle = 3;
                 glDeleteTextures(1, &inTheMiddle);
             }),
             frame([] {
                 for (const GLuint name : {2, 100}) {
                     glBindTexture(GL_TEXTURE_2D, name);
                     name == 2 ? square(-1, 0) : square(0, 1);
                 }
             })}};
}

Workload palette() {
    return {"Palette",
            {commands([] {
                 constexpr GLubyte kIndexes[] = {3, 2, 1, 0};
                 // Rows are two bytes long. The default alignment of 4 would look for the second
                 // row at byte 4, past the end of the array.
                 glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                 glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                 glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                 glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 2, 2, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE,
                              kIndexes);
                 glEnable(GL_TEXTURE_2D);
                 glEnable(GL_DEPTH_TEST);
             }),
             commands([] { glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 4, GL_RGBA, GL_UNSIGNED_BYTE, kTexels); }),
             frame([] { square(); })}};
}

void drawImages() {
    // Bitmap rows are padded to four bytes, so the second row starts at byte 4. Read from the high
    // bit the rows are 1010 and 0101; read from the low bit, the four columns of both are 0.
    constexpr GLubyte kIndexes[] = {0, 1, 1, 0}, kBits[] = {0xA0, 0, 0, 0, 0x50, 0, 0, 0};
    glRasterPos2f(-1, -1);
    glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
    glRasterPos2f(-1, 0);
    glDrawPixels(4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, kIndexes);
    glRasterPos2f(0, 0.5f);
    glBitmap(4, 2, 0, 0, 0, 0, kBits);
    glRasterPos2f(-0.75f, -0.75f);
    // Has to come last, as it reads back what was just drawn. At a zoom of 2 the first image fills
    // exactly these 4 by 4 pixels.
    glCopyPixels(0, 0, 4, 4, GL_COLOR);
}

Workload pixels() {
    return {"Pixels",
            {commands([] {
                 // Index 0 becomes red and index 1 green. The blue bias acts on RGBA pixels,
                 // turning a red one magenta.
                 constexpr GLfloat kFalling[] = {1, 0}, kRising[] = {0, 1};
                 glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 2, kFalling);
                 glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 2, kRising);
                 glPixelTransferf(GL_BLUE_BIAS, 1);
                 glPixelZoom(2, 2);
                 glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
             }),
             frame([] {
                 // At a zoom of 2 only the first 8 pixels fit in the 16 of the window; the rest
                 // are clipped.
                 const std::vector<Rgba> longRow(5000, kTexels[0]);
                 glRasterPos2f(-1, 0.75f);
                 glDrawPixels(longRow.size(), 1, GL_RGBA, GL_UNSIGNED_BYTE, longRow.data());
                 drawImages();
                 // Loading overwrites the accumulation buffer, which the frame's clear leaves out.
                 // Returning it at 0.5 halves the brightness of the whole picture.
                 glAccum(GL_LOAD, 1);
                 glAccum(GL_RETURN, 0.5f);
             })}};
}

// More vertices than the vertex buffer starts with. Only the last four enclose any pixels.
struct LongStrip {
    static constexpr int kCount = 1500;
    std::vector<std::array<GLfloat, 2>> vertices{kCount, {-1, -1}};
    // Parentheses matter here: braces would make a vector with the single element 1500.
    std::vector<GLushort> indexes = std::vector<GLushort>(kCount);

    LongStrip() {
        // The fourth vertex from the end stays at (-1, -1), so the last four form a strip over the
        // lower left quarter.
        std::ranges::copy(std::array<std::array<GLfloat, 2>, 3>{{{-1, 0}, {0, -1}, {0, 0}}}, vertices.end() - 3);
        std::iota(indexes.begin(), indexes.end(), 0);
    }
};

Workload arrays() {
    // Static because glVertexPointer stores only the address, and the steps read the data long
    // after this function has returned.
    static const LongStrip strip;
    constexpr int kLastFour = LongStrip::kCount - 4;
    const auto drawAt = [](float x, float y, auto draw) {
        // Starting from the identity keeps the offsets from adding up, both between draws and when
        // the frame is repeated.
        glLoadIdentity();
        glTranslatef(x, y, 0);
        draw();
    };
    return {"Arrays",
            {commands([] {
                 glEnableClientState(GL_VERTEX_ARRAY);
                 glVertexPointer(2, GL_FLOAT, 0, strip.vertices.data());
             }),
             frame([=] {
                 const auto drawElements = [] {
                     glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, &strip.indexes[kLastFour]);
                 };
                 drawAt(0, 0, [] { glDrawArrays(GL_TRIANGLE_STRIP, kLastFour, 4); });
                 drawAt(1, 0.5f, drawElements);
                 // The vertex data must not change until the unlock. The same indexed draw runs
                 // outside and inside the lock.
                 glLockArraysEXT(0, LongStrip::kCount);
                 drawAt(0, 1, drawElements);
                 glUnlockArraysEXT();
                 // Indexes 0 to 1495 all lead to one point, so these 748 lines have no length and
                 // leave the picture alone.
                 glDrawElements(GL_LINES, LongStrip::kCount - 4, GL_UNSIGNED_SHORT, strip.indexes.data());
             })}};
}

void defineMaps() {
    constexpr GLfloat kPatch[] = {-1, -1, 0, 0, -1, 0, -1, 1, 0, 0, 1, 0}, kColors[] = {1, 0, 0, 1, 0, 1, 0, 1};
    // A height of 0.0625 lands at 1.0625 / 2 * 16 = 8.5, the middle of a pixel row. The line fades
    // from red to green.
    constexpr GLfloat kCurve[] = {0, 0.0625f, 0, 1, 0.0625f, 0};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 2, kPatch);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, kCurve);
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 2, kColors);
    for (const GLenum map : {GL_MAP2_VERTEX_3, GL_MAP1_VERTEX_3, GL_MAP1_COLOR_4}) glEnable(map);
}

void evaluateMaps() {
    // The default grids have one step from 0 to 1, so meshes 0 to 1 cover the whole patch and
    // curve.
    glEvalMesh2(GL_FILL, 0, 1, 0, 1);
    glEvalMesh1(GL_LINE, 0, 1);
}

Workload evaluators() { return {"Evaluators", {commands(defineMaps), frame(evaluateMaps)}}; }

Workload attributes() {
    return {"Attributes",
            {commands([] {
                 setUpLighting();
                 glMaterialf(GL_FRONT, GL_SHININESS, 40);
             }),
             commands([] {
                 // The depth checks here and at the pop let a repeated step finish whichever half
                 // is still undone, without pushing or popping twice.
                 if (getInteger(GL_ATTRIB_STACK_DEPTH) == 0) glPushAttrib(GL_ALL_ATTRIB_BITS);
                 if (getInteger(GL_CLIENT_ATTRIB_STACK_DEPTH) == 0) glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
             }),
             bindTexture(1), commands(loadTexture), commands([] { glMaterialf(GL_FRONT, GL_SHININESS, 1); }),
             frame([] { square(); }), commands([] {
                 // Brings back shininess 40 and disabled texturing, so the last frame differs
                 // plainly from the one before.
                 if (getInteger(GL_ATTRIB_STACK_DEPTH) > 0) glPopAttrib();
                 if (getInteger(GL_CLIENT_ATTRIB_STACK_DEPTH) > 0) glPopClientAttrib();
             }),
             frame([] { square(); })}};
}

Step compile(GLuint name, std::function<void()> contents) {
    return commands([=] {
        glNewList(name, GL_COMPILE);
        // Zero means that no list is open. Going on would execute the contents at once instead of
        // recording them.
        if (getInteger(GL_LIST_INDEX) == 0) return;
        contents();
        glEndList();
    });
}

Workload lists() {
    return {"Lists",
            {commands([] { glGenLists(9); }),
             compile(2,
                     [] {
                         setUpLighting();
                         glMaterialf(GL_FRONT, GL_SHININESS, 40);
                         glMaterialfv(GL_FRONT, GL_DIFFUSE, kWhite);
                         square(0, 1);
                         // The lists called after this one are drawn unlit.
                         glDisable(GL_LIGHTING);
                     }),
             compile(50,
                     [] {
                         defineMaps();
                         evaluateMaps();
                         const std::vector<Rgba> largerThanABlock(256 * 256, kTexels[0]);
                         // Height 0 draws nothing, and stippling and texturing stay disabled, so
                         // this call and the next two add data to the list without changing the
                         // picture.
                         glDrawPixels(1, 0, GL_RGBA, GL_UNSIGNED_BYTE, largerThanABlock.data());
                         glPolygonStipple(&largerThanABlock[0].r);
                         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
                     }),
             compile(7, drawImages), commands([] { glDeleteLists(4, 2); }), frame([] {
                 constexpr GLubyte kNames[] = {2, 50, 7};
                 glColor3fv(kWhite);
                 glCallLists(3, GL_UNSIGNED_BYTE, kNames);
             })}};
}

// The covering window leaves more visible rectangles than a drawable starts with room for.
Workload windows() {
    return {"Windows",
            {commands(loadTexture), frame([] { square(); }),
             [](const GlWindow& window) {
                 const HWND covers[] = {host::createWindow(7, 5, 2, 2), host::createWindow(11, 9, 2, 2)};
                 MoveWindow(window.window, 6, 4, 12, 12, FALSE);
                 glClear(GL_COLOR_BUFFER_BIT);
                 for (int i = 0; i < 5; ++i) glAddSwapHintRectWIN(i, i, 1, 1);
                 // Kept in a variable so that the covers are destroyed even if the swap is
                 // refused; a repeat creates new ones.
                 const bool swapped = window.swap();
                 for (const HWND cover : covers) DestroyWindow(cover);
                 return swapped;
             },
             commands([] {
                 host::loseSurfaces();
                 // GL does not adjust the viewport when a window is resized, so it is set to the
                 // new 12 by 12 size by hand.
                 glViewport(0, 0, 12, 12);
             }),
             frame([] { square(); })}};
}

}  // namespace

const std::vector<Workload>& workloads() {
    // Built on the first call. This issues no GL commands, since they all wait inside the steps.
    static const std::vector<Workload> all{lighting(), alphaTest(),  stencil(),    textures(), palette(), pixels(),
                                           arrays(),   evaluators(), attributes(), lists(),    windows()};
    return all;
}

}  // namespace sarne::test
