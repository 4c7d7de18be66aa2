// The engine's front end: tells state writes from burst data, and hands finished commands to the drawing units.
#include "host/chip/engine.h"

#include <cstdio>

#include "host/chip/bursts.h"

namespace sarne::host {

using namespace chip;

namespace {

constexpr uint32_t kBusyStatus = 0x80000000;
constexpr uint32_t kBlitMode = 0x200D0004;
constexpr uint32_t kFillMode = 0x200D0008;
constexpr int kLineOperation = 4;
constexpr int kTriangleOperation = 5;
constexpr uint32_t kPaletteFollows = 0x80;

constexpr uint32_t kLoadsVertices = 0x40000000;
constexpr int kLoadAllSlots = 4;
constexpr uint32_t kLastPart = 0x10000000;

constexpr size_t kMaxFaults = 100;

int loadSelector(uint32_t command) { return field(command, 19, 3); }

// Only this exact order of corners matches; the same triangle listed from another corner would be
// counted.
bool isDummy(const std::array<Vertex, 3>& v) {
    return v[0].x == 1 && v[0].y == 0 && v[1].x == 0 && v[1].y == 1 && v[2].x == 0 && v[2].y == 0;
}

}  // namespace

template <class Job>
void Engine::submit(const Job& job) {
    // A deferred job needs its own copy of the state, because later register writes change state_
    // before the job runs. Memory is shared, so a job sees the pixels left by the jobs before it.
    if (deferred_)
        pending_.push_back([this, job, state = state_] { job(state, memory_); });
    else
        job(state_, memory_);
}

void Engine::write(uint32_t offset, uint32_t value) {
    ++counts_.writes;
    // Each data word must go 4 bytes beyond the last: the third goes to 0x48, which outside a
    // burst is kRasterOp. Only the open burst tells the two apart. A write elsewhere drops the
    // unfinished burst and is then handled as a state write.
    if (burstLength_ != 0 && offset != kPort + 4 * burst_.size()) {
        fault("burst cut short", offset, value);
        burstLength_ = 0;
    }
    const bool inBurst = burstLength_ != 0;
    if (tracing_) trace_.push_back({offset, value, inBurst});
    if (!inBurst) return writeState(offset, value);

    burst_.push_back(value);
    if (burst_.size() == burstLength_) closeBurst();
}

uint32_t Engine::read(uint32_t offset) {
    if (offset != kStatus) return 0;
    ++counts_.statusReads;
    // Taken before finish() empties the queue, so the first poll after deferred work reports busy
    // and the next reports idle, unless the engine is hung.
    const bool wasBusy = busy();
    finish();
    return wasBusy ? kBusyStatus : 0;
}

std::vector<uint32_t> Engine::traced(uint32_t offset) const {
    std::vector<uint32_t> values;
    for (const Write& write : trace_)
        if (write.offset == offset && !write.inBurst) values.push_back(write.value);
    return values;
}

void Engine::setDeferred(bool on) {
    // Work queued so far must be drawn first, or later immediate jobs would overtake it.
    finish();
    deferred_ = on;
}

void Engine::finish() {
    // Jobs run in the order they were submitted. They get only a state and the memory, so none can
    // add to the queue during the loop.
    for (const auto& job : pending_) job();
    pending_.clear();
}

void Engine::writeState(uint32_t offset, uint32_t value) {
    if (offset % 4 != 0 || offset >= kRegistersEnd) return fault("no such register", offset, value);
    // Stored before the switch, because the decoders that run later read the command and the mode
    // back from state_.
    state_.words[offset / 4] = value;
    switch (offset) {
    case kTargetLast: return start2d();
    case kCommand: return openBurst(value);
    case kPort: return fault("data without a command", offset, value);
    case kStipple: stipplePhase_ = 0; return;
    // The flag arms the palette at entry 0, and 128 palette words then fill its 256 entries.
    // Without the flag the index rests at the end, where a palette word is a fault.
    case kTextureHeight: paletteIndex_ = value & kPaletteFollows ? 0 : state_.palette.size(); return;
    case kPalette:
        if (paletteIndex_ == state_.palette.size()) return fault("unexpected palette word", offset, value);
        // The low half comes first: 0x22221111 puts 0x1111 in the first entry and 0x2222 in the
        // second. The size is even, so one check covers both.
        state_.palette[paletteIndex_++] = field(value, 0, 16);
        state_.palette[paletteIndex_++] = field(value, 16, 16);
        return;
    }
}

void Engine::start2d() {
    if (state_[kMode] == kBlitMode) {
        ++counts_.blits;
        submit(&blit);
    } else if ((state_[kMode] & ~kModeProtect) == kFillMode) {
        ++counts_.fills;
        submit(&fill);
    } else {
        fault("unknown 2-D operation", kMode, state_[kMode]);
    }
}

// Runs only while burstLength_ is 0. A refused command leaves it so, and data words that follow to
// the port are faults too.
void Engine::openBurst(uint32_t command) {
    const int operation = field(state_[kMode], 28, 4);
    const uint32_t format = state_[kFormat];
    burst_.clear();
    if (operation == kLineOperation) {
        burstKind_ = Burst::kLine;
        burstLength_ = lineLength(format);
    } else if (operation != kTriangleOperation) {
        fault("unknown 3-D operation", kMode, state_[kMode]);
    } else if (!(command & kLoadsVertices)) {
        burstKind_ = Burst::kSetUp;
        // Selectors 0 to 2 load one slot and 4 loads all three; 3, 5, 6 and 7 are refused.
        burstLength_ = setUpLength(format, command);
    } else if (const int load = loadSelector(command); load == kLoadAllSlots || load < 3) {
        burstKind_ = Burst::kVertices;
        burstLength_ = vertexLength(format) * (load == kLoadAllSlots ? 3 : 1);
    } else {
        fault("no such vertex slot", kCommand, command);
    }
}

void Engine::closeBurst() {
    // Cleared first, so that the next write counts as a state write. The words stay in burst_
    // until the next command.
    burstLength_ = 0;
    switch (burstKind_) {
    case Burst::kLine: return takeLine();
    case Burst::kVertices: return takeVertices();
    case Burst::kSetUp: return takeSetUp();
    }
}

void Engine::takeLine() {
    Line line = decodeLine(state_, burst_);
    line.stipplePhase = stipplePhase_;
    // The pattern runs on from line to line until kStipple is written. With a period of 16, two
    // lines of 10 pixels start at phases 0 and 10, and a third at 4. It advances here and not when
    // drawing, so deferred lines keep their phases.
    stipplePhase_ = (stipplePhase_ + line.length) % stipplePeriod(state_);
    ++counts_.lines;
    submit([line](const State& state, Memory& memory) { drawLine(state, memory, line); });
}

void Engine::takeVertices() {
    const uint32_t command = state_[kCommand];
    const std::span<const uint32_t> words = burst_;
    if (loadSelector(command) == kLoadAllSlots) {
        // Each vertex has a third of the burst: of 24 words, they start at 0, 8 and 16.
        for (size_t slot = 0; slot < 3; ++slot)
            slots_[slot] = decodeVertex(state_, words.subspan(slot * words.size() / 3));
    } else {
        // The other two slots keep their earlier vertices, so a single new vertex is enough for
        // another triangle.
        slots_[loadSelector(command)] = decodeVertex(state_, words);
    }

    // A copy, because flat shading overwrites the corners' colours, while the slots must keep
    // their own for triangles to come.
    std::array<Vertex, 3> corners = slots_;
    if (state_[kFormat] & kFormatFlat) {
        const int flatSlot = field(command, 0, 2);
        if (flatSlot == 3) return fault("no such colour slot", kCommand, command);
        for (Vertex& corner : corners) corner.color = slots_[flatSlot].color;
    }
    if (!isDummy(corners)) ++counts_.triangles;
    submit([corners](const State& state, Memory& memory) { drawTriangle(state, memory, corners); });
}

void Engine::takeSetUp() {
    // trapezoid_ outlives the burst, and the job takes a copy, so the next packet cannot alter a
    // part that is still pending.
    decodeSetUp(state_, burst_, trapezoid_);
    // Counted on the last part only, so a triangle sent in two parts counts once.
    if (state_[kCommand] & kLastPart) ++counts_.setUpTriangles;
    submit([part = trapezoid_](const State& state, Memory& memory) { drawTrapezoid(state, memory, part); });
}

void Engine::fault(const char* what, uint32_t offset, uint32_t value) {
    // Later faults are dropped, so a long run of bad writes cannot grow the list without end.
    if (faults_.size() == kMaxFaults) return;
    char text[80];
    std::snprintf(text, sizeof text, "%s: register 0x%02x = 0x%08x", what, offset, value);
    faults_.emplace_back(text);
}

}  // namespace sarne::host
