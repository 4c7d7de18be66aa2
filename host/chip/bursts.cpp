// Burst layouts: vertices in floating point; lines and set-up packets in fixed point, with the same attribute words.
#include "host/chip/bursts.h"

#include <bit>

namespace sarne::host::chip {
namespace {

constexpr uint32_t kHasLongEdge = 0x2000000;
constexpr uint32_t kLongEdgeIsRight = 0x200000;
constexpr size_t kEdgeLength = 2;
constexpr size_t kLinePositionLength = 3;

// What one unit of a fixed-point word is worth.
constexpr double kTexelUnit = 1.0 / (1 << 16);
constexpr double kQUnit = 1.0 / (1 << 28);
constexpr double kColorUnit = 1.0 / (1 << 12);
// A depth word counts in steps of two, so a word of 100 means a depth of 200.
constexpr double kDepthUnit = 2;
constexpr double kVertexDepthUnit = 256;
constexpr double kEdgeXUnit = 1.0 / (1 << 4);
constexpr double kSlopeUnit = 1.0 / (1 << 14);

// Hands out the words of a burst strictly in order, so the sequence of calls in the decoders is
// the data layout. It does not check the end: the span must hold as many words as the matching
// length function returns.
class Reader {
public:
    explicit Reader(std::span<const uint32_t> words) : words_(words) {}

    uint32_t word() { return words_[next_++]; }
    double real() { return std::bit_cast<float>(word()); }
    // The cast makes the word signed: 0xFFFF0000 in units of kTexelUnit is -1.
    double fixed(double unit) { return static_cast<int32_t>(word()) * unit; }

