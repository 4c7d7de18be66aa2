// Processor detection and its switches. The emulated processor has all three features.
#include "context.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

struct Switch {
    const char *name, *value;
    uint32_t features;
};

class CpuFeatures : public testing::TestWithParam<Switch> {};

TEST_P(CpuFeatures, AreDecidedOnceForTheProcess) {
    setenv(GetParam().name, GetParam().value, true);
    const GlWindow first;
    EXPECT_EQ(currentContext()->cpuFeatures, GetParam().features);
    setenv("__GL_FORCE_K3D", GetParam().features & kCpu3dNow ? "0" : "1", true);
    const GlWindow second;
    EXPECT_EQ(currentContext()->cpuFeatures, GetParam().features);
}

INSTANTIATE_TEST_SUITE_P(, CpuFeatures,
                         testing::Values(Switch{"__GL_FORCE_MMX", "2", kCpuMmx | kCpu3dNow | kCpuSse},
                                         Switch{"__GL_FORCE_MMX", "0", kCpu3dNow | kCpuSse},
                                         Switch{"__GL_FORCE_SSIMD", "abc", kCpuMmx | kCpu3dNow},
                                         Switch{"__GL_FORCE_K3D", "0", kCpuMmx | kCpuSse}));

}  // namespace
}  // namespace sarne::test
