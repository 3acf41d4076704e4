#pragma once
// PlaneAnchorManager keeps one game object per plane anchor heard after it subscribed: made by
// PlaneObjectFactory on the added event, posed again on each update, destroyed on removal.
// PlaneGenerator is the scene's component that owns a manager and sets the factory's prefab;
// PlaneAnchorMarker is the script every plane object is given. Main thread: the handlers run
// inside the native anchor callbacks.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::VorunEngine::AR
{
struct PlaneAnchorEntry : System::Object
{
    GameObject* gameObject;
    PlaneAnchorInfo info;

    void Construct(GameObject* plane, PlaneAnchorInfo latest);
};

struct PlaneAnchorManager : System::Object
{
    using Planes = System::Collections::Generic::Dictionary<TorvicString*, PlaneAnchorEntry*>;

    Planes* planes;
    // The subscribed handlers, kept so Unsubscribe removes these very ones.
    ARPlaneAnchorAdded* m_Added;
    ARPlaneAnchorUpdated* m_Updated;
    ARPlaneAnchorRemoved* m_Removed;

    // Subscribes the three handlers.
    void Construct();
    // System.ArgumentException for an identifier already held.
    void OnPlaneAdded(PlaneAnchorInfo info);
    void OnPlaneUpdated(PlaneAnchorInfo info);
    void OnPlaneRemoved(PlaneAnchorInfo info);
    // The entries in the dictionary's order, in a new list.
    System::Collections::Generic::List<PlaneAnchorEntry*>* CurrentPlanes();
    void Unsubscribe();
    // Destroys every plane object (at the end of the frame), forgets them and unsubscribes.
    void Destroy();
};

struct PlaneGenerator : MonoBehaviour
{
    GameObject* planePrefab;
    PlaneAnchorManager* manager;

    void Start();
    void OnDestroy();
    void Update();
};

// Given to every plane object; nothing reads it back.
struct PlaneAnchorMarker : MonoBehaviour
{
};
} // namespace Managed::VorunEngine::AR
