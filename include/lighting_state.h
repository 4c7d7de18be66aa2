// Everything that lighting can work out before it sees a vertex. Colours are in buffer units. Generated code and the
// 3DNow! kernel address these fields.
#pragma once

#include "vertex.h"

namespace sarne {

struct GlLightParams;
struct GlMaterial;

constexpr int kShininessTableSize = 256;

// x^exponent for x from `threshold` to 1; below the threshold the power is too small to see.
struct GlShininessTable {
    int32_t refCount;  // the cache's reference included
    float threshold;
    float scale;  // entries per unit of x
    float exponent;
    float values[kShininessTableSize];
};

struct GlShininessCache {
    struct Entry {
        float exponent;
        GlShininessTable* table;
    };

    int32_t count, capacity;

    // They follow the header, sorted by ascending exponent.
    Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
};

// Light colour x material colour, for one face; alpha is unused.
struct GlLightProducts {
    GlColor ambient, diffuse, specular;
};

struct GlLightSource {
    GlLightProducts products[2];  // by face
    const GlLightParams* params;
    float constantAttenuation, linearAttenuation, quadraticAttenuation;
    float spotExponent;  // that spotTable was fetched for
    GlCoord eyePosition;
    GlVector3 eyeSpotDirection;  // unit length
    float cosCutoff;
    float invConstantAttenuation;
    bool isSpot;

    // Unit vectors with w = 0, valid unless needsVertexVector is set.
    GlCoord eyeHalfVector, eyeDirection;
    GlCoord objectHalfVector, objectDirection;

    float specularLuminance, diffuseLuminance;  // for colour-index lighting
    GlLightSource* next;                        // the next enabled light
    const float* spotTableValues;
    float spotThreshold, spotScale;
    GlShininessTable* spotTable;
    bool needsVertexVector;  // a local viewer, a spot light or a positional light
};

struct GlMaterialTerms {
    GlColor sceneColor;  // emission + model ambient x material ambient
    float shininess;     // that specularTable was fetched for
    const float* specularTableValues;
    float specularThreshold, specularScale;
    GlShininessTable* specularTable;
    float alpha;                                  // of every lit vertex
    float diffuseIndexRange, specularIndexRange;  // less the ambient index
};

struct GlLighting {
    GlLightSource* sources;  // limits.maxLights of them
    GlMaterialTerms frontTerms, backTerms;
    GlLightSource* list;              // the first enabled light
    GlMaterial* colorMaterialTarget;  // null when the current colour drives both faces
    GlMaterialTerms* colorMaterialTerms;
    GlShininessCache* shininessCache;
    GlColor frontBaseColor;  // the front scene colour plus every light's ambient product, not clamped

    GlMaterialTerms& terms(int face) { return face == kFaceFront ? frontTerms : backTerms; }
};

}  // namespace sarne
