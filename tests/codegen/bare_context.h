// A context that holds nothing but the code generator, and a way to call generated code that checks its manners.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "context.h"
#include "fpu.h"

namespace sarne::test {

class BareContext {
public:
    BareContext();
    ~BareContext();

    GlContext* get() const { return context_.get(); }
    GlContext* operator->() const { return get(); }
    operator GlContext*() const { return get(); }

    static inline int liveBlocks = 0;
    static inline int allocationsUntilFailure = -1;  // one allocation fails when this has counted down to 0

private:
    std::unique_ptr<GlContext> context_;
};

bool liesIn(const GlOgCodeBlock& block, const void* code);

enum class Routine { Spanlet, Vertex, Fill };

// Calls with the first two arguments in ECX and EDX and, but for a spanlet, two on the stack. It fails the test unless
// the registers that this kind of routine keeps, ESP, the x87 control word and the empty x87 stack all come back.
uint32_t checkedCall(Routine kind, const void* code, std::array<uintptr_t, 4> arguments,
                     uint16_t control = kFpuDoubleNearest);

template <class T>
uintptr_t word(T* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

}  // namespace sarne::test
