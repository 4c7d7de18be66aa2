// The pixel layouts that the spanlet families are instantiated for.
#pragma once

#include "span.h"

namespace sarne {

enum : int { kRed, kGreen, kBlue, kAlpha };

// One colour channel of a pixel. Between spanlets a channel travels as a byte with its value in the top bits.
struct Channel {
    int bits;
    int shift;

    constexpr uint32_t largest() const { return (1u << bits) - 1; }
    constexpr uint32_t ceiling() const { return largest() << (8 - bits); }  // the largest value as a byte

    // A 16.16 number in the channel's own units, be it a colour or a dither word, on the scale of a byte.
    constexpr uint32_t byteOf(uint32_t fixed) const { return fixed >> (8 + bits); }

    constexpr uint32_t pack(uint32_t byte) const { return byte >> (8 - bits) << shift; }

    // The low bits stay clear: a full 5-bit channel reads as 248.
    constexpr uint32_t unpack(uint32_t pixel) const { return (pixel >> shift & largest()) << (8 - bits); }

    // Squeezes 0..255 into 0..ceiling, which leaves room for a dither term.
    constexpr uint32_t makeHeadroom(uint32_t byte) const { return byte - (byte >> bits); }
};

template <int bytes, Channel red, Channel green, Channel blue>
struct RgbFormat {
    static constexpr int kBytes = bytes;
    static constexpr bool kIndexed = false;
    static constexpr bool kDithers = bytes < 3;  // eight bits a channel leave nothing to dither

    // No layout stores alpha; it is computed as a plain byte.
    static constexpr Channel channel(int c) {
        return c == kRed ? red : c == kGreen ? green : c == kBlue ? blue : Channel{8, 0};
    }

    // The pixel made of byteOf(c, channel) for red, green and blue.
    template <class ByteOf>
    static uint32_t pack(ByteOf byteOf) {
        return red.pack(byteOf(kRed, red)) | green.pack(byteOf(kGreen, green)) | blue.pack(byteOf(kBlue, blue));
    }
};

using Xrgb8888 = RgbFormat<4, Channel{8, 16}, Channel{8, 8}, Channel{8, 0}>;
using Rgb888 = RgbFormat<3, Channel{8, 16}, Channel{8, 8}, Channel{8, 0}>;
using Rgb565 = RgbFormat<2, Channel{5, 11}, Channel{6, 5}, Channel{5, 0}>;
using Rgb555 = RgbFormat<2, Channel{5, 10}, Channel{5, 5}, Channel{5, 0}>;
using Rgb332 = RgbFormat<1, Channel{3, 5}, Channel{3, 2}, Channel{2, 0}>;

struct Ci8 {
    static constexpr int kBytes = 1;
    static constexpr bool kIndexed = true;
    static constexpr bool kDithers = true;
};

}  // namespace sarne
