// Small scenes that between them make every part of the driver ask for memory.
#pragma once

#include <functional>
#include <vector>

#include "tests/support/gl_window.h"

namespace sarne::test {

// Running a step twice in a row comes to the same as running it once, so one that has failed can be tried again. False
// is a refusal by the window system.
using Step = std::function<bool(const GlWindow& window)>;

struct Workload {
    const char* name;
    std::vector<Step> steps;  // for a new context; they leave a picture in the back buffer
};

constexpr WindowConfig kWorkloadWindow{.width = 16, .height = 16, .x = 5, .y = 3};

const std::vector<Workload>& workloads();

}  // namespace sarne::test
