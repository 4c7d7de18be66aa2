// Reserving, binding, looking up and deleting the names of a GlNameSpace. What runs out of memory records
// GL_OUT_OF_MEMORY and leaves the name space valid. Nothing here takes a lock.
#pragma once

#include "name_space.h"

namespace sarne {

// A name space with one user, or null. Its last user frees it, which releases every bound object.
GlNameSpace* __glNewNameSpace(GlContext* ctx, const GlNameSpaceKind* kind);
void __glFreeNameSpace(GlContext* ctx, GlNameSpace* space);

// Reserves `count` (at least 1) consecutive names and returns the first, or 0.
GLuint __glGenNames(GlContext* ctx, GlNameSpace* space, GLuint count);
// The same, writing all of them, or zeros.
void __glGenNameArray(GlContext* ctx, GlNameSpace* space, GLuint count, GLuint* names);

// Reserves the name and puts the object, if any, in its slot with a reference count of 1. After a failure the object
// is still the caller's.
bool __glBindName(GlContext* ctx, GlNameSpace* space, GLuint name, void* object);

void __glDeleteNames(GlContext* ctx, GlNameSpace* space, GLuint first, GLuint count);

bool __glIsName(const GlNameSpace* space, GLuint name);

// What the name's slot holds, which may be the kind's default object, with a reference added; or null.
void* __glLockName(GlContext* ctx, GlNameSpace* space, GLuint name);
void __glUnlockName(GlContext* ctx, GlNameSpace* space, void* object);

// Locks base + names[i], read as glCallLists reads them; a name without a slot gives the kind's default object.
// An unknown type writes nothing.
void __glLockNameList(GlContext* ctx, GlNameSpace* space, GLsizei count, GLenum type, GLuint base, const void* names,
                      void** objects);
void __glUnlockNameList(GlContext* ctx, GlNameSpace* space, GLsizei count, void* const* objects);

}  // namespace sarne
