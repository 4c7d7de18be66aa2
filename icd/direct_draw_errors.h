// The symbolic names of DirectDraw 2's results.
#pragma once

namespace sarne {

// "Unknown" for a result that has none.
const char* directDrawErrorName(long result);

}  // namespace sarne
