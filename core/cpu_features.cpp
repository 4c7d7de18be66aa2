// Processor detection, and the switches that overrule it.
#include "core/cpu_features.h"

#include <cstdlib>

#include "context.h"

namespace sarne {
namespace {

// Works out which vector instruction sets the processor has, once per process, and ors the answer
// into each context that asks. CPUID gives the starting set, then three environment variables may
// set or clear one bit each, so a switch wins over the processor. The result stays in a
// process-wide word, and a flag beside it makes later calls skip the detection.
constexpr uint32_t kEflagsId = 1u << 21;

constexpr uint32_t kFeatureLeaf = 1;
constexpr uint32_t kFirstExtendedLeaf = 0x80000000;
constexpr uint32_t kExtendedFeatureLeaf = 0x80000001;

// In EDX.
constexpr uint32_t kStandardMmx = 1u << 23;
constexpr uint32_t kStandardSse = 1u << 25;
constexpr uint32_t kExtended3dNow = 1u << 31;

// Written at a first binding, which holds the global lock.
uint32_t gCpuFeatures;
bool gCpuFeaturesDetected;

// A processor has CPUID if it lets the ID flag be changed.
bool hasCpuid() {
    const uint32_t flags = __builtin_ia32_readeflags_u32();
    __builtin_ia32_writeeflags_u32(flags ^ kEflagsId);
    const uint32_t changed = __builtin_ia32_readeflags_u32() ^ flags;
    __builtin_ia32_writeeflags_u32(flags);
    // The XOR leaves a one only where the write took effect, so bit 21 survives here only if the
    // flag could be flipped.
    return changed & kEflagsId;
}

struct CpuidResult {
    uint32_t eax, ebx, ecx, edx;
};

CpuidResult cpuid(uint32_t leaf) {
    CpuidResult result;
    asm("cpuid" : "=a"(result.eax), "=b"(result.ebx), "=c"(result.ecx), "=d"(result.edx) : "a"(leaf), "c"(0));
    return result;
}

uint32_t processorFeatures() {
    if (!hasCpuid()) return 0;
    // The first extended leaf returns the highest extended leaf in EAX. The feature leaf is read
    // only if that number reaches it; otherwise the extended features count as 0.
    const uint32_t extended = cpuid(kFirstExtendedLeaf).eax > kFirstExtendedLeaf ? cpuid(kExtendedFeatureLeaf).edx : 0;
    const uint32_t standard = cpuid(kFeatureLeaf).edx;
    uint32_t features = 0;
    // Streaming SIMD brings MMX with it here, whatever the MMX bit says.
    if (standard & kStandardSse) features |= kCpuSse | kCpuMmx;
    if (standard & kStandardMmx) features |= kCpuMmx;
    if (extended & kExtended3dNow) features |= kCpu3dNow;
    return features;
}

void applySwitch(const char* name, uint32_t feature) {
    const char* setting = std::getenv(name);
    // An unset variable leaves the detected bit alone. atoi yields 0 for text that is not a
    // number, so both "0" and "off" clear the bit, while "1" sets it.
    if (setting) gCpuFeatures = std::atoi(setting) ? gCpuFeatures | feature : gCpuFeatures & ~feature;
}

}  // namespace

void __glDetectCpuFeatures(GlContext* ctx) {
    if (!gCpuFeaturesDetected) {
        gCpuFeatures = processorFeatures();
        applySwitch("__GL_FORCE_SSIMD", kCpuSse);
        applySwitch("__GL_FORCE_MMX", kCpuMmx);
        applySwitch("__GL_FORCE_K3D", kCpu3dNow);
        gCpuFeaturesDetected = true;
    }
    ctx->cpuFeatures |= gCpuFeatures;
}

}  // namespace sarne
