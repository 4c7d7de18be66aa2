// The depth buffer: its set-up, its tests and its clear.
#pragma once

#include "context.h"

namespace sarne {

void __glSetupDepthBuffer16(GlDepthBuffer* buffer, GlContext* ctx);  // for up to 16 bits
void __glSetupDepthBuffer32(GlDepthBuffer* buffer, GlContext* ctx);

// The tables of tests are indexed by (function - GL_NEVER) plus these.
constexpr int kDepthTestNoWrite = 8;
constexpr int kDepthTestWide = 16;  // 32-bit elements
constexpr int kDepthTestCount = 32;

extern const GlDepthTestProc gDepthFragmentTests[kDepthTestCount];
extern const GlDepthCompareProc gDepthCompares[kDepthTestCount];

// Values of an encoding's `base` and `step` while it has epochs.
constexpr uint32_t kFirstEpoch = 0xFF000000;
constexpr uint32_t kEpochsDescend = 0xFF000000;
constexpr uint32_t kEpochsAscend = 0x01000000;

void updateFastClearAllowed(GlDepthBuffer* buffer);

// Turns the epochs around if their run has ended, and brings `depthFunc` up to date with the state.
void __glFlipDepthRange(GlDepthBuffer* buffer);

void __glClearDepthBuffer(GlDepthBuffer* buffer);

}  // namespace sarne
