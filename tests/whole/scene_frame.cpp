// Reading, bounding and picturing the buffers.
#include "tests/whole/scene_frame.h"

#include <algorithm>
#include <filesystem>

#include "tests/support/gl_window.h"

namespace sarne::test::scenes {
namespace {

// Both bounds belong to the range, so a value equal to `low` or `high` passes.
bool outside(const Frame& frame, const Range& range, int channel, int pixel) {
    const uint16_t value = frame.values[channel][pixel];
    return value < range.low.values[channel][pixel] || value > range.high.values[channel][pixel];
}

Rgba shownAs(const Frame& frame, int channel, int pixel) {
    // Any colour channel yields the pixel's full colour. Depth shows its upper byte, and stencil
    // is multiplied by 37 to set small values apart: 1, 2 and 3 become 37, 74 and 111, while 7
    // wraps round to 3.
    const auto byte = [&](int of) { return uint8_t(frame.values[of][pixel]); };
    if (channel < kAlpha) return {byte(kRed), byte(kGreen), byte(kBlue)};
    const uint8_t grey =
        channel == kDepth ? frame.values[kDepth][pixel] >> 8 : byte(channel) * (channel == kAlpha ? 1 : 37);
    return {grey, grey, grey};
}

std::string writePicture(const Frame& actual, const Range& range, const Frame& expected, const std::string& name) {
    constexpr int kZoom = 5;
    // Three panels side by side: actual, expected, and the wrong pixels. Below one another come
    // four bands: colour, alpha, depth and stencil.
    Image picture(3 * kWidth * kZoom, (kChannelCount - kBlue) * kHeight * kZoom);
    for (int row = 0; row < picture.height; ++row) {
        for (int x = 0; x < picture.width; ++x) {
            // kBlue stands for the whole colour band. Row 200 gives 200 / 5 / 32 = 1, the alpha
            // band.
            const int channel = kBlue + row / kZoom / kHeight, panel = x / kZoom / kWidth;
            // GL's rows count from the bottom and the picture's from the top, so row 0 shows y =
            // 31.
            const int pixel = (kHeight - 1 - row / kZoom % kHeight) * kWidth + x / kZoom % kWidth;
            bool wrong = false;
            for (int c = channel == kBlue ? kRed : channel; c <= channel; ++c)
                wrong |= outside(actual, range, c, pixel);
            picture.at(x, row) =
                panel < 2 ? shownAs(panel ? expected : actual, channel, pixel) : Rgba{uint8_t(255 * wrong)};
        }
    }
    std::filesystem::create_directories("failures");
    const std::string path = std::filesystem::absolute("failures/" + name + ".png");
    writePng(picture, path);
    return path;
}

}  // namespace

void Frame::read() {
    Rgba colors[kPixels];
    // Rows are read without padding, straight into arrays of kWidth columns. The setting stays in
    // force afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, colors);
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, values[kDepth]);
    glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_SHORT, values[kStencil]);
    for (int i = 0; i < kPixels; ++i) {
        values[kRed][i] = colors[i].r, values[kGreen][i] = colors[i].g;
        values[kBlue][i] = colors[i].b, values[kAlpha][i] = colors[i].a;
    }
    // Blanks the same rectangle in every plane, so that whatever it holds cannot make two frames
    // differ. Its rows count from the top, hence the flip.
    for (auto& plane : values) {
        for (int row = kCover.row; row < kCover.row + kCover.height; ++row)
            std::fill_n(plane + (kHeight - 1 - row) * kWidth + kCover.x, kCover.width, 0);
    }
}

bool Frame::isBlank() const {
    // Each plane, depth and stencil included, must hold one value throughout. The allowance is for
    // the zeroed cover, which may differ from the rest.
    return std::ranges::all_of(values, [](const auto& plane) {
        return std::ranges::count(plane, plane[0]) >= kPixels - kCover.width * kCover.height;
    });
}

