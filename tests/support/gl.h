// The GL commands as a test calls them. Tests live in namespace sarne::test, where glBegin is the loader's entry point
// even when the driver's own sarne::glBegin is in sight, and where the extension commands have entry points too.
#pragma once

#include <opengl.h>

#include "host/loader/loader.h"

namespace sarne::test {

#define X(name, kind, Result, parameters) using ::gl##name;
SARNE_CORE_COMMANDS(X)
#undef X

template <auto slot>
struct TableCall;

template <class Result, class... Args, Result (GLAPIENTRY* host::CommandTable::*slot)(Args...)>
struct TableCall<slot> {
    static Result GLAPIENTRY run(Args... arguments) { return (host::currentTable().*slot)(arguments...); }
};

#define X(name, kind, Result, parameters) inline constexpr auto gl##name = TableCall<&host::CommandTable::name>::run;
SARNE_EXTENSION_COMMANDS(X)
#undef X

}  // namespace sarne::test
