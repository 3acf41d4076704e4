#pragma once
// The game objects that stand for plane anchors: PlaneObjectFactory makes one per anchor (a copy
// of the process-wide prefab, or an empty object) and poses it; the plane's visual is the first
// MeshFilter's object, scaled and placed by the anchor's extent and centre. PlaneAnchorRecordHelpers
// reads the native plane record's identifier and builds a record from an object. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Samples/Demo/Scripts/ARSessionRecords.h"

namespace Managed::VorunEngine::AR
{
struct PlaneObjectFactory : System::Object
{
    // May be null; the last SetPlanePrefab wins for every manager.
    static inline GameObject* planePrefab = nullptr;

    static void SetPlanePrefab(GameObject* prefab);
    static GameObject* CreatePlaneObject(PlaneAnchorInfo info);
    // World pose from the anchor's transform; the visual's local scale and position from its
    // extent and centre when the object has one. Returns the same object.
    static GameObject* UpdatePlaneObject(GameObject* plane, PlaneAnchorInfo info);
};

struct PlaneAnchorRecordHelpers : System::Object
{
    // The identifier pointer read as UTF-8; null for null.
    static TorvicString* IdentifierText(VorunARPlaneAnchorRecord record);
    // A null identifier, the TRS of the object's world position and rotation and local scale,
    // and zero alignment, centre and extent.
    static VorunARPlaneAnchorRecord RecordFromObject(GameObject* gameObject);
};
} // namespace Managed::VorunEngine::AR
