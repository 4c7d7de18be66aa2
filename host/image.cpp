/*
 * Packs a picture's pixels into tight RGB rows and has stb_image_write encode them.
 */
#include "host/image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>

namespace sarne::host {

bool writePng(const Image& image, const std::string& path) {
    std::vector<uint8_t> bytes;
    for (const Rgba& pixel : image.pixels) bytes.insert(bytes.end(), {pixel.r, pixel.g, pixel.b});
    // With no row padding, the stride is three bytes per pixel.
    return stbi_write_png(path.c_str(), image.width, image.height, 3, bytes.data(), image.width * 3) != 0;
}

}  // namespace sarne::host
