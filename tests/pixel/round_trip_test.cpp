// Client images in every format, type and pixel store, drawn and read against a model of the memory layout.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// With an odd width, small pixels leave rows that need padding: five RGB bytes make 15, which an
// alignment of 4 rounds up to 16.
constexpr int kWidth = 5, kHeight = 3;
// Fills an image before use, so that a byte written between the rows or in front of them shows up.
constexpr uint8_t kGuard = 0xA5;

// The channel of each component; 'l' is luminance.
struct Format {
    GLenum name;
    std::string channels;
};

const Format kFormats[] = {
    {GL_RGBA, "rgba"},
    {GL_BGRA_EXT, "bgra"},
    {GL_ABGR_EXT, "abgr"},
    {GL_RGB, "rgb"},
    {GL_BGR_EXT, "bgr"},
    {GL_RED, "r"},
    {GL_GREEN, "g"},
    {GL_BLUE, "b"},
    {GL_ALPHA, "a"},
    {GL_LUMINANCE, "l"},
    {GL_LUMINANCE_ALPHA, "la"},
};

// The size in bytes is that of one component, or of the whole pixel for a packed type. An empty
// field list marks a type that is not packed.
struct Type {
    GLenum name;
    int size;
    bool isSigned;
    std::vector<int> fields;  // of a packed type, from the top
};

const Type kTypes[] = {
    {GL_UNSIGNED_BYTE, 1},
    {GL_BYTE, 1, true},
    {GL_UNSIGNED_SHORT, 2},
    {GL_SHORT, 2, true},
    {GL_UNSIGNED_INT, 4},
    {GL_INT, 4, true},
    {GL_FLOAT, 4},
    {GL_UNSIGNED_BYTE_3_3_2_EXT, 1, false, {3, 3, 2}},
    {GL_UNSIGNED_SHORT_4_4_4_4_EXT, 2, false, {4, 4, 4, 4}},
    {GL_UNSIGNED_SHORT_5_5_5_1_EXT, 2, false, {5, 5, 5, 1}},
    {GL_UNSIGNED_INT_8_8_8_8_EXT, 4, false, {8, 8, 8, 8}},
    {GL_UNSIGNED_INT_10_10_10_2_EXT, 4, false, {10, 10, 10, 2}},
};

// A row length of 0 stands for the image's own width, as in GL. The misalignment is not GL state:
// it moves the client pointer by that many bytes, so that multi-byte elements can start at odd
// addresses.
struct Store {
    int alignment, rowLength, skipRows, skipPixels;
    bool swap;
    int misalignment;
};

constexpr Store kStores[] = {
    {4, 0, 0, 0, false, 0}, {8, 9, 2, 3, true, 0}, {1, 7, 1, 1, false, 1}, {2, 0, 0, 0, true, 3}};

// An image of exactly the size that the store describes, so that the sanitizer sees a step beyond it.
class ClientImage {
public:
    ClientImage(const Format& format, const Type& type, const Store& store)
        : format_(format), type_(type), store_(store) {
        // The offset just past the last pixel of the last row is the image's full size, with no
        // padding after it.
        bytes_.assign(offset(kWidth, kHeight - 1), kGuard);
    }

    void* data() { return bytes_.data() + store_.misalignment; }

    // `first` is the swap flag of the pack or the unpack state; the other five follow it.
    void applyStore(GLenum first) const {
        // The six enumerants follow one another in this order for pack and unpack alike, so the
        // order of the values matters. The 0 in second place turns off the
        // least-significant-bit-first order of bitmaps.
        const GLint values[] = {store_.swap, 0, store_.rowLength, store_.skipRows, store_.skipPixels, store_.alignment};
        for (int i = 0; i < 6; ++i) glPixelStorei(first + i, values[i]);
    }

