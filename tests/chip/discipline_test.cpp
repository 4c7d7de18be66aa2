// What every renderer owes the machine: silence while the engine is unavailable, and the caller's x87 control word.
#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

// volatile keeps the compiler from merging two reads, as it cannot see that drawing may change the
// register in between.
uint16_t controlWord() {
    uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

// With the depth test off lines go as runs, and with it on one by one.
void drawEveryMode(const std::function<void(GLenum mode, const Packets&)>& check) {
    for (const auto setDepthTest : {glDisable, glEnable}) {
        // The mode constants run without a gap from 0 to 9, so check is called twenty times in
        // all, each time after record() has returned and the primitive has been drawn.
        for (GLenum mode = GL_POINTS; mode <= GL_POLYGON; ++mode) {
            setDepthTest(GL_DEPTH_TEST);
            check(mode, record([&] { drawPoints(mode, {{4, 4}, {20, 5}, {21, 20}, {3, 19}, {3.1f, 19.1f}}); }));
        }
    }
}

class Renderers : public testing::TestWithParam<WindowConfig> {
protected:
    Renderers() { window.usePixelCoordinates(); }

    GlWindow window{GetParam()};
};

TEST_P(Renderers, WriteNothingWhileTheEngineIsUnavailable) {
    for (const uint32_t status : {host::kStatusSuspended, host::kStatusReserved}) {
        host::displayDriver().statusWord = status;
        // The whole trace must be empty, not just the packets, so a stray state write counts as a
        // failure too.
        drawEveryMode([](GLenum mode, const Packets&) { EXPECT_TRUE(host::engine().trace().empty()) << mode; });
    }
    host::displayDriver().statusWord = 0;
    // The same drawing must now produce packets, which ties the silence above to the status word.
    drawEveryMode([](GLenum mode, const Packets& packets) { EXPECT_FALSE(packets.empty()) << mode; });
}

TEST_P(Renderers, LeaveTheControlWordAsItWas) {
    constexpr uint16_t kExtendedRoundingUp = 0x0B7F;
    const uint16_t original = controlWord();
    setControlWord(kExtendedRoundingUp);
    // The word is set once, before the first primitive, so a later one starts from whatever its
    // predecessor left.
    drawEveryMode([&](GLenum mode, const Packets&) { EXPECT_EQ(controlWord(), kExtendedRoundingUp) << mode; });
    setControlWord(original);
}

INSTANTIATE_TEST_SUITE_P(, Renderers,
                         testing::Values(WindowConfig{.title = "Batches"},
                                         WindowConfig{.className = "tkLibWClass", .title = "Fog"},
                                         WindowConfig{.className = "ctkLibWClass", .title = "Conform Test"}),
                         [](const auto& info) { return info.param.className; });

}  // namespace
}  // namespace sarne::test
