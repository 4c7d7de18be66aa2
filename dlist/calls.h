// List calls inside lists.
#pragma once

#include "base.h"

namespace sarne {

void GLAPIENTRY __glRecordCallList(GLuint list);
void GLAPIENTRY __glRecordCallLists(GLsizei n, GLenum type, const GLvoid* lists);

// Each takes the address of its entry's arguments and returns the address just behind them.
const uint8_t* __glReplayCallList(const uint8_t* args);
const uint8_t* __glReplayCallLists(const uint8_t* args);

}  // namespace sarne
