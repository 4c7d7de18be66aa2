// The chip model by itself, fed with words written out by hand.
#include "host/chip/engine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <utility>

namespace sarne::test {
namespace {

constexpr int kSide = 8;

// An 8 x 8 surface of 32-bit pixels at the start of video memory, and room for three more.
class EngineModel : public testing::Test {
protected:
    EngineModel() { send({{0xc0, 0x40100000}, {0x54, 0}, {0x58, 0x00070007}}); }

    void send(std::initializer_list<std::pair<uint32_t, uint32_t>> writes) {
        for (const auto& [offset, value] : writes) engine.write(offset, value);
    }

    void burst(uint32_t command, std::initializer_list<uint32_t> words) {
        engine.write(0x3c, command);
        uint32_t offset = 0x40;
        for (const uint32_t word : words) engine.write(std::exchange(offset, offset + 4), word);
    }

    void fill(uint32_t first, uint32_t last, uint32_t color) {
        send({{0x60, color}, {0x44, 0x200D0008}, {0x08, first}, {0x0c, last}});
    }

    uint32_t pixel(int x, int y) const {
        uint32_t value;
        std::memcpy(&value, &memory[4 * (y * kSide + x)], 4);
        return value;
    }

    // The low hexadecimal digit of each pixel, with a dot for 0.
    std::string row(int y) const {
        std::string text;
        for (int x = 0; x < kSide; ++x) text += ".123456789abcdef"[pixel(x, y) % 16];
        return text;
    }

    static uint32_t real(float value) { return std::bit_cast<uint32_t>(value); }

    std::vector<uint8_t> memory = std::vector<uint8_t>(4 * 4 * kSide * kSide);
    host::Engine engine{memory};
};

TEST_F(EngineModel, FillsAndBlitsIgnoreTheScissorAndStayInsideVideoMemory) {
    send({{0x54, 0x10001}, {0x58, 0}});
    fill(0x00010002, 0x00020004, 7);
    EXPECT_EQ(row(0) + row(1) + row(2) + row(3), "..........777.....777...........");

    // The target starts two rows before video memory, so its row 2 is the surface's row 0.
    send({{0xc0, 0x401FFFF8}, {0xd0, 0x00100000}, {0x44, 0x200D0004}});
    send({{0x00, 0x00010003}, {0x04, 0x00010005}, {0x08, 0x00020000}, {0x0c, 0x00020002}});
    EXPECT_EQ(row(0), "77......");
    EXPECT_EQ(engine.strayAccesses(), 0u);

    fill(0x01000000, 0x01000007, 9);
    EXPECT_EQ(engine.strayAccesses(), 1u);
    EXPECT_EQ(engine.counts().fills, 2);
    EXPECT_EQ(engine.counts().blits, 1);
}

TEST_F(EngineModel, DeferredWorkWaitsForAPollAndKeepsTheStateOfItsTime) {
    engine.setDeferred(true);
    fill(0, 0, 1);
    fill(1, 1, 2);
    EXPECT_EQ(row(0), "........");
    EXPECT_NE(engine.read(0x20) & 0xF8800000, 0u);
    EXPECT_EQ(engine.read(0x20) & 0xF8800000, 0u);
    EXPECT_EQ(row(0), "12......");
}

TEST_F(EngineModel, TrianglesShareNoPixelAndTheDummyDrawsNone) {
    // Additive blending counts how often a pixel is drawn. Every edge runs through pixel centres.
    send({{0x80, 0x11}, {0x44, 0x50880000}, {0x30, 0x10000028}});
    burst(0x40200000, {1, real(1), real(1), 9, real(5), real(1), 9, real(1), real(5)});
    burst(0x40000000, {2, real(5), real(5)});
    burst(0x50200004, {1, real(1), 0, 1, 0, real(1), 1, 0, 0});

    const char* expected[] = {"........", "........", "..1112..", "..1122..", "..1222..", "..2222..", "........"};
    for (int y = 0; y < 7; ++y) EXPECT_EQ(row(y), expected[y]) << y;
    EXPECT_EQ(engine.counts().triangles, 2);

    // Centres on an upright edge, x = 4, belong to the triangle on its left.
    fill(0, 0x00070007, 0);
    send({{0x44, 0x50880000}});
    burst(0x40200000, {1, real(1), real(1), 1, real(4), real(1), 1, real(4), real(5)});
    burst(0x40200000, {2, real(4), real(1), 2, real(7), real(5), 2, real(4), real(5)});
    const char* upright[] = {"........", "........", "..111...", "...112..", "....122.", ".....222", "........"};
    for (int y = 0; y < 7; ++y) EXPECT_EQ(row(y), upright[y]) << y;
    EXPECT_EQ(engine.state(0x58), 0x00070007u) << "a burst passes over the scissor registers";
    EXPECT_TRUE(engine.faults().empty());
}

TEST_F(EngineModel, LinesStepByBresenhamWrapAndKeepTheirStipplePhase) {
    // From (-2, 1) to (6, 3): 8 steps, 2 of them diagonal.
    send({{0x44, 0x40080000}, {0x30, 0x10000029}});
    burst(0x12000060, {0xFFE00010, 0x200C1FFC, 0x00040000, 5});
    EXPECT_EQ(row(1) + row(2) + row(3), "5........5555........5..");

    // Two lines of four pixels take the pattern's first eight bits, unless it is written again between them.
    send({{0x6c, 0x00C5}, {0x44, 0x48000000}});
    burst(0x12000040, {0x00000050, 0x20080000, 0x00040000, 1});
    burst(0x12000080, {0x00400050, 0x20080000, 0x00040000, 2});
    EXPECT_EQ(row(5), "1.1...22");
    send({{0x6c, 0x00C5}});
    burst(0x12000040, {0x00000060, 0x20080000, 0x00040000, 3});
    EXPECT_EQ(row(6), "3.3.....");
}

TEST_F(EngineModel, ReportsAStreamThatMakesNoSense) {
    send({{0x44, 0x50080000}, {0x30, 0x10000008}});
    burst(0x40000000, {0, 0});
    send({{0x54, 0}, {0x40, 0}, {0xa8, 0}});
    ASSERT_EQ(engine.faults().size(), 3u);
    EXPECT_EQ(engine.faults()[0], "burst cut short: register 0x54 = 0x00000000");
}

}  // namespace
}  // namespace sarne::test
