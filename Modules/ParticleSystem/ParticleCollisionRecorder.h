#pragma once
// Test-only: a component recording the "OnParticleCollision" and "OnParticleTrigger" messages its
// game object receives.
#include "Runtime/BaseClasses/Component.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TypeRegistry;

// The messages as (receiver, argument) game object names, in one list for all recorders; the
// trigger message has no argument ("").
class ParticleCollisionRecorder : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ParticleCollisionRecorder)
  public:
    ParticleCollisionRecorder(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    static void InitializeClass();
    static std::vector<std::pair<std::string, std::string>>& Received()
    {
        static std::vector<std::pair<std::string, std::string>> received;
        return received;
    }
    // The execution restrictions in force at each message, in the same order.
    static std::vector<uint32_t>& Restrictions()
    {
        static std::vector<uint32_t> restrictions;
        return restrictions;
    }
};

void RegisterParticleCollisionRecorder(TypeRegistry& registry);