    // Decodes component k of a pixel by GL's conversion rules and doesn't clamp it, so signed and
    // float values may lie outside [0, 1]. For a packed type k counts the fields from the top of
    // the word.
    double component(int x, int y, int k) const {
        const bool packed = !type_.fields.empty();
        // Starting from zeros widens one- and two-byte elements to 32 bits, the low bytes coming
        // first in memory. The swap therefore reverses only the bytes that belong to the element.
        uint8_t element[4] = {};
        std::memcpy(element, &bytes_[offset(x, y) + (packed ? 0 : k * type_.size)], type_.size);
        if (store_.swap) std::reverse(element, element + type_.size);
        const auto word = std::bit_cast<uint32_t>(element);
        if (type_.name == GL_FLOAT) return std::bit_cast<float>(word);

        // Field k lies above all later fields: red in 5-5-5-1 is shifted down by 5 + 5 + 1 = 11.
        // The remainder then removes the fields above it. For an unpacked type the shift stays 0.
        int shift = 0;
        for (size_t later = k + 1; later < type_.fields.size(); ++later) shift += type_.fields[later];
        const double range = std::exp2(bits(k)), value = std::fmod(word >> shift, range);
        // Signed values map as (2c + 1) / (2^b - 1), so a byte of 127 gives 1, -128 gives -1, and
        // 0 gives 1/255 rather than 0. Unsigned ones map as c / (2^b - 1).
        return (type_.isSigned ? 2 * (value >= range / 2 ? value - range : value) + 1 : value) / (range - 1);
    }

    // Half a step of the type, and no finer than single precision allows.
    double precision(int k) const {
        // A signed type spreads the same number of codes over -1 to 1, so its steps are twice as
        // wide. The extra thousandth leaves room for rounding in the arithmetic.
        return std::max((type_.isSigned ? 1.001 : 0.501) / (std::exp2(bits(k)) - 1), 2e-6);
    }

    // Signed and float components come out on both sides of [0, 1].
    void randomise() {
        for (int y = 0; y < kHeight; ++y) {
            for (size_t at = offset(0, y); at < offset(kWidth, y); at += type_.size) {
                // Floats run from -0.25 to just under 1.25, so both ends of the clamp are reached.
                // For the other types the unsigned product may wrap, which is harmless, and only
                // its low bytes are stored.
                const uint32_t word =
                    type_.name == GL_FLOAT ? std::bit_cast<uint32_t>(rand() % 1500 / 1000.0f - 0.25f) : rand() * 3u;
                std::memcpy(&bytes_[at], &word, type_.size);
                if (store_.swap) std::reverse(&bytes_[at], &bytes_[at] + type_.size);
            }
        }
    }

    bool guardsIntact() const {
        // Each pass checks the gap in front of row y. The first starts at byte 0 and covers the
        // misalignment and the skipped rows and pixels; later ones start where the previous row's
        // pixels end, because y++ hands the old row to offset. A gap may be empty, and nothing
        // follows the last row.
        for (size_t at = 0, y = 0; y < kHeight; at = offset(kWidth, y++)) {
            if (!std::all_of(&bytes_[at], &bytes_[offset(0, y)], [](uint8_t byte) { return byte == kGuard; })) {
                return false;
            }
        }
        return true;
    }

private:
    int bits(int k) const { return type_.fields.empty() ? 8 * type_.size : type_.fields[k]; }

    // The position of a pixel in bytes_, counted from the buffer's start and so including the
    // misalignment. With RGB bytes and the second store, a row is 9 * 3 = 27 bytes rounded up to
    // 32, and the first pixel is at 2 * 32 + 3 * 3 = 73. GL rounds only if the component is
    // smaller than the alignment; otherwise the row is a multiple already and rounding changes
    // nothing.
    size_t offset(int x, int y) const {
        const int pixel = type_.size * (type_.fields.empty() ? format_.channels.size() : 1);
        const int row = ((store_.rowLength ? store_.rowLength : kWidth) * pixel + store_.alignment - 1) /
                        store_.alignment * store_.alignment;
        return store_.misalignment + (store_.skipRows + y) * row + (store_.skipPixels + x) * pixel;
    }

    // References only, so the format, type and store must outlive the image; forEachLayout passes
    // elements of the static tables.
    const Format& format_;
    const Type& type_;
    const Store& store_;
    Bytes bytes_;
};

