#pragma once
// The particle-system module: the particle record scripts write (120 bytes in the particle
// system's own layout) and replacing a system's live particles. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// VorunEngine.ParticleSystem/Particle. Scripts write the position, the start size and the start
// colour; the rest is the particle system's state, carried unchanged.
struct ParticleSystemParticle
{
    Vector3 m_Position;
    // The particle system's own state, in its layout; scripts never read or write it.
    unsigned char m_MotionState[72];
    Vector3 m_StartSize;
    Color32 m_StartColor;
    unsigned char m_LifeState[20];

    void set_position(Vector3 value) { m_Position = value; }
    // The same size on all three axes.
    void set_startSize(float value) { m_StartSize = {value, value, value}; }
    void set_startColor(Color32 value) { m_StartColor = value; }
};
static_assert(sizeof(ParticleSystemParticle) == 120);

struct ParticleSystem : Component
{
    // The first `size` particles replace the live ones; a negative size or one past the array's
    // length takes the whole array.
    void SetParticles(TorvicArrayOf<ParticleSystemParticle>* particles, int32_t size);
};

struct ParticleCollisionEvent
{
    Vector3 m_Intersection;
    Vector3 m_Normal;
    Vector3 m_Velocity;
    int32_t m_ColliderInstanceID;
};

enum class ParticleSystemVertexStream : int32_t
{
    Position = 0,
    Normal = 1,
    Tangent = 2,
    Color = 3,
    UV = 4,
};
} // namespace Managed::VorunEngine
