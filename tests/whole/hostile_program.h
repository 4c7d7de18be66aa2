// An application gone mad. Calls picked blindly would soon leave a state in which nothing draws, so most of them come
// in the sequences that real programs use, and any command at all may interrupt those.
#pragma once

#include <functional>

#include "tests/whole/hostile_call.h"

namespace sarne::test::hostile {

constexpr int kSlots = 356;

// What was called. It holds no pointers, so that it can outlive a crash in memory shared with another process.
struct Journal {
    struct Entry {
        int slot;
        Arguments arguments;
    };
    std::array<Entry, 40> recent;
    int calls;
    std::array<int, kSlots> executed;  // at once and without an error
};

// Plays round after round until so many calls are made, and then, up to three times as many, until the journal is
// `enough`. That happens in a process of its own, so that even a crash or a hang is reported with the seed and the last
// calls.
Journal playRounds(int calls, const std::function<void(int round, Journal&)>& play,
                   const std::function<bool(const Journal&)>& enough = nullptr);

// Makes some two thousand calls in the current context, and leaves it in a plain state, with pixel coordinates.
void runProgram(uint32_t stream, Journal& journal, const std::function<void()>& betweenFrames);

// With one magenta triangle.
void coverWindow(int width, int height);

}  // namespace sarne::test::hostile