template <class Check>
void forEachLayout(Check check) {
    for (const Format& format : kFormats) {
        for (const Type& type : kTypes) {
            // A packed type fits only formats with one channel for each field: 3-3-2 goes with the
            // three-channel formats and the others with the four-channel ones.
            if (!type.fields.empty() && type.fields.size() != format.channels.size()) continue;
            for (const Store& store : kStores) {
                SCOPED_TRACE(testing::Message() << format.channels << ", type " << std::hex << type.name << ", store "
                                                << &store - kStores);
                ClientImage image(format, type, store);
                // A fatal failure in the check only leaves the check itself; this macro then ends
                // the whole walk, so the first bad layout is the only one reported.
                ASSERT_NO_FATAL_FAILURE(check(format, type, image));
            }
        }
    }
}

// Relies on r, g, b and a being consecutive bytes. The name must be one of these four; 'l' has no
// channel and has to be handled by the caller.
double channel(const Rgba& color, char name) { return (&color.r)[std::string_view("rgba").find(name)] / 255.0; }

void expectDrawn(const Format& format, const ClientImage& image, int x, int y, Rgba drawn) {
    for (const char name : std::string("rgba")) {
        // Luminance supplies red, green and blue but not alpha. A channel that the format lacks is
        // expected to be 0, or 1 for alpha.
        const size_t k = format.channels.find_first_of(name == 'a' ? "a" : std::string{name, 'l'});
        const double expected = k == std::string::npos ? name == 'a' : std::clamp(image.component(x, y, k), 0.0, 1.0);
        // The buffer holds eight bits, so half a step of 1/255 is the most that correct rounding
        // can be off.
        ASSERT_NEAR(channel(drawn, name), expected, 0.51 / 255) << name << " at " << x << ", " << y;
    }
}

TEST(RoundTrip, EveryLayoutIsDrawn) {
    GlWindow window(trueColor());
    window.usePixelCoordinates();
    glRasterPos2i(0, 0);
    forEachLayout([](const Format& format, const Type& type, ClientImage& image) {
        image.randomise();
        image.applyStore(GL_UNPACK_SWAP_BYTES);
        // At half the width only the second and the fourth pixel are left.
        for (const int step : {1, 2}) {
            // At a zoom of 0.45 image pixel i covers 0.45i to 0.45(i + 1). The centre 0.5 falls to
            // pixel 1 and the centre 1.5 to pixel 3, which is x * 2 + 1 for x = 0 and 1.
            glPixelZoom(step == 1 ? 1 : 0.45f, 1);
            glDrawPixels(kWidth, kHeight, format.name, type.name, image.data());
            const std::vector<Rgba> drawn = readImage(0, 0, kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth / step; ++x) {
                    expectDrawn(format, image, x * step + step - 1, y, drawn[y * kWidth + x]);
                }
            }
        }
    });
}

TEST(RoundTrip, EveryLayoutIsRead) {
    GlWindow window(trueColor());
    window.usePixelCoordinates();
    std::vector<Rgba> pixels(kWidth * kHeight, kWhite);
    for (size_t i = 1; i < pixels.size(); ++i) {
        // Pixel 0 stays white, so its luminance sum must be clamped to 1. Even pixels keep at most
        // 0x3F in each colour, a sum of at most 189 of 255, so their luminance is tested without
        // the clamp.
        pixels[i] = std::bit_cast<Rgba>(rand() * 3u & (i % 2 ? ~0u : 0xFF3F3F3F));
    }
    glRasterPos2i(2, 1);
    drawImage(kWidth, kHeight, pixels);

    forEachLayout([&](const Format& format, const Type& type, ClientImage& image) {
        image.applyStore(GL_PACK_SWAP_BYTES);
        glReadPixels(2, 1, kWidth, kHeight, format.name, type.name, image.data());
        ASSERT_TRUE(image.guardsIntact());
        for (int i = 0; i < kWidth * kHeight; ++i) {
            // When read, luminance is the sum of red, green and blue, not a weighted mean.
            const double luminance =
                std::min(channel(pixels[i], 'r') + channel(pixels[i], 'g') + channel(pixels[i], 'b'), 1.0);
            for (size_t k = 0; k < format.channels.size(); ++k) {
                const char name = format.channels[k];
                ASSERT_NEAR(image.component(i % kWidth, i / kWidth, k),
                            name == 'l' ? luminance : channel(pixels[i], name), image.precision(k));
            }
        }
    });
}

