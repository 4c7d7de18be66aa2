// Sizes of pixel types and formats, and the rules for pairing them.
#include "pixel/image_format.h"

#include "core/command.h"
#include "pixel/pixel_span.h"

namespace sarne {

// Works out how many bytes pixels take from the size of an element and the number of elements in a
// pixel, and decides which types an application may pair with a format.
int32_t __glGetPixelTypeSize(GLenum type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
    case GL_BITMAP:
    case GL_UNSIGNED_BYTE_3_3_2_EXT: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_UNSIGNED_SHORT_4_4_4_4_EXT:
    case GL_UNSIGNED_SHORT_5_5_5_1_EXT:
    case kTypeRgb565:
    case kTypeRgb555:
    case kTypeArgb1555:
    case kTypeArgb4444: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_UNSIGNED_INT_8_8_8_8_EXT:
    case GL_UNSIGNED_INT_10_10_10_2_EXT: return 4;
    default: return 0;
    }
}

bool __glIsPackedPixelType(GLenum type) {
    // The first test has no lower bound, so it relies on the kType constants staying numerically
    // below GL_BYTE and the other plain types.
    return type <= kTypeArgb4444 || inRange(type, GL_UNSIGNED_BYTE_3_3_2_EXT, GL_UNSIGNED_INT_10_10_10_2_EXT);
}

int32_t formatComponents(GLenum format) {
    switch (format) {
    case GL_LUMINANCE_ALPHA:
    case kFormatTwo: return 2;
    case GL_RGB:
    case GL_BGR_EXT: return 3;
    case GL_RGBA:
    case GL_ABGR_EXT:
    case GL_BGRA_EXT: return 4;
    default: return 1;
    }
}

int32_t __glGetPixelComponentCount(GLenum format, GLenum type) {
    return __glIsPackedPixelType(type) ? 1 : formatComponents(format);
}

uint64_t pixelRunBytes(uint32_t pixels, GLenum format, GLenum type) {
    // Counted in 64 bits, since four 4-byte components for each of 2^32 pixels would overflow 32.
    // A bitmap row of 10 pixels takes (10 + 7) / 8 = 2 bytes.
    const uint64_t elements = uint64_t{pixels} * __glGetPixelComponentCount(format, type);
    return type == GL_BITMAP ? (elements + 7) / 8 : elements * __glGetPixelTypeSize(type);
}

int32_t __glComputeImageSize(GLsizei width, GLsizei height, GLenum format, GLenum type) {
    int32_t bytes;
    // The product is formed exactly and rejected if it does not fit int32_t: 32768 x 32768 RGBA
    // bytes are 2^32, so the result is kImageTooLarge.
    return __builtin_mul_overflow(pixelRunBytes(width, format, type), height, &bytes) ? kImageTooLarge : bytes;
}

GLenum checkPixelType(GLenum format, GLenum type) {
    if (isPlainType(type)) return GL_NO_ERROR;
    if (type == GL_BITMAP) return isIndexFormat(format) ? GL_NO_ERROR : GL_INVALID_ENUM;
    if (!inRange(type, GL_UNSIGNED_BYTE_3_3_2_EXT, GL_UNSIGNED_INT_10_10_10_2_EXT)) return GL_INVALID_ENUM;
    const int32_t fields = type == GL_UNSIGNED_BYTE_3_3_2_EXT ? 3 : 4;
    // The format itself is not validated: an unknown one counts as one component and so fails here
    // against every packed type.
    return formatComponents(format) == fields ? GL_NO_ERROR : GL_INVALID_OPERATION;
}

}  // namespace sarne
