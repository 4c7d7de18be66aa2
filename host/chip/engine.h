// A model of the Sarne 3D drawing engine: it takes the ordered stream of register writes and draws into video memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/chip/engine_memory.h"
#include "host/chip/engine_state.h"
#include "host/chip/primitives.h"

namespace sarne::host {

class Engine {
public:
    explicit Engine(std::span<uint8_t> videoMemory) : memory_(videoMemory) {}

    // Offsets count bytes from the start of the register block.
    void write(uint32_t offset, uint32_t value);
    uint32_t read(uint32_t offset);

    // What the engine was told to do, so that a test can prove which road drew.
    struct Counts {
        int triangles = 0;       // from vertices, without the dummy that closes a batch
        int setUpTriangles = 0;  // from set-up packets
        int lines = 0;           // one for each pass of a wide line and each column of a point
        int fills = 0;
        int blits = 0;
        int writes = 0;
        int statusReads = 0;

        int primitives() const { return triangles + setUpTriangles + lines; }
    };
    const Counts& counts() const { return counts_; }
    void clearCounts() { counts_ = {}; }

    struct Write {
        uint32_t offset;
        uint32_t value;
        bool inBurst = false;  // data for the last command, not a state register

        bool operator==(const Write&) const = default;
    };
    void setTracing(bool on) { tracing_ = on; }
    const std::vector<Write>& trace() const { return trace_; }
    void clearTrace() { trace_.clear(); }
    // The traced values of one state or command register, in order.
    std::vector<uint32_t> traced(uint32_t offset) const;

    // The value that a state register holds now.
    uint32_t state(uint32_t offset) const { return state_[offset]; }

    // A deferred engine draws nothing until its status is polled, so a missing idle wait shows as wrong pixels.
    void setDeferred(bool on);
    bool busy() const { return hung_ || !pending_.empty(); }
    // Does the deferred work, as time would.
    void finish();

    // A hung engine reports itself busy for ever.
    void setHung(bool on) { hung_ = on; }

    // Writes that made no sense, such as a burst cut short. A sound driver causes none.
    const std::vector<std::string>& faults() const { return faults_; }
    // Accesses beyond the end of video memory.
    uint32_t strayAccesses() const { return memory_.strayAccesses(); }

private:
    enum class Burst { kLine, kVertices, kSetUp };

    void writeState(uint32_t offset, uint32_t value);
    void start2d();
    void openBurst(uint32_t command);
    void closeBurst();
    void takeLine();
    void takeVertices();
    void takeSetUp();
    void fault(const char* what, uint32_t offset, uint32_t value);

    // Runs `job(state, memory)` now, or later with the state of now.
    template <class Job>
    void submit(const Job& job);

    chip::Memory memory_;
    chip::State state_;
    size_t paletteIndex_ = state_.palette.size();  // at the end while no palette is expected
    int stipplePhase_ = 0;
    std::array<chip::Vertex, 3> slots_{};
    chip::Trapezoid trapezoid_{};

    Burst burstKind_ = Burst::kLine;
    size_t burstLength_ = 0;
    std::vector<uint32_t> burst_;

    bool deferred_ = false;
    bool hung_ = false;
    std::vector<std::function<void()>> pending_;

    bool tracing_ = false;
    std::vector<Write> trace_;
    Counts counts_;
    std::vector<std::string> faults_;
};

}  // namespace sarne::host