    void slopes(Plane& plane, double unit) {
        plane.perX = fixed(unit);
        plane.perY = fixed(unit);
    }

private:
    std::span<const uint32_t> words_;
    size_t next_ = 0;
};

Color constantColor(const State& state) {
    const uint32_t pixelSize = Surface::target(state).pixelSize;
    Color color = fromPixel(state[kColor], pixelSize);
    // Only four-byte pixels supply their own opacity here; for other sizes it comes from the low
    // byte of kAlpha.
    if (pixelSize != 4) color[kOpacity] = field(state[kAlpha], 0, 8);
    return color;
}

// Consumes a word only when the format has colour; otherwise the reader stays where it is.
Color readColor(const State& state, Reader& in) {
    return state[kFormat] & kFormatColor ? from8888(in.word()) : constantColor(state);
}

// Must count exactly the words that readPlanes consumes. Flat shading drops the slopes of colour
// and fog but not those of texture, q or depth: a flat format with texture, colour and depth takes
// 6 + 1 + 5 = 12 words.
size_t planesLength(uint32_t format) {
    const size_t slopes = format & kFormatFlat ? 0 : 2;
    size_t length = 0;
    if (format & kFormatTexture) length += 6;
    if (format & kFormatQ) length += 3;
    if (format & kFormatColor) length += 1 + kChannels * slopes;
    if (format & kFormatFog) length += 1 + slopes;
    if (format & kFormatDepth) length += 5;
    return length;
}

Planes readPlanes(const State& state, Reader& in) {
    const uint32_t format = state[kFormat];
    const bool smooth = !(format & kFormatFlat);
    Planes planes;
    if (format & kFormatTexture) {
        // Both starts come before either pair of slopes.
        planes.s.start = in.fixed(kTexelUnit);
        planes.t.start = in.fixed(kTexelUnit);
        in.slopes(planes.s, kTexelUnit);
        in.slopes(planes.t, kTexelUnit);
    }
    if (format & kFormatQ) {
        planes.q.start = in.fixed(kQUnit);
        in.slopes(planes.q, kQUnit);
    }
    const Color color = readColor(state, in);
    for (int channel = 0; channel < kChannels; ++channel) {
        // One packed word starts all the channels, while the slopes that follow take two words per
        // channel.
        planes.color[channel].start = color[channel];
        if (smooth && (format & kFormatColor)) in.slopes(planes.color[channel], kColorUnit);
    }
    if (format & kFormatFog) {
        planes.fog.start = field(in.word(), 24, 8);
        if (smooth) in.slopes(planes.fog, kColorUnit);
    }
    if (format & kFormatDepth) {
        planes.depth.start = in.fixed(kDepthUnit);
        in.slopes(planes.depth, kDepthUnit);
        // Skipped rather than left unread, because in a set-up packet the short edge comes after
        // the planes.
        in.word();  // the two words of the depth range
        in.word();
    }
    return planes;
}

Edge readEdge(Reader& in) {
    const uint32_t start = in.word();
    // The first word packs the row above x, which has four fraction bits: 0x00A00018 is row 10 and
    // x = 1.5. The second word is the slope, where 0x4000 means one pixel per row.
    return {.row = signedField(start, 20, kCoordinateBits),
            .x = signedField(start, 0, 16) * kEdgeXUnit,
            .slope = signedField(in.word(), 0, 26) * kSlopeUnit};
}

}  // namespace

size_t vertexLength(uint32_t format) {
    // Each of these attributes takes one word and is one format bit, so counting bits counts
    // words. Texture adds two and the position two more: colour, texture and depth make 6.
    const size_t singleWords = std::popcount(format & (kFormatColor | kFormatFog | kFormatQ | kFormatDepth));
    return singleWords + (format & kFormatTexture ? 2 : 0) + 2;
}

size_t lineLength(uint32_t format) { return kLinePositionLength + planesLength(format); }

// Without a long edge, a packet is just the two words of the short edge.
size_t setUpLength(uint32_t format, uint32_t command) {
    return (command & kHasLongEdge ? kEdgeLength + planesLength(format) : 0) + kEdgeLength;
}

Vertex decodeVertex(const State& state, std::span<const uint32_t> words) {
    const uint32_t format = state[kFormat];
    Reader in(words);
    Vertex vertex;
    // The order of the reads is fixed: colour, fog, q, s and t, depth, and the position last.
    // Colour and fog are packed integers, the rest floats.
    vertex.color = readColor(state, in);
    if (format & kFormatFog) vertex.fog = field(in.word(), 24, 8);
    if (format & kFormatQ) vertex.q = in.real();
    if (format & kFormatTexture) {
        vertex.s = in.real();
        vertex.t = in.real();
    }
    if (format & kFormatDepth) vertex.depth = in.real() * kVertexDepthUnit;
    vertex.x = in.real();
    vertex.y = in.real();
    return vertex;
}

Line decodeLine(const State& state, std::span<const uint32_t> words) {
    constexpr int kTermBits = 13;
    Reader in(words);
    const uint32_t start = in.word();
    const uint32_t steps = in.word();
    Line line{};
    line.major = field(start, 20, kCoordinateBits);
    line.minor = field(start, 4, kCoordinateBits);
    line.majorStep = field(steps, 31, 1) ? -1 : 1;
    line.minorStep = field(steps, 30, 1) ? -1 : 1;
    line.xMajor = field(steps, 29, 1);
    line.diagonalGain = signedField(steps, 16, kTermBits);
    line.straightGain = signedField(steps, 0, kTermBits);
    line.error = signedField(in.word(), 16, kTermBits);
    // The end coordinate comes from the command word, not from the burst. From 100 to 90 with a
    // step of -1, the length is 10; majorStep must therefore be decoded first.
    line.length = wrapCoordinate((field(state[kCommand], 4, kCoordinateBits) - line.major) * line.majorStep);
    line.planes = readPlanes(state, in);
    return line;
}

// Edges are measured from pixel corners, except the left one of the two that leave the triangle's top vertex: the
// host has already taken half a pixel off that. A short edge that closes in on the long one does not leave the top.
void decodeSetUp(const State& state, std::span<const uint32_t> words, Trapezoid& part) {
    // Taking this off turns a distance from pixel corners into one from centres: 10.5, the centre
    // of pixel 10, becomes 10.
    constexpr double kHalfPixel = 0.5;
    const uint32_t command = state[kCommand];
    Reader in(words);
    part.longEdgeIsRight = command & kLongEdgeIsRight;
    part.endRow = signedField(command, 4, kCoordinateBits);
    if (command & kHasLongEdge) {
        part.longEdge = readEdge(in);
        if (part.longEdgeIsRight) part.longEdge.x -= kHalfPixel;
        part.planes = readPlanes(state, in);
    }
    part.shortEdge = readEdge(in);
    // The long edge may date from an earlier packet. With it on the right at slope 0.5, a short
    // edge of slope -0.25 moves away from it and stays as sent, while one of slope 1 closes in and
    // is shifted.
    const bool opensLeftward = part.longEdgeIsRight && part.shortEdge.slope < part.longEdge.slope;
    if (!opensLeftward) part.shortEdge.x -= kHalfPixel;
}

}  // namespace sarne::host::chip
