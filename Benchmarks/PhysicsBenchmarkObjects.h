#pragma once
// The physics benchmarks' objects: engine objects made and reset, and game objects with a
// transform, a box collider and optionally a body.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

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
