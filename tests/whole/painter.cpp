/*
 * Plans a frame twice over: as a queue of closures that issue the GL commands later, and at once
 * as the picture they must leave, kept in picture_ with a depth for each pixel in nearest_. Random
 * choices are made while planning, so both sides use the same values. The tracked state (switches,
 * bound texture, environment mode, own texels) is what GL will have once the queue has run, not
 * what it has now. The commands must therefore run in order and none may be dropped.
 */
#include "tests/whole/painter.h"

#include <algorithm>

namespace sarne::test {
namespace {

constexpr GLuint kUnitSquareList = 1;
constexpr GLuint kSharedTextures[] = {1, 2}, kFirstOwnTexture = 10;
// These serve as both positions and texture coordinates, so a texture spans its box exactly once.
constexpr GLfloat kCorners[] = {0, 0, 1, 0, 1, 1, 0, 1};

// Never white, which is the desktop's colour.
Rgba colorNumber(uint32_t number) {
    // The low three bits switch red, green and blue. Number 12 becomes 5, which is red and blue;
    // the remainder 7, with all three bits set, cannot occur.
    number %= 7;
    return {uint8_t(number & 1 ? 255 : 0), uint8_t(number & 2 ? 255 : 0), uint8_t(number & 4 ? 255 : 0), 255};
}

// The offsets differ modulo 7, so the four texels of a texture always differ in colour. Name 1
// gives colours 1, 3, 4 and 6. Since the name alone decides, a painter can predict a shared
// texture that it did not define.
std::array<Rgba, 4> texelsOf(GLuint name) {
    return {colorNumber(name), colorNumber(name + 2), colorNumber(name + 3), colorNumber(name + 5)};
}

void defineTexture(GLuint name) {
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter wants mipmaps, and with level 0 alone the texture would be
    // incomplete and not applied. Nearest sampling also keeps blended colours out of the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texelsOf(name).data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void corner(int index) {
    // The coordinate goes first because glVertex takes the one that is current.
    glTexCoord2fv(kCorners + 2 * index);
    glVertex2fv(kCorners + 2 * index);
}

void scribble(int kind, int x, int y, int size) {
    static constexpr GLenum kModes[] = {GL_POINTS, GL_LINE_LOOP, GL_TRIANGLES};
    const int side = size + 8;
    std::vector<Rgba> pixels(side * side, colorNumber(size));
    // A raster position outside the view volume is invalid and would suppress the drawing. So it
    // is set just inside, and an empty bitmap then moves it by x and y, which may be negative.
    glRasterPos2f(0.25f, 0.25f);
    glBitmap(0, 0, 0, 0, x, y, nullptr);
    switch (kind) {
    case 3: return glBitmap(side, side, 0, 0, 0, 0, &pixels[0].r);
    case 4: return glCopyPixels(size - 4, -2, side, side, GL_COLOR);
    case 5: return glReadPixels(x, y, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    case 6: return glAccum(size % 2 ? GL_LOAD : GL_RETURN, 1);
    case 7: return glClear(GL_COLOR_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    case 8:
        glPixelZoom(size % 3 + 1, size % 2 ? 1 : -2);
        return glDrawPixels(side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // Only kinds 0 to 2 get here, the ones that kModes covers.
    glPointSize(size);
    glLineWidth(size);
    glBegin(kModes[kind]);
    glVertex2i(x, y);
    glVertex2i(x + side, y + 1);
    glVertex2i(x + 2, y + side);
    glEnd();
}

}  // namespace

void defineSharedObjects() {
    glNewList(kUnitSquareList, GL_COMPILE);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) corner(i);
    glEnd();
    glEndList();
    for (const GLuint name : kSharedTextures) defineTexture(name);
}

Painter::Painter(const WindowConfig& config, HGLRC shareWith, uint32_t number, Random random)
    : window_(config), random_(random), ownTexture_(kFirstOwnTexture + number), ownTexels_(texelsOf(ownTexture_)) {
    // Sharing comes before defineTexture, because a context that joins another's lists must not
    // have objects of its own yet.
    EXPECT_TRUE(wglShareLists(shareWith, window_.context));
    defineTexture(ownTexture_);
    glDisable(GL_DITHER);
    glEnable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, kCorners);
    glTexCoordPointer(2, GL_FLOAT, 0, kCorners);
}

// Draining the queue closes a glBegin that may still be open, inside which the texture could not
// be deleted.
Painter::~Painter() {
    while (!frameDone()) issueCommand();
    glDeleteTextures(1, &ownTexture_);
}

void Painter::planFrame() {
    const int width = window_.width(), height = window_.height();
    if (width != picture_.width || height != picture_.height)
        plan([=] { usePixelCoordinates(std::max(width, 1), std::max(height, 1)); });
    picture_ = Image(width, height);
    if (random_.oneIn(3)) planScribbles();
    planClear();

    // The pieces come in no order of depth.
    std::array<float, 5> depths{-0.8f, -0.4f, 0, 0.4f, 0.8f};
    // A partial shuffle: step i swaps in one of the depths not used yet. If the first draw is
    // index 3, the first piece lies at 0.4 and -0.8 moves to place 3. No two pieces share a depth,
    // so ties never need settling.
    for (int i = 0, count = random_.between(1, depths.size()); i < count; ++i) {
        std::swap(depths[i], depths[random_.between(i, depths.size() - 1)]);
        planPiece(depths[i]);
    }
    plan([this] {
        if (!window_.swap()) glFlush();
        // GL holds an error until it is asked, so this one check covers the commands of the whole
        // frame.
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    });
}

void Painter::issueCommand() {
    // The queue must not be empty; callers ask frameDone() first.
    commands_.front()();
    commands_.pop_front();
}

void Painter::paintFrame() {
    planFrame();
    while (!frameDone()) issueCommand();
}

void Painter::planSwitch(GLenum feature, bool on) {
    // A feature not seen before enters the map as false, which is GL's initial state for the two
    // features passed here.
    if (std::exchange(enabled_[feature], on) != on) plan([=] { (on ? glEnable : glDisable)(feature); });
}

void Painter::planTexture(GLuint name) {
    // Name 0 only switches texturing off. The binding stays, and a later piece can use it without
    // a new bind.
    planSwitch(GL_TEXTURE_2D, name != 0);
    if (name && std::exchange(boundTexture_, name) != name) plan([=] { glBindTexture(GL_TEXTURE_2D, name); });
}

void Painter::planQuad(const Box& box, float z) {
    plan([=] {
        glLoadIdentity();
        glTranslatef(box.x, box.y, z);
        glScalef(box.width, box.height, 1);
    });
    switch (random_.between(0, 2)) {
    case 0: return plan([] { glCallList(kUnitSquareList); });
    case 1: return plan([] { glDrawArrays(GL_QUADS, 0, 4); });
    }
    // This glBegin stays open across two commands, so nothing else may be planned between them.
    plan([] {
        glBegin(GL_QUADS);
        corner(0);
        corner(1);
    });
    plan([] {
        corner(2);
        corner(3);
        glEnd();
    });
}

void Painter::paint(const Box& box, float z, const Shader& shader) {
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, picture_.height); ++y) {
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, picture_.width); ++x) {
            float& nearest = nearest_[y * picture_.width + x];
            // A greater z is nearer. The shader gets coordinates from the box's corner even where
            // the box is cut off: with box.x at -4, the first visible column is its column 4.
            if (z < nearest) continue;
            nearest = z;
            picture_.window(x, y) = shader(x - box.x, y - box.y);
        }
    }
}

