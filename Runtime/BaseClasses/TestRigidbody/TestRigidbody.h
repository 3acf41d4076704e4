#pragma once
// Test-only: a component registered under the type name "Rigidbody", so that code that looks for
// the body moving a game object finds one without the physics module, and a physics module that
// answers for these bodies.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/NullPhysics.h"
#include "Runtime/Math/Vector3.h"

class TypeRegistry;

class TestRigidbody : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(TestRigidbody)
  public:
    TestRigidbody(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    bool kinematic = false;
};

void RegisterTestRigidbody(TypeRegistry& registry);

// The velocity and kinematic flag of the test bodies.
class TestRigidbodyPhysics : public NullPhysics
{
  public:
    Vector3f GetRigidbodyVelocity(Rigidbody& body) override { return reinterpret_cast<TestRigidbody&>(body).velocity; }
    bool IsRigidbodyKinematic(Rigidbody& body) override { return reinterpret_cast<TestRigidbody&>(body).kinematic; }
};
