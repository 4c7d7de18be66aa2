// The plane through three per-vertex values, in the form that the row walk steps it.
#pragma once

#include "vertex.h"

namespace sarne {

struct AttributePlane {
    double start;  // at the first pixel of the first row
    double dx, dy;
    double rowStep;  // along the long edge's small step
};

// What the planes of one triangle have in common. Everything is in window direction.
struct PlaneFrame {
    const GlVertex *top, *bottom, *middle;
    double dxLong, dyLong, dxUpper, dyUpper;  // from the top vertex, divided by twice the area
    double dx0, dy0;                          // from the top vertex to the centre of the first pixel
    int32_t smallStep;                        // the long edge's, in columns
    int32_t bigStepSign;                      // its big step is one column further this way

    // `value` gives the quantity at a vertex.
    template <class Value>
    AttributePlane planeOf(Value value) const {
        const double atTop = value(*top);
        const double alongLong = value(*bottom) - atTop, alongUpper = value(*middle) - atTop;
        const double dx = alongUpper * dyLong - alongLong * dyUpper;
        const double dy = alongLong * dxUpper - alongUpper * dxLong;
        return {atTop + dx * dx0 + dy * dy0, dx, dy, dy + smallStep * dx};
    }

    template <class FloatGroup>
    void setFloatGroup(FloatGroup& group, const AttributePlane& plane) const {
        group.edge = plane.start;
        group.xStep = plane.dx;
        group.rowStep[0] = plane.rowStep;
        group.rowStep[1] = plane.rowStep + bigStepSign * plane.dx;
    }
};

// The factor that turns a vertex's s, t and q into s/w, t/w and q/w.
inline float perspectiveFactor(const GlVertex& v, bool alreadyDivided) { return alreadyDivided ? 1 : v.invW; }

}  // namespace sarne
