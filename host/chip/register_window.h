// The address range in which the chip's registers appear.
#pragma once

#include <cstdint>

namespace sarne::host {

// Its first byte. The 3-D block lies inside it.
uint8_t* registerWindow();

}  // namespace sarne::host
