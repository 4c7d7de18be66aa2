// Tells whether MMX or 3DNow! instructions have run, by the count that the emulator keeps of them.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>

#include "tests/emulator/simd_counter.h"

namespace sarne::test {

// Counts from when it is made.
class MmxWitness {
public:
    MmxWitness() : start_(count()) {}

    bool sawMmx() const { return count() != start_; }

private:
    static uint64_t count() {
        static const volatile uint64_t* const counter = [] {
            void* shared = mmap(nullptr, sizeof(uint64_t), PROT_READ, MAP_SHARED, kSimdCounterDescriptor, 0);
            return shared == MAP_FAILED ? nullptr : static_cast<const volatile uint64_t*>(shared);
        }();
        if (!counter) {
            ADD_FAILURE() << "the emulator runs without its instruction counter, simd_counter.so";
            return 0;
        }
        return *counter;
    }

    uint64_t start_;
};

}  // namespace sarne::test
