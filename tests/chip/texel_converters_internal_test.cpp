// The conversion of texels into the chip's layouts, halved or not.
#include <cstring>

#include "chip/texel_formats.h"
#include "chip/texture_manager.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// A halved texel is the mean of its pair or block of stored texels, each component cut down to the chip's width
// afterwards: a mean of 191 is the nibble 0xB.
TEST(TexelConverters, HalvingTakesTheMeanOfEachPairOrBlock) {
    const struct {
        const char* name;
        TexStorageId storage;
        int width, height;
        bool halveX, halveY;
        std::vector<uint16_t> texels, chip;  // the stored texels as bytes or words
    } cases[] = {
        {"L8 kept", kStorageL8, 2, 2, false, false, {0xAB, 0, 0x10, 0xFF}, {0x0AAA, 0, 0x0111, 0x0FFF}},
        {"L8 both ways", kStorageL8, 2, 2, true, true, {255, 0, 255, 255}, {0x0BBB}},
        {"L8 across", kStorageL8, 2, 2, true, false, {255, 0, 255, 255}, {0x0777, 0x0FFF}},
        {"L8 down", kStorageL8, 2, 2, false, true, {255, 0, 255, 255}, {0x0FFF, 0x0777}},
        {"5-6-5 across", kStorageRgb565, 2, 1, true, false, {0xF800, 0x07FF}, {0x7BEF}},
        {"5-6-5 down", kStorageRgb565, 1, 2, false, true, {0xF81F, 0x0000}, {0x780F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GlHwTexelFormat* format = __hwLookupTexelFormat(c.storage);
        ASSERT_NE(format, nullptr);
        const bool words = c.storage == kStorageRgb565;
        std::vector<uint8_t> stored;
        for (const uint16_t texel : c.texels) {
            stored.push_back(texel & 0xFF);
            if (words) stored.push_back(texel >> 8);
        }
        std::vector<uint16_t> chip(c.chip.size() + 1, 0xEEEE);  // one more, which must stay as it is
        GlHwTexLevel level{};
        level.texels = stored.data();
        level.width = c.width, level.height = c.height, level.area = c.width * c.height;
        level.texelBytes = 2;
        level.cpuAddress = reinterpret_cast<uint8_t*>(chip.data());
        format->convert(&level, c.halveX, c.halveY);

        std::vector<uint16_t> expected = c.chip;
        expected.push_back(0xEEEE);
        EXPECT_EQ(chip, expected);
    }
}

}  // namespace
}  // namespace sarne::test
