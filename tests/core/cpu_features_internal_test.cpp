// Processor detection and its switches. The emulated processor has all three features.
#include "context.h"
#include "icd/context_handle.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Checks that environment switches decide the processor feature bits of a context, and that the
// generic renderer string follows from them. A Switch row names one variable, its value, the bits
// that remain and the renderer text. Both tests set the variable before they open a window,
// because the decision is made once and kept, so each case needs a process to itself.
struct Switch {
    const char *name, *value;
    uint32_t features;
    const char* genericRenderer;
};

class CpuFeatures : public testing::TestWithParam<Switch> {};

TEST_P(CpuFeatures, AreDecidedOnceForTheProcess) {
    setenv(GetParam().name, GetParam().value, true);
    const GlWindow first;
    EXPECT_EQ(currentContext()->cpuFeatures, GetParam().features);
    // Set against the bit seen above, "0" if it is on and "1" if not, so a second reading of the
    // environment would change the mask.
    setenv("__GL_FORCE_K3D", GetParam().features & kCpu3dNow ? "0" : "1", true);
    const GlWindow second;
    EXPECT_EQ(currentContext()->cpuFeatures, GetParam().features);
}

// The chip's name replaces it before the first binding is over, so only an allocation on the way can see it.
TEST_P(CpuFeatures, NameTheGenericRenderer) {
    setenv(GetParam().name, GetParam().value, true);
    const GlWindow window;
    const HGLRC fresh = wglCreateContext(window.dc);
    GlAllocatorTable& allocators = __wglFindContextHandle(reinterpret_cast<GlHandleValue>(fresh))->context->allocators;
    // Static, since the replacement captures nothing and can reach only static variables.
    static const auto calloc = allocators.calloc;
    static std::string firstSeen;
    allocators.calloc = [](GlContext* ctx, size_t count, size_t size) {
        if (ctx->rendererString && firstSeen.empty()) firstSeen = ctx->rendererString;
        return calloc(ctx, count, size);
    };
    ASSERT_TRUE(wglMakeCurrent(window.dc, fresh));
    EXPECT_EQ(firstSeen, GetParam().genericRenderer);
}

// In these rows "2" keeps MMX while "abc" clears SSE, and the text follows 3DNow: losing MMX alone
// leaves it unchanged.
INSTANTIATE_TEST_SUITE_P(, CpuFeatures,
                         testing::Values(Switch{"__GL_FORCE_MMX", "2", kCpuMmx | kCpu3dNow | kCpuSse,
                                                "Generic/MMX/K3D"},
                                         Switch{"__GL_FORCE_MMX", "0", kCpu3dNow | kCpuSse, "Generic/MMX/K3D"},
                                         Switch{"__GL_FORCE_SSIMD", "abc", kCpuMmx | kCpu3dNow, "Generic/MMX/K3D"},
                                         Switch{"__GL_FORCE_K3D", "0", kCpuMmx | kCpuSse, "Generic/Streaming SIMD"}));

}  // namespace
}  // namespace sarne::test
