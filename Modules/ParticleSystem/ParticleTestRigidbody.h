#pragma once
// Test-only: a component registered under the type name "Rigidbody", so that a particle system
// finds it as the body that moves it without the physics module.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"

class TypeRegistry;

class ParticleTestRigidbody : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ParticleTestRigidbody)
  public:
    ParticleTestRigidbody(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    bool kinematic = false;
};

void RegisterParticleTestRigidbody(TypeRegistry& registry);