TEST(RoundTrip, BitmapsKeepTheirNeighbouringBits) {
    GlWindow window(trueColor());
    window.usePixelCoordinates();
    glRasterPos2i(0, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 7);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 16);
    // Skipping seven bits, lowest first, leaves the top bit of the first byte, 1, and then the
    // second byte from its bottom: 0, 1, 0, 1, 1.
    const Bytes bits{0b1000'0000, 0b0001'1010};
    glDrawPixels(6, 1, GL_STENCIL_INDEX, GL_BITMAP, bits.data());
    EXPECT_EQ(readValues<uint8_t>(6, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE), (Bytes{1, 0, 1, 0, 1, 1}));

    // The bytes are taken by value, so each call starts from its own pattern. Bits around the six
    // written ones must survive: 0xFF with one bit skipped keeps its first and last bit around
    // 101011, giving 1101'0111.
    const auto packed = [](bool lsbFirst, int skip, Bytes bytes) {
        glPixelStorei(GL_PACK_LSB_FIRST, lsbFirst);
        glPixelStorei(GL_PACK_SKIP_PIXELS, skip);
        glReadPixels(0, 0, 6, 1, GL_STENCIL_INDEX, GL_BITMAP, bytes.data());
        return bytes;
    };
    EXPECT_EQ(packed(false, 1, {0xFF}), (Bytes{0b1101'0111}));
    EXPECT_EQ(packed(false, 13, {0x55, 0, 0x1F}), (Bytes{0x55, 0b0000'0101, 0b0111'1111}));
    EXPECT_EQ(packed(true, 5, {0x1F, 0xF0}), (Bytes{0b1011'1111, 0b1111'0110}));

    glPixelZoom(0.45f, 1);  // keeps bits 1, 3 and 5
    glDrawPixels(6, 1, GL_STENCIL_INDEX, GL_BITMAP, bits.data());
    // The last packed call left a skip of 5, which would also shift what readValues stores. The
    // fourth value is left from the first drawing.
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    EXPECT_EQ(readValues<uint8_t>(4, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE), (Bytes{0, 0, 1, 0}));
}

TEST(RoundTrip, StencilValuesGoThroughTheWriteMaskAlone) {
    GlWindow window(trueColor());
    window.usePixelCoordinates();
    glRasterPos2i(0, 0);
    glEnable(GL_STENCIL_TEST);
    // A stencil test that applied to these drawings would reject every pixel.
    glStencilFunc(GL_NEVER, 0, 0xFF);
    const GLubyte bytes[] = {200, 7};
    const GLushort shorts[] = {0x01F0, 0x0033};
    const GLint ints[] = {-1, 0x25};

    glDrawPixels(2, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, bytes);
    EXPECT_EQ(readValues<float>(2, GL_STENCIL_INDEX, GL_FLOAT), (std::vector<float>{200, 7}));
    // A signed byte has room for seven bits, so 200 comes back as 200 & 0x7F = 72.
    EXPECT_EQ(readValues<GLbyte>(2, GL_STENCIL_INDEX, GL_BYTE), (std::vector<GLbyte>{72, 7}));
    glDrawPixels(2, 1, GL_STENCIL_INDEX, GL_UNSIGNED_SHORT, shorts);
    glStencilMask(0x0F);
    glDrawPixels(2, 1, GL_STENCIL_INDEX, GL_INT, ints);
    // The shorts kept their low eight bits, 0xF0 and 0x33. The mask then lets only the low four
    // bits change: -1 makes 0xF0 into 0xFF, and 0x25 makes 0x33 into 0x35.
    EXPECT_EQ(readValues<GLuint>(2, GL_STENCIL_INDEX, GL_UNSIGNED_INT), (std::vector<GLuint>{0xFF, 0x35}));
}

TEST(RoundTrip, DepthsKeepTheirTopBitsAndTakeTheRasterColor) {
    GlWindow window(trueColor());
    window.usePixelCoordinates();
    glEnable(GL_DEPTH_TEST);
    // Depth is written only while the depth test is on, so the test is enabled but made to pass
    // for every value.
    glDepthFunc(GL_ALWAYS);
    glColor3f(0, 1, 0);
    glRasterPos2i(0, 0);

    const GLuint words[] = {0x80000000, 0xFFFFFFFF, 0x1234ABCD};
    glDrawPixels(3, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, words);
    EXPECT_EQ(readValues<GLushort>(3, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT),
              (std::vector<GLushort>{0x8000, 0xFFFF, 0x1234}));
    // The buffer has 16 bits and takes the top half of each word without rounding: 0x1234ABCD
    // becomes 0x1234, not 0x1235. Read as 32 bits, the lower half is zero, even for the largest
    // depth.
    EXPECT_EQ(readValues<GLuint>(3, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT),
              (std::vector<GLuint>{0x80000000, 0xFFFF0000, 0x12340000}));
    EXPECT_EQ(readPixel(2, 0), kGreen);

    const float floats[] = {-3, 2, NAN};
    glDrawPixels(3, 1, GL_DEPTH_COMPONENT, GL_FLOAT, floats);
    // Values are clamped to [0, 1], and NaN is stored as 0.
    EXPECT_EQ(readValues<float>(3, GL_DEPTH_COMPONENT, GL_FLOAT), (std::vector<float>{0, 1, 0}));

    // Saving and restoring the buffer, which goes through floats, must not wear the values down.
    std::vector<GLushort> shorts(16);
    for (GLushort& value : shorts) value = rand();
    glDrawPixels(16, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, shorts.data());
    glCopyPixels(0, 0, 16, 1, GL_DEPTH);
    EXPECT_EQ(readValues<GLushort>(16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT), shorts);
}

TEST(RoundTrip, ReadingLeavesWhatLiesOutsideTheWindow) {
    GlWindow window(trueColor(8, 8));
    window.usePixelCoordinates();
    const std::vector<Rgba> pixels = numberedPixels(8, 8);
    glRasterPos2i(0, 0);
    drawImage(8, 8, pixels);

    constexpr Rgba kUntouched{9, 9, 9, 9};
    // The rectangles overlap the window at an edge or a corner, or miss it altogether; the last
    // would overflow if its far corner were computed in 32 bits. From -3, 0 the first three values
    // of each row stay untouched and the fourth is the window's first pixel.
    for (const auto& [left, bottom] : {std::pair{-3, 0}, {-1, -1}, {5, 6}, {-10, 0}, {0, 8}, {INT_MAX, INT_MIN}}) {
        std::vector<Rgba> read(100, kUntouched);
        glReadPixels(left, bottom, 10, 10, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        for (int i = 0; i < 100; ++i) {
            const int64_t x = int64_t{left} + i % 10, y = int64_t{bottom} + i / 10;
            ASSERT_EQ(read[i], x >= 0 && x < 8 && y >= 0 && y < 8 ? pixels[y * 8 + x] : kUntouched)
                << left << ", " << bottom;
        }
    }
}

TEST(RoundTrip, AWindowWiderThanTheRowBuffers) {
    constexpr int kWide = 2100;
    host::setDisplayMode({2304, 64, 32});
    GlWindow window({.width = kWide, .height = 2, .x = 0, .y = 0, .displayBits = 32});
    const std::vector<Rgba> pixels = numberedPixels(kWide, 1);
    // With no matrices set, -1, -1 is the lower left corner of the view volume and still counts as
    // inside it.
    glRasterPos2i(-1, -1);
    // ABGR in one word puts red in the lowest byte, so on this little-endian platform it matches
    // the layout of Rgba.
    glDrawPixels(kWide, 1, GL_ABGR_EXT, GL_UNSIGNED_INT_8_8_8_8_EXT, pixels.data());
    // An empty bitmap draws nothing but moves the raster position up a row. The copy that follows
    // therefore overlaps its source, and row 0 lands in row 1.
    glBitmap(0, 0, 0, 0, 0, 1, nullptr);
    glCopyPixels(0, 0, kWide, 2, GL_COLOR);
    EXPECT_EQ(readImage(0, 1, kWide, 1), pixels);

    host::failAllocation();
    // Reading so wide a row has to allocate, so the injected failure surfaces as an error; the
    // pixels returned are of no interest.
    readImage(0, 1, kWide, 1);
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
}

}  // namespace
}  // namespace sarne::test
