// What the randomised tests share. SARNE_SEED replays a run or starts another, and SARNE_LENGTH makes it longer.
#pragma once

#include <cstdlib>
#include <random>

namespace sarne::test {

inline uint32_t settingOr(const char* name, uint32_t fallback) {
    const char* value = std::getenv(name);
    return value ? std::strtoul(value, nullptr, 0) : fallback;
}

inline uint32_t runSeed() { return settingOr("SARNE_SEED", 1); }
inline int runLength(int usual) { return settingOr("SARNE_LENGTH", usual); }

// For a test that draws its own numbers: `usual` names its stream, which the usual seed leaves as it is.
inline std::mt19937 seededEngine(uint32_t usual) { return std::mt19937(usual + (runSeed() - 1) * 0x9E3779B9u); }

class Random {
public:
    // Different streams of one seed are independent of each other.
    explicit Random(uint32_t stream = 0) : engine_(runSeed() * 0x9E3779B9 + stream) {}

    uint32_t word() { return engine_(); }
    int between(int least, int greatest) { return least + word() % (greatest - least + 1); }
    float real(float least, float greatest) { return least + (greatest - least) * (word() >> 8) / (1 << 24); }
    bool oneIn(int count) { return word() % count == 0; }

    template <class Choices>
    auto pick(const Choices& choices) {
        return *(std::begin(choices) + word() % std::size(choices));
    }
    template <class T>
    T pick(std::initializer_list<T> choices) {
        return choices.begin()[word() % choices.size()];
    }

private:
    std::mt19937 engine_;
};

}  // namespace sarne::test
