#pragma once
// The base of the audio components; no data of its own, and what the components ask of their game
// object. Main thread.
#include "Platform/FMOD/FMODTypes.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"

class Rigidbody;
class Transform;

class AudioBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioBehaviour)
  public:
    static constexpr PersistentTypeID kClassID = 180;

    AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

// The transform of the component's game object, or null.
Transform* GetAudioComponentTransform(const Vorun::Component& component);
// Physics moves the game object when it or an ancestor has a rigid body.
bool IsMovedByPhysics(const Vorun::Component& component);
// The rigid body on the component's own game object, or null.
Rigidbody* GetAudioComponentRigidbody(const Vorun::Component& component);
inline FMOD_VECTOR ToFMODVector(const Vector3f& v) { return {v.x, v.y, v.z}; }

// Visits the script behaviours of the component's game object in component order.
template <typename Visit> void ForEachScriptBehaviour(const Vorun::Component& component, Visit visit)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vorun::Component& other = gameObject->GetComponentAtIndex(i);
        if (other.Is(MonoBehaviour::GetClassType()))
            visit(static_cast<MonoBehaviour&>(other));
    }
}
