/*
 * Hands a script's particle array to the engine and declares the module's types to the class
 * tables. SetParticles goes straight to the internal call of the same name, with the size passed
 * on unchanged. The class blocks tie managed names to C++ members, so a change to a record in the
 * header has to be matched here.
 */
#include "Managed/EngineApi/physics/ParticleSystemModule.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/physics/PhysicsModuleAssembly.h"

#include <atomic>
#include <cstddef>

namespace Managed::VorunEngine
{
// The position takes 12 bytes and the motion state 72, which puts the start size at 84; its own 12
// bytes put the start colour at 96. With 4 bytes of colour and 20 of life state the record ends at
// 120.
static_assert(offsetof(ParticleSystemParticle, m_StartSize) == 84 &&
              offsetof(ParticleSystemParticle, m_StartColor) == 96);

void ParticleSystem::SetParticles(TorvicArrayOf<ParticleSystemParticle>* particles, int32_t size)
{
    // Static, so a pointer kept here outlasts the call. Its type lists the receiver first, which
    // the signature text leaves out.
    static std::atomic<void (*)(ParticleSystem*, TorvicArrayOf<ParticleSystemParticle>*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.ParticleSystem::SetParticles(VorunEngine.ParticleSystem/Particle[],"
                             "System.Int32)")(this, particles, size);
}

TORVIC_CLASS(kParticleSystemModuleAssembly, ParticleSystem, Component, "VorunEngine", "ParticleSystem",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&ParticleSystem::SetParticles>("SetParticles");
}

// The two state byte blocks get no Field entry, so three of the struct's five fields are declared.
TORVIC_CLASS(kParticleSystemModuleAssembly, ParticleSystemParticle, System::ValueType, "", "Particle",
             kTorvicTypeNestedPublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    NestedIn<ParticleSystem>();
    Field("m_Position", &ParticleSystemParticle::m_Position, kTorvicFieldPrivate);
    Field("m_StartSize", &ParticleSystemParticle::m_StartSize, kTorvicFieldPrivate);
    Field("m_StartColor", &ParticleSystemParticle::m_StartColor, kTorvicFieldPrivate);
    Method<&ParticleSystemParticle::set_position>("set_position", kCoreModuleAccessor);
    Method<&ParticleSystemParticle::set_startSize>("set_startSize", kCoreModuleAccessor);
    Method<&ParticleSystemParticle::set_startColor>("set_startColor", kCoreModuleAccessor);
}

TORVIC_CLASS(kParticleSystemModuleAssembly, ParticleCollisionEvent, System::ValueType, "VorunEngine",
             "ParticleCollisionEvent", kCoreModuleStruct)
{
    Field("m_Intersection", &ParticleCollisionEvent::m_Intersection, kTorvicFieldPrivate);
    Field("m_Normal", &ParticleCollisionEvent::m_Normal, kTorvicFieldPrivate);
    Field("m_ColliderInstanceID", &ParticleCollisionEvent::m_ColliderInstanceID, kTorvicFieldPrivate);
}

TORVIC_CLASS(kParticleSystemModuleAssembly, ParticleSystemVertexStream, System::Enum, "VorunEngine",
             "ParticleSystemVertexStream", kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Position", ParticleSystemVertexStream::Position);
    Value("Normal", ParticleSystemVertexStream::Normal);
    Value("Tangent", ParticleSystemVertexStream::Tangent);
    Value("Color", ParticleSystemVertexStream::Color);
    Value("UV", ParticleSystemVertexStream::UV);
}
} // namespace Managed::VorunEngine
