// Value counts of the fog, light and material parameters.
#include "core/param_counts.h"

#include "core/command.h"

namespace sarne {

// Sorts a parameter name by the size of its value: 4 for colours and positions, 3 for a spot
// direction or a set of colour indexes, 1 for scalars.
int __glCountFogfParams(GLenum pname) {
    if (pname == GL_FOG_COLOR) return 4;
    return isOneOf(pname, GL_FOG_INDEX, GL_FOG_DENSITY, GL_FOG_START, GL_FOG_END, GL_FOG_MODE) ? 1 : -1;
}

int __glCountLightfParams(GLenum pname) {
    if (isOneOf(pname, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION)) return 4;
    if (pname == GL_SPOT_DIRECTION) return 3;
    // The two ends enclose five consecutive names, the spot exponent and cutoff and the three
    // attenuations, all scalars.
    return inRange(pname, GL_SPOT_EXPONENT, GL_QUADRATIC_ATTENUATION) ? 1 : -1;
}

int __glCountLightModelfParams(GLenum pname) {
    if (pname == GL_LIGHT_MODEL_AMBIENT) return 4;
    return isOneOf(pname, GL_LIGHT_MODEL_LOCAL_VIEWER, GL_LIGHT_MODEL_TWO_SIDE) ? 1 : -1;
}

int __glCountMaterialfParams(GLenum pname) {
    if (isOneOf(pname, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_AMBIENT_AND_DIFFUSE)) return 4;
    if (pname == GL_COLOR_INDEXES) return 3;
    return pname == GL_SHININESS ? 1 : -1;
}

}  // namespace sarne
