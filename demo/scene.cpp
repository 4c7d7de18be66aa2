// An ordinary Windows OpenGL program, which knows nothing of the stand-in machine: lit objects from display lists on a
// mipmapped floor, in fog, behind a pane of glass, under a bitmap caption.
#include "demo/scene.h"

#include <opengl.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using Vector = std::array<GLfloat, 3>;
using Color = std::array<GLfloat, 4>;

constexpr float kTurn = 2 * std::numbers::pi_v<float>;
// The haze is also the clear colour and the fog colour, so the far end of the floor fades into the
// background without a visible edge.
constexpr Color kHaze{0.70f, 0.78f, 0.88f, 1}, kSky{0.15f, 0.30f, 0.62f, 1};

// Five columns of seven rows for each letter, the top row in bit 0.
constexpr GLubyte kLetters[26][5] = {
    {0x7E, 0x09, 0x09, 0x09, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x41, 0x3E}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01},
    {0x3E, 0x41, 0x49, 0x49, 0x3A}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x30, 0x40, 0x40, 0x40, 0x3F}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x0C, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x26, 0x49, 0x49, 0x49, 0x32}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x7F, 0x20, 0x18, 0x20, 0x7F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x51, 0x49, 0x45, 0x43}};

// One list for each character code, drawing its letter at twice the size.
GLuint makeFont() {
    constexpr int kWidth = 10, kHeight = 14, kAdvance = 13;
    // A character code is its own offset from `base`. A lower-case code such as 'a', 97, lies past
    // the 91 names reserved here.
    const GLuint base = glGenLists('Z' + 1);
    // A row takes two bytes, but GL expects rows to start at multiples of four unless told
    // otherwise.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int code = ' '; code <= 'Z'; ++code) {
        GLubyte rows[kHeight][2] = {};
        // Codes below 'A' have no entry in the table; they keep a blank bitmap that still
        // advances, so a space works.
        for (int y = 0; y < kHeight && code >= 'A'; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // glBitmap takes the bottom row first while bit 0 is the top one, hence 6 - y / 2.
                // Pixel x = 9, y = 13 reads bit 0 of column 4 and sets 0x40 in the second byte of
                // the last row.
                if (kLetters[code - 'A'][x / 2] >> (6 - y / 2) & 1) rows[y][x / 8] |= 0x80 >> x % 8;
            }
        }
        glNewList(base + code, GL_COMPILE);
        glBitmap(kWidth, kHeight, 0, 0, kAdvance, 0, rows[0]);
        glEndList();
    }
    return base;
}

// Four tiles with joints between them; each level averages the texels of the finest.
void loadFloorTexture() {
    constexpr int kSize = 64, kTile = kSize / 2, kJoint = 2;
    const auto finest = [](int s, int t) -> Vector {
        if (s % kTile < kJoint || t % kTile < kJoint) return {0.25f, 0.22f, 0.20f};
        return (s / kTile + t / kTile) % 2 ? Vector{0.95f, 0.92f, 0.84f} : Vector{0.62f, 0.34f, 0.24f};
    };
    // Sizes 64, 32 and so on down to 1 make seven levels. A mipmapping filter needs the whole
    // chain, or the texture counts as incomplete and is not applied.
    for (int level = 0, size = kSize; size >= 1; ++level, size /= 2) {
        std::vector<Vector> texels(size * size);
        for (int t = 0; t < kSize; ++t) {
            for (int s = 0; s < kSize; ++s) {
                Vector& texel = texels[(t >> level) * size + (s >> level)];
                // A texel of this level covers 4^level of the finest, and each adds its share: at
                // level 2, sixteen contributions of one sixteenth.
                for (int c = 0; c < 3; ++c) texel[c] += finest(s, t)[c] / (1 << 2 * level);
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, size, size, 0, GL_RGB, GL_FLOAT, texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

// A grid of quads; `point` issues the vertex for two parameters from 0 to 1.
template <class Point>
GLuint makeSurface(int strips, int steps, Point point) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    for (int strip = 0; strip < strips; ++strip) {
        glBegin(GL_QUAD_STRIP);
        for (int step = 0; step <= steps; ++step) {
            // Both sides of a step go out together, which closes one quad for each step after the
            // first. Seen from the front, `point` must run to the right with its first parameter
            // and up with its second, or culling removes the surface.
            for (const int side : {0, 1}) point(float(strip + side) / strips, float(step) / steps);
        }
        glEnd();
    }
    glEndList();
    return list;
}

// A circle of radius `tube` swept around the y axis at the distance `ring`.
void revolvedPoint(float ring, float tube, float around, float across) {
    // The normal has length 1, so the vertex is a point on the ring's circle plus `tube` times the
    // normal. With ring 1.3 and tube 0.5 the distance from the axis runs from 0.8 to 1.8; ring 0
    // gives a sphere.
    const Vector normal{std::cos(around) * std::cos(across), std::sin(across), -std::sin(around) * std::cos(across)};
    glNormal3fv(normal.data());
    glVertex3f(ring * std::cos(around) + tube * normal[0], tube * normal[1],
               -ring * std::sin(around) + tube * normal[2]);
}

void drawObject(GLuint list, const Color& color, const Vector& place, float tilt = 0) {
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color.data());
    glPushMatrix();
    glTranslatef(place[0], place[1], place[2]);
    glRotatef(tilt, 1, 0, 0.45f);
    glCallList(list);
    glPopMatrix();
}

// Runs while both matrices are still the identity and depth test, lighting and fog are off:
// coordinates span the window from -1 to 1, and no depth is written that could hide the scene.
void drawSky() {
    glBegin(GL_QUADS);
    glColor4fv(kHaze.data());
    glVertex2f(-1, 0.4f);
    glVertex2f(1, 0.4f);
    glColor4fv(kSky.data());
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
}

void setUpWorld(double aspect) {
    glMatrixMode(GL_PROJECTION);
    glFrustum(-0.4 * aspect, 0.4 * aspect, -0.4, 0.4, 1, 60);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(12, 1, 0, 0);
    glTranslatef(0, -3, -8);

    // A w of 0 makes the light directional. GL transforms it by the current modelview matrix, so
    // this must follow the camera's calls to fix the light to the world.
    glLightfv(GL_LIGHT0, GL_POSITION, Color{-0.5f, 0.9f, 0.6f, 0}.data());
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Color{0.3f, 0.3f, 0.3f, 1}.data());
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 7);
    glFogf(GL_FOG_END, 32);
    glFogfv(GL_FOG_COLOR, kHaze.data());
    for (const GLenum cap : {GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_CULL_FACE, GL_FOG}) glEnable(cap);
}

