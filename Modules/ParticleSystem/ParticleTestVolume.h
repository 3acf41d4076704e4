#pragma once
// Test-only: a component registered under the type name "Collider", so that the trigger module
// takes it as a volume without the physics module.
#include "Runtime/BaseClasses/Component.h"

class TypeRegistry;

class ParticleTestVolume : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ParticleTestVolume)
  public:
    ParticleTestVolume(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
};

void RegisterParticleTestVolume(TypeRegistry& registry);