// The attribute stack would have everything validated anew, so it is used only when something is in the way.
void clearBuffers() {
    GLboolean colorMask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    // glClear obeys the write masks, the scissor and the draw buffer, so each could leave old
    // pixels behind. The stencil mask is cut to its low 8 bits, because higher ones may be set or
    // not without effect on an 8-bit buffer.
    const bool hindered = std::ranges::count(colorMask, GL_FALSE) || !getInteger(GL_DEPTH_WRITEMASK) ||
                          GLubyte(getInteger(GL_STENCIL_WRITEMASK)) != 255 || glIsEnabled(GL_SCISSOR_TEST) ||
                          getInteger(GL_DRAW_BUFFER) == GL_NONE;
    if (hindered) {
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_SCISSOR_BIT);
        glColorMask(1, 1, 1, 1), glDepthMask(GL_TRUE), glStencilMask(255);
        // Clears the buffer that Frame::read will read, even if drawing was switched off.
        glDisable(GL_SCISSOR_TEST), glDrawBuffer(getInteger(GL_READ_BUFFER));
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (hindered) glPopAttrib();
}

void Range::include(const Frame& frame) {
    for (int c = 0; c < kChannelCount; ++c) {
        for (int i = 0; i < kPixels; ++i) {
            const uint16_t value = frame.values[c][i];
            if (value < low.values[c][i]) low.values[c][i] = value;
            if (value > high.values[c][i]) high.values[c][i] = value;
        }
    }
}

void Range::includeNeighbours() {
    for (const bool across : {true, false}) {
        // The copy keeps the step to the right from spreading what the step to the left has just
        // added. The second pass starts from the widened range, so diagonal neighbours count too
        // and each pixel covers a 3 x 3 block. At the edges a pixel is its own neighbour.
        const Range before = *this;
        for (const int step : {-1, 1}) {
            for (const Frame* bound : {&before.low, &before.high}) {
                Frame moved;
                for (int i = 0; i < kPixels; ++i) {
                    const int x = std::clamp(i % kWidth + step * across, 0, kWidth - 1);
                    const int y = std::clamp(i / kWidth + step * !across, 0, kHeight - 1);
                    for (int c = 0; c < kChannelCount; ++c) moved.values[c][i] = bound->values[c][y * kWidth + x];
                }
                include(moved);
            }
        }
    }
}

void Range::stretch() {
    // A range of 100..140 grows by 40 / 4 = 10 on each side to 90..150; one narrower than 4 stays
    // as it is. Stencil is left out and keeps its exact bounds.
    for (const Channel c : {kRed, kGreen, kBlue, kAlpha, kDepth}) {
        for (int i = 0; i < kPixels; ++i) widen(c, i, (high.values[c][i] - low.values[c][i]) / 4);
    }
}

void Range::widen(Channel channel, int pixel, int by) {
    // The subtraction is done in int, so it can go below zero and be clamped instead of wrapping
    // round in 16 bits.
    low.values[channel][pixel] = std::max(low.values[channel][pixel] - by, 0);
    high.values[channel][pixel] = std::min(high.values[channel][pixel] + by, 0xFFFF);
}

testing::AssertionResult liesIn(const Frame& actual, const Range& range, const Frame& expected, int outliers,
                                const std::string& pictureName) {
    constexpr const char* kChannelNames[] = {"red", "green", "blue", "alpha", "depth", "stencil"};
    constexpr int kListed = 3;
    testing::Message list;
    int count = 0;
    for (int i = 0; i < kPixels; ++i) {
        int c = 0;
        while (c < kChannelCount && !outside(actual, range, c, i)) ++c;
        // `count` rises just for a pixel with a channel out of range, and goes on rising after the
        // first three are listed. A pixel counts once, under its first wrong channel.
        if (c == kChannelCount || ++count > kListed) continue;
        list << "; (" << i % kWidth << ", " << i / kWidth << ") has " << kChannelNames[c] << ' ' << actual.values[c][i]
             << " for " << range.low.values[c][i] << ".." << range.high.values[c][i];
    }
    // Up to `outliers` wrong pixels are accepted, and then no picture is written.
    if (count <= outliers) return testing::AssertionSuccess();
    return testing::AssertionFailure() << count << " pixels are wrong" << list << "; see "
                                       << writePicture(actual, range, expected, pictureName);
}

}  // namespace sarne::test::scenes