// The other ways of touching the buffers. The clear that follows wipes out what they draw.
void Painter::planScribbles() {
    const GLenum buffer = random_.pick({GL_FRONT, GL_FRONT_AND_BACK, GL_FRONT_AND_BACK, GL_NONE, GL_LEFT});
    const bool staysInBuffer = random_.oneIn(2);
    plan([=] {
        // The scribbles change switches and buffers without telling enabled_, so the glPopAttrib
        // at the end must bring back the state that the tracking assumes.
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_PIXEL_MODE_BIT);
        glLoadIdentity();
        glColor3f(0, 1, 1);
        if (staysInBuffer) return;
        glDrawBuffer(buffer);
        glReadBuffer(GL_FRONT);
    });
    for (int count = random_.between(1, 4); count > 0; --count) {
        const GLenum feature = random_.pick({GL_BLEND, GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH, GL_FOG,
                                             GL_COLOR_LOGIC_OP, GL_LINE_STIPPLE, GL_DITHER, GL_STENCIL_TEST});
        if (random_.oneIn(2)) plan([=] { glEnable(feature); });
        const int x = random_.between(-6, picture_.width), y = random_.between(-6, picture_.height);
        plan([=, kind = random_.between(0, 8), size = random_.between(1, 9)] { scribble(kind, x, y, size); });
    }
    plan([] { glPopAttrib(); });
}

