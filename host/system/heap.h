// The global heap, on malloc so that the sanitizers see every block.
#pragma once

#include <cstddef>

namespace sarne::host {

struct HeapUsage {
    int blocks = 0;
    size_t bytes = 0;

    bool operator==(const HeapUsage&) const = default;
};

HeapUsage heapUsage();

}  // namespace sarne::host
