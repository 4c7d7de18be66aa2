// The witness that the roads test relies on: it sees MMX and 3DNow! instructions, and nothing else that uses the same
// registers or opcodes, also where they ran in another process.
#include "tests/whole/mmx_witness.h"

#include <cpuid.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sarne::test {
namespace {

bool has3dNow() {
    unsigned unused, features = 0;
    __get_cpuid(0x80000001, &unused, &unused, &unused, &features);
    return features & bit_3DNOW;
}

TEST(MmxWitness, SeesMmxAnd3dNowButNotX87OrSse) {
    struct Case {
        const char* what;
        void (*run)();
        bool isMmx;
    };
    const Case cases[] = {
        {"x87",
         [] {
             asm volatile("fld1; fld1; faddp; fstp %%st(0)" ::: "st");
         },
         false},
        {"SSE2 on the same opcodes",
         [] {
             asm volatile("pxor %%xmm0, %%xmm0; movq %%xmm0, %%xmm1" ::: "xmm0", "xmm1");
         },
         false},
        {"MMX",
         [] {
             asm volatile("pxor %%mm0, %%mm0; paddw %%mm0, %%mm0; emms" ::: "mm0");
         },
         true},
        {"MMX behind a segment prefix", [] { asm volatile(".byte 0x3E; emms"); }, true},
    };
    for (const Case& test : cases) {
        const MmxWitness witness;
        test.run();
        EXPECT_EQ(witness.sawMmx(), test.isMmx) << test.what;
    }
    if (has3dNow()) {
        const MmxWitness witness;
        asm volatile("femms");
        EXPECT_TRUE(witness.sawMmx()) << "3DNow!";
    }
}

TEST(MmxWitness, SeesWhatAChildRan) {
    const MmxWitness witness;
    const pid_t child = fork();
    if (child == 0) {
        asm volatile("emms");
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(witness.sawMmx());
}

}  // namespace
}  // namespace sarne::test