void drawObjects() {
    const GLuint floor = makeSurface(20, 20, [](float u, float v) {
        glTexCoord2f(15 * u, 10 * v);
        glVertex3f(60 * u - 30, 0, 8 - 40 * v);
    });
    const GLuint ring = makeSurface(40, 20, [](float u, float v) { revolvedPoint(1.3f, 0.5f, u * kTurn, v * kTurn); });
    // The second angle runs from minus a quarter turn to plus a quarter, from pole to pole.
    const GLuint ball =
        makeSurface(24, 14, [](float u, float v) { revolvedPoint(0, 0.8f, u * kTurn, (v / 2 - 0.25f) * kTurn); });

    loadFloorTexture();
    glEnable(GL_TEXTURE_2D);
    // The floor's list sets no normal, so its vertices take this one.
    glNormal3f(0, 1, 0);
    drawObject(floor, {0.9f, 0.9f, 0.9f, 1}, {0, 0, 0});
    glDisable(GL_TEXTURE_2D);

    // Set after the floor, which thus keeps the default black specular colour and shows no
    // highlight.
    glMaterialfv(GL_FRONT, GL_SPECULAR, Color{0.7f, 0.7f, 0.7f, 1}.data());
    glMaterialf(GL_FRONT, GL_SHININESS, 24);
    drawObject(ring, {0.90f, 0.62f, 0.10f, 1}, {-0.9f, 1.75f, -0.6f}, 62);
    drawObject(ball, {0.80f, 0.12f, 0.10f, 1}, {2.1f, 0.8f, 0.4f});
    drawObject(ball, {0.10f, 0.58f, 0.25f, 1}, {3.2f, 0.8f, -5});
    drawObject(ball, {0.15f, 0.25f, 0.80f, 1}, {-6.5f, 0.8f, -7});
    drawObject(ball, {0.55f, 0.15f, 0.65f, 1}, {8.5f, 0.8f, -14});
}

void drawGlass() {
    const auto drawPane = [](GLenum mode) {
        glBegin(mode);
        for (const Vector& corner : {Vector{0, 0, 1.8f}, {1.9f, 0, 1.5f}, {1.9f, 1.7f, 1.5f}, {0, 1.7f, 1.8f}})
            glVertex3fv(corner.data());
        glEnd();
    };
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    drawPane(GL_LINE_LOOP);
    // Blending mixes with what is already drawn, so the pane comes after the objects: 0.4 of its
    // colour plus 0.6 of what lies behind.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.3f, 0.8f, 0.9f, 0.4f);
    drawPane(GL_QUADS);
}

void drawCaption(const char* caption) {
    for (const GLenum cap : {GL_BLEND, GL_FOG, GL_DEPTH_TEST}) glDisable(cap);
    for (const GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(matrix);
        glLoadIdentity();
    }
    glListBase(makeFont());
    // glRasterPos stores the current colour along with the position, so the colour must be set
    // first.
    glColor3f(1, 1, 1);
    glRasterPos2f(-0.95f, 0.88f);
    glCallLists(std::strlen(caption), GL_UNSIGNED_BYTE, caption);
}

}  // namespace

bool showScene(HWND window, const char* caption) {
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.cColorBits = wanted.cDepthBits = 16;
    const HDC dc = GetDC(window);
    // The pixel format must be set before the context is made, and a window takes one only once.
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &wanted), &wanted)) return false;
    const HGLRC context = wglCreateContext(dc);
    if (!context || !wglMakeCurrent(dc, context)) return false;

    RECT client;
    GetClientRect(window, &client);
    glClearColor(kHaze[0], kHaze[1], kHaze[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawSky();
    setUpWorld(double(client.right) / client.bottom);
    drawObjects();
    drawGlass();
    drawCaption(caption);
    // The error flag belongs to the current context, so it is read before that is deleted.
    const bool drawn = SwapBuffers(dc) && glGetError() == GL_NO_ERROR;

    wglDeleteContext(context);
    ReleaseDC(window, dc);
    return drawn;
}
