// The per-pixel operations of the 3-D unit.
#include "host/chip/pixel_pipeline.h"

#include <algorithm>

namespace sarne::host::chip {
namespace {

constexpr uint32_t kDepthNoWrite = 0x20;
constexpr uint32_t kDepthWriteAfterAlphaTest = 0x40;
constexpr int kAlphaBitsOf16 = 0xF8;

constexpr int kDitherOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A function's three bits allow "less", "equal" and "greater".
bool compare(int function, uint32_t value, uint32_t against) {
    // Function 3 has the bits for less and equal, so it passes both; 0 never passes and 7 always
    // does.
    return field(function, value < against ? 0 : value == against ? 1 : 2, 1);
}

// Planes can overshoot at a primitive's rim, hence the clamp. Not-a-number gives 0, because
// floorToInt turns it into its lower limit.
int toByte(double value) { return std::clamp(floorToInt(value + 0.5), 0, kFull); }

// Codes come in pairs: an odd one is the complement of the even one before it.
int blendFactor(int code, int channel, const Color& source, const Color& target) {
    constexpr int kSaturate = 10;
    // Codes from 10 up must leave here, since the table below has entries for 0 to 9 only.
    if (code >= kSaturate) return channel == kOpacity ? kFull : std::min(source[kOpacity], kFull - target[kOpacity]);
    const int factors[] = {0, source[channel], source[kOpacity], target[kOpacity], target[channel]};
    // Code 4 is the source's opacity and 5 is 255 minus that.
    return code % 2 ? kFull - factors[code / 2] : factors[code / 2];
}

// The operation's low four bits are its truth table, indexed by 2 * source + target.
uint32_t rasterOp(uint32_t operation, uint32_t source, uint32_t target) {
    // Operation 0xC has bits 2 and 3, which together give the plain source; 0x6 has bits 1 and 2,
    // which give exclusive or. A 16-bit store later drops the excess upper bits.
    const uint32_t terms[] = {~source & ~target, ~source & target, source & ~target, source & target};
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i)
        if (field(operation, i, 1)) result |= terms[i];
    return result;
}

// 254 already counts as full: it is what the truncating line set-up makes of white.
int dither(int value, int bits, int order) {
    constexpr int kWhite = 254;
    const int largest = (1 << bits) - 1;
    // To 5 bits, 128 becomes 15 at order 0 (3975 / 254) and 16 at order 15 (4215 / 254). Black
    // stays 0 even at order 15, and the minimum holds 255 to 31 where the sum would reach 32.
    return std::min((value * largest + order * 16 + 7) / kWhite, largest);
}

}  // namespace

// State, memory and planes are kept by reference and must outlive the pipeline. The mode and the
// surfaces are decoded once, so the state must not change during a primitive.
PixelPipeline::PixelPipeline(const State& state, Memory& memory, const Planes& planes)
    : state_(state),
      memory_(memory),
      planes_(planes),
      mode_(state[kMode]),
      target_(Surface::target(state)),
      depth_(Surface::depth(state)),
      texture_(state, memory, planes) {}

void PixelPipeline::draw(int x, int y, double planeX, double planeY) {
    const bool testsDepth = mode_ & kModeDepth;
    const uint32_t depthMode = state_[kDepthMode];
    const uint32_t depthAddress = depth_.address(x, y);
    uint32_t depth = 0;
    if (testsDepth) {
        depth = storedDepth(planes_.depth.at(planeX, planeY));
        // The new depth is the value on the left: "less" passes a pixel nearer to 0 than the
        // stored one.
        if (!compare(field(depthMode, 0, 3), depth, memory_.load(depthAddress, depth_.pixelSize))) return;
    }

    const Color color = shade(planeX, planeY);
    const bool survives = passesAlphaTest(color);
    // A pixel that fails the alpha test still writes its depth, unless kDepthWriteAfterAlphaTest
    // is set.
    if (testsDepth && !(depthMode & kDepthNoWrite) && (survives || !(depthMode & kDepthWriteAfterAlphaTest)))
        memory_.store(depthAddress, depth_.pixelSize, depth);
    if (survives) store(x, y, color);
}

