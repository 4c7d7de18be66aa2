// Texture sampling. u and v count texels of level 0; a clamped texture repeats its edge texels, having no border.
#include "host/chip/texture_unit.h"

#include <algorithm>
#include <bit>

namespace sarne::host::chip {
namespace {

// Values of the three-bit field at bit 12 of the format word. texel() decodes these four and
// returns an empty colour for the rest.
enum TexelFormat { kIndexed = 3, k565 = 4, k4444 = 6, k8888 = 7 };

constexpr uint32_t kPaletteHasAlpha = 0x10000;
constexpr uint32_t kMagnifyLinear = 0x100000;
constexpr uint32_t kBlendLevels = 0x200000;
constexpr uint32_t kMinifyLinear = 0x400000;
constexpr uint32_t kMipmapped = 0x800000;
constexpr uint32_t kClampRows = 0x8000000;
constexpr uint32_t kClampColumns = 0x20000000;

enum Combination {
    kTexelOnly = 0,
    kTexelAlpha = 1,
    kTexelColor = 4,
    kColorProduct = 6,
    kDecal = 7,
    kAlphaProduct = 9,
    kProduct = 10,
};

// The exponent, plus a parabola over the mantissa: exact at powers of two and within 0.01 between them.
double log2Of(float value) {
    // For 3.0 the exponent field is 128 and the fraction 0.5, giving 1 + 0.5 + 0.0865 = 1.5865
    // against a true 1.585. Zero has an exponent field of 0 and gives -127 instead of minus
    // infinity, so a texture that does not move across the screen counts as magnified.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const double fraction = field(bits, 0, 23) / double{1 << 23};
    return field(bits, 23, 8) - 127 + fraction + 0.346 * fraction * (1 - fraction);
}

int weight(double fraction) { return std::clamp(floorToInt(fraction * kFull + 0.5), 0, kFull); }

Color mixColors(Color from, const Color& to, int amount) {
    for (int c = 0; c < kChannels; ++c) from[c] = mix(from[c], to[c], amount);
    return from;
}

// Repeating by mask works only for sizes that are powers of two: with size 8, index -1 becomes 7
// and 9 becomes 1. Clamped, they become 0 and 7.
int wrap(int index, int size, bool clamp) { return clamp ? std::clamp(index, 0, size - 1) : index & (size - 1); }

// Colour and opacity are chosen separately. Modes that name only one of them leave the other as
// the pixel had it, kDecal keeps the pixel's opacity and uses the texel's as mixing weight, and an
// unlisted mode returns the pixel unchanged.
Color combine(int combination, Color color, const Color& texel) {
    for (int c = 0; c < kOpacity; ++c) {
        if (combination == kTexelOnly || combination == kTexelColor) color[c] = texel[c];
        if (combination == kProduct || combination == kColorProduct) color[c] = scale(color[c], texel[c]);
        if (combination == kDecal) color[c] = mix(color[c], texel[c], texel[kOpacity]);
    }
    int& alpha = color[kOpacity];
    if (combination == kTexelOnly || combination == kTexelAlpha) alpha = texel[kOpacity];
    if (combination == kProduct || combination == kAlphaProduct) alpha = scale(alpha, texel[kOpacity]);
    return color;
}

}  // namespace

Color TextureUnit::apply(const Color& color, double planeX, double planeY) {
    const double q = planes_.q.at(planeX, planeY);
    // With q at zero, u, v and the level of detail's step all collapse to zero, so the pixel
    // samples level 0 at the origin instead of dividing by zero.
    const double perQ = q == 0 ? 0 : 1 / q;
    const double u = planes_.s.at(planeX, planeY) * perQ;
    const double v = planes_.t.at(planeX, planeY) * perQ;
    return combine(field(state_[kTextureMode], 0, 4), color, sample(u, v, levelOfDetail(u, v, perQ)));
}

// log2 of the texels crossed by the longer of a step in x and a step in y; d(s/q) = (ds - u dq) / q.
double TextureUnit::levelOfDetail(double u, double v, double perQ) const {
    const auto squaredStep = [&](double Plane::*slope) {
        const double du = planes_.s.*slope - u * planes_.q.*slope;
        const double dv = planes_.t.*slope - v * planes_.q.*slope;
        return du * du + dv * dv;
    };
    // The steps are squared lengths, so halving the logarithm replaces a square root: a step of 4
    // texels gives 16, whose log2 is 4, and the result is level 2.
    return log2Of(static_cast<float>(std::max(squaredStep(&Plane::perX), squaredStep(&Plane::perY)) * perQ * perQ)) / 2;
}

Color TextureUnit::sample(double u, double v, double detail) {
    const bool linear = format_ & kMinifyLinear;
    // Where nearest-texel mipmaps meet linear magnification, the switch comes half a level later.
    const double magnifiesUpTo = (format_ & kMagnifyLinear) && (format_ & kMipmapped) && !linear ? 0.5 : 0;
    // From here on detail is above zero, so the levels computed below cannot be negative.
    if (detail <= magnifiesUpTo) return sampleLevel(0, u, v, format_ & kMagnifyLinear);
    if (!(format_ & kMipmapped)) return sampleLevel(0, u, v, linear);

    const int lastLevel = field(format_, 8, 4);
    // Without blending the nearest level is used: 1.4 picks level 1 and 1.5 picks level 2, up to
    // the last one.
    if (!(format_ & kBlendLevels)) return sampleLevel(std::min(floorToInt(detail + 0.5), lastLevel), u, v, linear);
    const int level = floorToInt(detail);
    if (level >= lastLevel) return sampleLevel(lastLevel, u, v, linear);
    // The check above guarantees that level + 1 exists. A detail of 2.25 takes three quarters of
    // level 2 and one quarter of level 3.
    return mixColors(sampleLevel(level, u, v, linear), sampleLevel(level + 1, u, v, linear), weight(detail - level));
}

Color TextureUnit::sampleLevel(int level, double u, double v, bool linear) {
    u /= 1 << level;
    v /= 1 << level;
    if (!linear) return texel(level, floorToInt(u), floorToInt(v));

    // Texel centres lie at half coordinates. At u = 2.5 column 2 counts alone, at u = 3 columns 2
    // and 3 count equally, and at u = 0.2 the column is -1, which wrap() brings back into range.
    const int column = floorToInt(u - 0.5);
    const int row = floorToInt(v - 0.5);
    const int across = weight(u - 0.5 - column);
    return mixColors(mixColors(texel(level, column, row), texel(level, column + 1, row), across),
                     mixColors(texel(level, column, row + 1), texel(level, column + 1, row + 1), across),
                     weight(v - 0.5 - row));
}

// The size registers bound the coordinates; the format word's width spaces the rows.
Color TextureUnit::texel(int level, int column, int row) {
    const auto size = [&](Register sizeRegister) {
        // The field holds the size less one, so 63 means 64 texels, or 16 at level 2. The lower
        // bound of 1 keeps a narrow texture valid at levels where its shorter side has run out.
        return std::max((field(state_[sizeRegister], 22, 10) + 1) >> level, 1);
    };
    const int log2Pitch = std::max(field(format_, 0, 4) - level, 0);
    // The index counts texels, not bytes; load() multiplies it by the texel's size.
    const uint32_t index = (wrap(row, size(kTextureHeight), format_ & kClampRows) << log2Pitch) +
                           wrap(column, size(kTextureMode), format_ & kClampColumns);
    const auto load = [&](uint32_t bytes) {
        return memory_.load(state_[kTextureLevels + 4 * level] + index * bytes, bytes);
    };
    switch (field(format_, 12, 3)) {
    case kIndexed: {
        const uint32_t entry = state_.palette[load(1)];
        return format_ & kPaletteHasAlpha ? from4444(entry) : from565(entry);
    }
    case k565: return from565(load(2));
    case k4444: return from4444(load(2));
    case k8888: return from8888(load(4));
    }
    return {};
}

}  // namespace sarne::host::chip