void Painter::planClear() {
    const Rgba color = colorNumber(random_.word());
    std::ranges::fill(picture_.pixels, color);
    // -1 lies behind the farthest piece, at -0.8, so the first piece to cover a pixel always
    // shows.
    nearest_.assign(picture_.pixels.size(), -1);
    plan([=] {
        // Components are 0 or 255, and glClearColor clamps them to 0 or 1.
        glClearColor(color.r, color.g, color.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    });
}

void Painter::planPiece(float z) {
    // Even sizes let the border between two texels fall between pixels.
    const int width = 2 * random_.between(1, 10), height = 2 * random_.between(1, 8);
    const Box box{random_.between(-4, picture_.width), random_.between(-4, picture_.height), width, height};
    const int kind = random_.between(0, 7);
    if (kind > 2) return planTextured(box, z);

    // Texturing would also colour what glDrawPixels draws, so it goes off for images too.
    planTexture(0);
    if (kind == 0) return planImage(box, z);
    if (kind == 1) return planStencilled(box, z);
    const Rgba color = colorNumber(random_.word());
    plan([=] { glColor3ubv(&color.r); });
    planQuad(box, z);
    paint(box, z, [=](int, int) { return color; });
}

void Painter::planTextured(const Box& box, float z) {
    planTexture(boundTexture_ && !random_.oneIn(3) ? boundTexture_
                : random_.oneIn(3)                 ? ownTexture_
                                                   : random_.pick(kSharedTextures));
    // Only the own texture is altered, since other painters predict the shared ones from their
    // names. Pieces planned earlier were painted with the old texels, as their commands also run
    // before this one.
    if (boundTexture_ == ownTexture_ && random_.oneIn(2)) {
        const int texel = random_.between(0, 3);
        const Rgba color = ownTexels_[texel] = colorNumber(random_.word());
        plan([=] { glTexSubImage2D(GL_TEXTURE_2D, 0, texel % 2, texel / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &color); });
    }
    if (random_.oneIn(6)) {
        const GLenum mode = texEnv_ = texEnv_ == GL_MODULATE ? GL_REPLACE : GL_MODULATE;
        plan([=] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode); });
    }
    // Yellow tells the modes apart: modulating removes a texel's blue, replacing ignores the
    // colour.
    plan([] { glColor3f(1, 1, 0); });
    planQuad(box, z);

    const std::array<Rgba, 4> texels = boundTexture_ == ownTexture_ ? ownTexels_ : texelsOf(boundTexture_);
    paint(box, z, [&](int x, int y) {
        // The integer divisions pick the half of the box. At width 6 and height 4, pixel (4, 1)
        // gives 2 * 0 + 1, texel 1, and (2, 3) gives 2 * 1 + 0, texel 2.
        Rgba texel = texels[2 * (2 * y / box.height) + 2 * x / box.width];
        if (texEnv_ == GL_MODULATE) texel.b = 0;
        return texel;
    });
}

// The chip has no stencil test, so the processor draws this among the chip's work.
void Painter::planStencilled(const Box& box, float z) {
    const Rgba color = colorNumber(random_.word());
    planSwitch(GL_STENCIL_TEST, true);
    plan([=] {
        // The clear leaves 0 in the stencil buffer and nothing here changes that, so the test
        // passes everywhere and the picture is that of a plain quad.
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glColor3ubv(&color.r);
    });
    planQuad(box, z);
    planSwitch(GL_STENCIL_TEST, false);
    paint(box, z, [=](int, int) { return color; });
}

void Painter::planImage(const Box& box, float z) {
    // Colours change every two columns and every row. With first at 3, pixel (5, 2) has number 3 +
    // 2 + 2 = 7, which is colour 0.
    const Shader shader = [first = random_.word() % 7](int x, int y) { return colorNumber(first + x / 2 + y); };
    std::vector<Rgba> pixels;
    for (int i = 0; i < box.width * box.height; ++i) pixels.push_back(shader(i % box.width, i / box.width));
    plan([=] {
        glLoadIdentity();
        glRasterPos3f(0.25f, 0.25f, z);
        glBitmap(0, 0, 0, 0, box.x, box.y, nullptr);
    });
    // The closure keeps its own copy of the pixels, because the local vector is gone when the
    // command runs.
    plan([=] { glDrawPixels(box.width, box.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()); });
    paint(box, z, shader);
}

}  // namespace sarne::test
