// What a context's buffer objects and procedure slots hold before its first validation.
#pragma once

#include "base.h"

namespace sarne {

void __hwSetupBuffers(GlContext* ctx);

// The slots that do not depend on the drawable.
void __hwInstallProcs(GlContext* ctx);

// The validation steps and choosers: the chip's for a window, the generic ones for a bitmap.
void installValidation(GlContext* ctx);

}  // namespace sarne
