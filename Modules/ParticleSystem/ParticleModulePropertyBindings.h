#pragma once
// The animatable properties of the particle system's modules: each module's table lists its
// properties by path and reads and writes them by index as floats. Writes come from the
// animation system on the main thread and complete the system's jobs first.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class ParticleSystem;
struct RuntimeType;
class IParticleSystemModulePropertyBindings;

struct ParticleSystemPropertyEntry
{
    int32_t hash; // CRC-32 of the path
    const IParticleSystemModulePropertyBindings* bindings;
    const RuntimeType* valueType; // bool or float
    int32_t propertyIndex;
};

class IParticleSystemModulePropertyBindings
{
  public:
    virtual void GenerateBindings(dynamic_array<ParticleSystemPropertyEntry>& entries) const = 0;
    // Booleans read as 1 or 0; an index outside the table reads 0.
    virtual float GetFloatValue(ParticleSystem& system, int32_t index) const = 0;
    // Booleans become true when |value| > 0.001; curve scalars rebuild their fast forms and are
    // clamped as their transfer clamps them.
    virtual void SetFloatValue(ParticleSystem& system, int32_t index, float value) const = 0;

  protected:
    ~IParticleSystemModulePropertyBindings() = default;
};

// The CRC-32 of a property path as a signed value.
int32_t HashParticlePropertyPath(const char* path);
