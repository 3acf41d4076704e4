#pragma once
// What sub-emitter particles take from the particle that spawned them; the main module applies
// it to the particles of one emission request. The neutral record changes nothing.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct ParticleInheritedProperties
{
    ColorRGBA32 color{255, 255, 255, 255}; // multiplies the start colour
    Vector3f size{1.0f, 1.0f, 1.0f};       // multiplies the start sizes
    Vector3f rotation{0.0f, 0.0f, 0.0f};   // added to the start rotations
    Vector3f axisOfRotation{0.0f, 0.0f, 1.0f};
    float lifetime = 1.0f; // multiplies the start lifetime
    uint32_t randomSeed = 0;
};

static_assert(sizeof(ParticleInheritedProperties) == 48);
