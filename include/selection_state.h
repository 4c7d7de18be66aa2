// The name stack, and where selection mode writes its hit records. The buffer belongs to the application.
#pragma once

#include "base.h"

namespace sarne {

struct GlSelection {
    bool hitOpen;       // further hits widen the open record; any name-stack command closes it
    GLuint* nameStack;  // `limits.nameStackDepth` entries, allocated with the context
    GLuint* nameTop;    // the next free entry
    bool overflow;      // a value did not fit; nothing more is written
    GLuint* buffer;
    GLuint* write;
    int32_t size;  // in values
    int32_t hitCount;
    GLuint* openRecord;  // its minimum depth, which the maximum follows
};

}  // namespace sarne
