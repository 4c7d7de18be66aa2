// Looking up capabilities, for the queries.
#pragma once

#include <optional>

#include "context.h"

namespace sarne {

// Whether a capability or client array is enabled; nothing when `cap` names neither.
std::optional<bool> capabilityState(const GlContext* ctx, GLenum cap);

}  // namespace sarne
