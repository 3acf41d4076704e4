/*
 * Carries a managed SetParticles call over to the native particle system. The wrapper is resolved
 * to its system, the system's jobs are completed, the requested size is fitted to the array, and a
 * pointer to the managed records goes to the system without a copy being made here. The
 * registration function has to run before scripts can make the call.
 */
#include "Modules/ParticleSystem/ParticleSystemScriptBindings.h"

#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

// The managed record's offsets, which compiled scripts rely on.
static_assert(offsetof(ParticleRecord, position) == 0 && offsetof(ParticleRecord, velocity) == 12 &&
              offsetof(ParticleRecord, animatedVelocity) == 24 && offsetof(ParticleRecord, initialVelocity) == 36 &&
              offsetof(ParticleRecord, axisOfRotation) == 48 && offsetof(ParticleRecord, rotation) == 60 &&
              offsetof(ParticleRecord, angularVelocity) == 72 && offsetof(ParticleRecord, startSize) == 84 &&
              offsetof(ParticleRecord, startColor) == 96 && offsetof(ParticleRecord, randomSeed) == 100 &&
              offsetof(ParticleRecord, remainingLifetime) == 104 && offsetof(ParticleRecord, startLifetime) == 108 &&
              offsetof(ParticleRecord, subEmitterAccumulators) == 112 && sizeof(ParticleRecord) == 120);

ParticleSystem* ParticleSystemFromWrapper(ScriptingObjectPtr wrapper)
{
    return GetNativeObjectOrRaise<ParticleSystem>(wrapper);
}

void SetParticlesInternalCall(ScriptingObjectPtr self, ScriptingArrayPtr particles, int32_t size)
{
    // The update job may be running on a worker.
    ParticleSystemFromWrapper(self)->CompletePendingJobs(true);
    // The wrapper was resolved first, so a missing system raises before the array is looked at.
    const uint32_t length = GetScriptingArraySize(particles);
    // For an array of 10, sizes -1 and 20 both give 10, and size 3 gives 3.
    const uint32_t count = size < 0 || length < static_cast<uint32_t>(size) ? length : static_cast<uint32_t>(size);
    ParticleSystem* system = ParticleSystemFromWrapper(self);
    // A null or empty array has no first element to point at.
    ParticleRecord* records =
        count > 0 ? static_cast<ParticleRecord*>(ScriptingArrayElementPtr(particles, 0, sizeof(ParticleRecord)))
                  : nullptr;
    // The pointer leads into the managed array itself, so the lifetime limits applied here show up
    // in the caller's records.
    system->SetParticles(records, count);
}

void RegisterSetParticlesInternalCall()
{
    ScriptingAddInternalCall("VorunEngine.ParticleSystem::SetParticles",
                             reinterpret_cast<const void*>(&SetParticlesInternalCall));
}
