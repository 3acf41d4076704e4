/*
 * Prepares the scripting side of the physics tests: runtime, internal calls and class table once
 * per suite, and a lookup from native type to managed class around each test. The lookup is global
 * state, so TearDown clears it again.
 */
#include "Modules/Physics/PhysicsScriptingTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
ScriptingClassPtr ManagedClassOf(const RuntimeType* type)
{
    namespace Api = Managed::VorunEngine;
    // Types are compared exactly, so a derived type missing from this list gets null, not its
    // base's class.
    if (type == Rigidbody::GetClassType())
        return TorvicClassOf<Api::Rigidbody>();
    if (type == BoxCollider::GetClassType())
        return TorvicClassOf<Api::BoxCollider>();
    if (type == MeshCollider::GetClassType())
        return TorvicClassOf<Api::MeshCollider>();
    if (type == Collider::GetClassType())
        return TorvicClassOf<Api::Collider>();
    if (type == Transform::GetClassType())
        return TorvicClassOf<Api::Transform>();
    if (type == GameObject::GetClassType())
        return TorvicClassOf<Api::GameObject>();
    return nullptr;
}
} // namespace

void PhysicsScriptingTest::SetUpTestSuite()
{
    // The runtime has to exist before the class table can resolve its managed classes.
    EnsureTestScriptingRuntime();
    RegisterAllInternalCalls();
    InitPhysicsScriptingClasses();
}

void PhysicsScriptingTest::SetUp()
{
    PhysicsTest::SetUp();
    SetScriptingClassForNativeTypeLookup(&ManagedClassOf);
}

void PhysicsScriptingTest::TearDown()
{
    // The base tears down first, so the lookup is still in place while it does.
    PhysicsTest::TearDown();
    SetScriptingClassForNativeTypeLookup(nullptr);
}
