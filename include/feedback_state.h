// Where feedback mode writes. The buffer belongs to the application.
#pragma once

#include "base.h"

namespace sarne {

struct GlFeedback {
    bool overflow;  // a value did not fit; nothing more is written
    float* buffer;
    float* write;
    int32_t size;  // in values
    GLenum type;
};

}  // namespace sarne
