// Turns the open list's chain of records into one contiguous body.
#pragma once

#include "dlist/list_object.h"

namespace sarne {

// Null, with GL_OUT_OF_MEMORY recorded, when memory is short. Either way the chain is of no further use.
GlListObject* __glFlattenList(GlContext* ctx, GlListBuild* build);

}  // namespace sarne
