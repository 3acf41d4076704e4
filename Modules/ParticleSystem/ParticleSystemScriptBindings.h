#pragma once
// The particle system's internal call from managed code: replacing a system's particles by an
// array of the managed particle record (ParticleRecord's layout). Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

class ParticleSystem;

// The native system of a managed wrapper; a null wrapper, or one whose system is gone, raises
// System.NullReferenceException (empty message) and does not return.
ParticleSystem* ParticleSystemFromWrapper(ScriptingObjectPtr wrapper);
// The first `size` records of `particles` replace the system's particles once its jobs have
// completed; a negative size or one past the array's length takes the whole array, a null array
// counts as empty. Remaining lifetimes are limited in the caller's records.
void SetParticlesInternalCall(ScriptingObjectPtr self, ScriptingArrayPtr particles, int32_t size);
// Registers "VorunEngine.ParticleSystem::SetParticles"; the particle module's start-up runs it.
void RegisterSetParticlesInternalCall();