Color PixelPipeline::shade(double planeX, double planeY) {
    Color color;
    for (int c = 0; c < kChannels; ++c) color[c] = toByte(planes_.color[c].at(planeX, planeY));
    if (mode_ & kModeTexture) color = texture_.apply(color, planeX, planeY);
    if (mode_ & kModeFog) {
        // The fog colour is read in the target's pixel format. An amount of 0 leaves the colour
        // and 255 replaces it; opacity is not fogged.
        const Color fog = fromPixel(state_[kFogColor], target_.pixelSize);
        const int amount = toByte(planes_.fog.at(planeX, planeY));
        for (int c = 0; c < kOpacity; ++c) color[c] = mix(color[c], fog[c], amount);
    }
    return color;
}

bool PixelPipeline::passesAlphaTest(const Color& color) const {
    if (!(mode_ & kModeAlphaTest)) return true;
    // On narrower targets the low three bits are dropped before the test, so full opacity compares
    // as 248 and is less than a reference of 255.
    const int alpha = target_.pixelSize == 4 ? color[kOpacity] : color[kOpacity] & kAlphaBitsOf16;
    return compare(field(state_[kBlend], 16, 3), alpha, field(state_[kBlend], 8, 8));
}

uint32_t PixelPipeline::storedDepth(double depth) const {
    // Keeps the upper 16 of 32 bits: 0x12345678 is stored as 0x1234.
    if (depth_.pixelSize == 2) return std::clamp(floorToInt(depth / 0x10000), 0, 0xFFFF);
    // Wide surfaces use 31 bits, of which floorToInt can deliver the upper 30.
    return 2 * static_cast<uint32_t>(std::max(floorToInt(depth / 2), 0));
}

Color PixelPipeline::blend(const Color& source, const Color& target) const {
    const int sourceCode = field(state_[kBlend], 0, 4);
    const int targetCode = field(state_[kBlend], 4, 3);
    Color result;
    // With codes 4 and 5 and a source opacity of 128, 200 over 100 gives 100 + 50 = 150. Other
    // pairs of factors can exceed 255, hence the limit.
    for (int c = 0; c < kChannels; ++c)
        result[c] = std::min(scale(source[c], blendFactor(sourceCode, c, source, target)) +
                                 scale(target[c], blendFactor(targetCode, c, source, target)),
                             kFull);
    return result;
}

uint32_t PixelPipeline::pack(const Color& color, int x, int y) const {
    if (target_.pixelSize == 4)
        return static_cast<uint32_t>(color[kOpacity]) << 24 | color[kRed] << 16 | color[kGreen] << 8 | color[kBlue];
    const auto narrow = [&](Channel channel, int bits) {
        // The pattern is tied to surface coordinates, so it continues unbroken across neighbouring
        // primitives.
        return mode_ & kModeDither ? dither(color[channel], bits, kDitherOrder[y % 4][x % 4])
                                   : color[channel] >> (8 - bits);
    };
    return narrow(kRed, 5) << 11 | narrow(kGreen, 6) << 5 | narrow(kBlue, 5);
}

void PixelPipeline::store(int x, int y, Color color) {
    const uint32_t address = target_.address(x, y);
    // Read even when nothing below uses it, so a pixel beyond the fitted memory counts as two
    // stray accesses, one here and one at the store.
    const uint32_t old = memory_.load(address, target_.pixelSize);
    if (mode_ & kModeBlend) color = blend(color, fromPixel(old, target_.pixelSize));
    uint32_t pixel = pack(color, x, y);
    // Works on packed bits, so it must follow blending and dithering; the mask comes last so that
    // protected bits survive both.
    if (mode_ & kModeRasterOp) pixel = rasterOp(state_[kRasterOp], pixel, old);
    if (mode_ & kModeProtect) {
        // The mask covers four bytes of memory. With 0xFFFF0000, a 16-bit pixel at an address
        // ending in 2 is kept whole and its neighbour at 0 is fully written.
        const uint32_t kept = state_[kProtectedBits] >> (address % 4 * 8);
        pixel = (pixel & ~kept) | (old & kept);
    }
    memory_.store(address, target_.pixelSize, pixel);
}

}  // namespace sarne::host::chip
