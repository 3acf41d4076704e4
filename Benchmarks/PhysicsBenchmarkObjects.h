#pragma once
// The physics benchmarks' start-up (the job system, the object model with the physics classes,
// the physics module and a manager in its context slot) and objects: engine objects made and
// reset, and game objects with a transform, a box collider and optionally a body.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Jobs/JobSystem.h"

template <typename T> inline T& Produce()
{
    Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return *static_cast<T*>(object);
}

inline GameObject& MakeBox(const Vector3f& position, const Vector3f& size, bool body)
{
    GameObject& gameObject = Produce<GameObject>();
    gameObject.OnCreatedOrLoaded(0);
    Transform& transform = Produce<Transform>();
    AddComponent(gameObject, transform);
    transform.SetPosition(position);
    gameObject.Activate();
    BoxCollider& box = Produce<BoxCollider>();
    box.SetSize(size);
    AddComponent(gameObject, box);
    if (body)
        AddComponent(gameObject, Produce<Rigidbody>());
    return gameObject;
}

// False when the kit has no scene. `registerClasses` registers the physics classes and any others
// a benchmark makes.
inline bool StartPhysicsBenchmarksWith(ExtraClassRegistration registerClasses)
{
    InitializeJobSystem();
    InitializeObjectModel(registerClasses);
    InitializeManagerContext();
    InitializePhysicsModule();
    PhysicsManager& manager = Produce<PhysicsManager>();
    SetManagerPtrInContext(kPhysicsManager, &manager);
    manager.OnCreatedOrLoaded(0);
    return GetPhysicsScene() != nullptr;
}

inline bool StartPhysicsBenchmarks() { return StartPhysicsBenchmarksWith(&RegisterPhysicsClasses); }
