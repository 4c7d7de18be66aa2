// What the processor counter and the tests agree on. The counter is a plugin of the emulator: it counts every MMX and
// 3DNow! instruction that the guest runs, in a 64-bit word of shared memory that it leaves on this descriptor, so that
// a test can read it while it runs, in forked processes too.
#pragma once

namespace sarne::test {

constexpr int kSimdCounterDescriptor = 987;

}  // namespace sarne::test
