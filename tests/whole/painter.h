// A window that is painted with random frames, one GL command or a few at a time, and that knows what each frame must
// look like. Everything is a rectangle of whole pixels in saturated colours, so every road gives the same picture.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>

#include "tests/support/gl_window.h"
#include "tests/support/random_run.h"

namespace sarne::test {

// Defines the lists and textures that all painters use, in the current context.
void defineSharedObjects();

class Painter {
public:
    // Whatever issues commands belongs on the painter's thread.
    Painter(const WindowConfig& config, HGLRC shareWith, uint32_t number, Random random);
    ~Painter();

    const GlWindow& window() const { return window_; }

    void planFrame();  // for the size that the window has now
    bool frameDone() const { return commands_.empty(); }
    void issueCommand();
    void paintFrame();  // all of that in one go

    const Image& picture() const { return picture_; }

private:
    struct Box {
        int x, y, width, height;
    };
    using Shader = std::function<Rgba(int x, int y)>;  // from the box's corner

    void plan(std::function<void()> command) { commands_.push_back(std::move(command)); }
    void planSwitch(GLenum feature, bool on);
    void planTexture(GLuint name);
    void planQuad(const Box& box, float z);
    void paint(const Box& box, float z, const Shader& shader);

    void planScribbles();
    void planClear();
    void planPiece(float z);
    void planTextured(const Box& box, float z);
    void planStencilled(const Box& box, float z);
    void planImage(const Box& box, float z);

    GlWindow window_;
    Random random_;
    const GLuint ownTexture_;
    std::deque<std::function<void()>> commands_;

    // State is set only when it changes, so that a frame may well begin without any validation.
    std::map<GLenum, bool> enabled_;
    GLuint boundTexture_ = 0;
    GLenum texEnv_ = GL_MODULATE;
    std::array<Rgba, 4> ownTexels_;

    Image picture_;
    std::vector<float> nearest_;
};

}  // namespace sarne::test
