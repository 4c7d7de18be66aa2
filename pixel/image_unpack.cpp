// Copies a client image into a tightly packed one of the same format and type, which no longer depends on the unpack
// state: display lists, bitmaps and the polygon stipple keep their images so.
#include <array>
#include <cstring>

#include "pixel/byte_stages.h"
#include "pixel/image_format.h"
#include "pixel/image_layout.h"

namespace sarne {
namespace {

// Copies a client image row by row into rows that follow each other without gaps.
// __glUnpackImage3D describes the image as the source side of a span, lets the layout step work
// out addresses and stride, and then picks the cheapest route: zero fill, one block copy, a copy
// per row, a byte swap per row or a bit shift per bitmap row. The table serves the last route and
// holds each byte with its bit order reversed.
constexpr auto kReversedBits = [] {
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        for (int bit = 0; bit < 8; ++bit) table[byte] |= (byte >> bit & 1) << (7 - bit);
    }
    return table;
}();

// Each output byte is joined from the tail of one source byte and the head of the next, because
// the first pixel may lie inside a byte.
void unpackBitmapRow(const GlImageSide& source, int32_t width, uint8_t* out) {
    const int32_t offset = source.bitOffset;
    const auto msbFirst = [&](uint8_t byte) { return source.lsbFirst ? kReversedBits[byte] : byte; };
    const uint8_t* in = source.rowAddress;
    for (int32_t left = width; left > 0; left -= 8, ++in) {
        uint32_t bits = msbFirst(in[0]) << offset;
        // The next byte is read only if the row reaches into it. With offset 3 and 5 pixels left,
        // 5 > 5 fails and nothing past the row is touched.
        if (left > 8 - offset && offset != 0) bits |= msbFirst(in[1]) >> (8 - offset);
        // Clears the bits behind the last pixel: for 3 pixels left, 0xFF00 >> 3 has the low byte
        // 0xE0.
        if (left < 8) bits &= 0xFF00 >> left;
        *out++ = static_cast<uint8_t>(bits);
    }
}

void unpackSwappedRow(const GlImageSide& source, uint32_t bytes, uint8_t* out) {
    (source.elementSize == 2 ? moveBytes<2> : moveBytes<4>)(source.rowAddress, out, bytes);
}

}  // namespace

void __glUnpackImage3D(GlContext* ctx, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,
                       const void* pixels, void* dest) {
    // The images follow each other directly, so together they are one tall image.
    const int32_t rows = type == GL_BITMAP ? height : height * depth;
    const uint32_t rowBytes = static_cast<uint32_t>(pixelRunBytes(width, format, type));
    if (rows == 0 || rowBytes == 0) return;

    GlPixelSpan span;
    __glDescribeSourceImage(ctx, &span, width, rows, format, type, pixels, false);
    __glComputeSrcImageLayout(&span);
    GlImageSide& source = span.src;
    auto* out = static_cast<uint8_t*>(dest);

    // `span.height` is 0 when the layout step refused the image, so the destination is still
    // filled completely, by the caller's own `rows`.
    if (!pixels || span.height == 0) {
        std::memset(out, 0, rows * rowBytes);
    } else if (type != GL_BITMAP && source.directCopy && source.rowStride == rowBytes) {
        std::memcpy(out, source.rowAddress, rows * rowBytes);
    } else {
        for (int32_t row = 0; row < rows; ++row, out += rowBytes, source.nextRow()) {
            if (type == GL_BITMAP) {
                unpackBitmapRow(source, width, out);
            } else if (source.directCopy) {
                std::memcpy(out, source.rowAddress, rowBytes);
            } else {
                unpackSwappedRow(source, rowBytes, out);
            }
        }
    }
}

void __glUnpackImage2D(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels,
                       void* dest) {
    __glUnpackImage3D(ctx, width, height, 1, format, type, pixels, dest);
}

}  // namespace sarne
