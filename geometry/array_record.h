// The array drawing commands while a list is compiled: the list gets the commands that the elements stand for.
#pragma once

#include "base.h"

namespace sarne {

void GLAPIENTRY __glRecordArrayElement(GLint i);
void GLAPIENTRY __glRecordArrayElementEXT(GLint i);
void GLAPIENTRY __glRecordDrawArrays(GLenum mode, GLint first, GLsizei count);
void GLAPIENTRY __glRecordDrawArraysEXT(GLenum mode, GLint first, GLsizei count);
void GLAPIENTRY __glRecordDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

}  // namespace sarne
