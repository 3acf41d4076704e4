/*
 * Builds and poses the scene object that stands for a plane anchor, and converts between native
 * plane records and managed values. CreatePlaneObject makes the object from the shared prefab or
 * from nothing, then hands it to UpdatePlaneObject, which later updates call directly, so new and
 * existing planes are posed by the same code. ArSessionInterface does the pose conversions.
 */
#include "Samples/Demo/Scripts/ARPlaneObjectFactory.h"

#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::VorunEngine::AR
{
void PlaneObjectFactory::SetPlanePrefab(GameObject* prefab) { planePrefab = prefab; }

GameObject* PlaneObjectFactory::CreatePlaneObject(PlaneAnchorInfo info)
{
    GameObject* plane;
    if (planePrefab != nullptr)
        plane = VorunEngine::Object::Instantiate(planePrefab);
    else
    {
        plane = NewObject<GameObject>();
        plane->Construct();
    }
    // Named after the anchor's identifier, which makes the plane recognisable in the scene.
    NotNull(plane)->set_name(info.identifier);
    return UpdatePlaneObject(plane, info);
}

GameObject* PlaneObjectFactory::UpdatePlaneObject(GameObject* plane, PlaneAnchorInfo info)
{
    Transform* transform = NotNull(NotNull(plane)->get_transform());
    // The anchor's pose goes on the root object, while extent and centre go on the visual below,
    // so the two don't mix.
    transform->set_position(ArSessionInterface::PositionFromPose(info.transform));
    transform->set_rotation(ArSessionInterface::RotationFromPose(info.transform));
    auto* visual = plane->GetComponentInChildren<MeshFilter>();
    if (visual == nullptr)
        return plane;
    Transform* visualTransform = NotNull(NotNull(visual->get_gameObject())->get_transform());
    // One tenth of the extent on each axis: 2 by 0 by 4 gives a scale of 0.2, 0, 0.4.
    visualTransform->set_localScale(Vector3{info.extent.x * 0.1f, info.extent.y * 0.1f, info.extent.z * 0.1f});
    // The centre is local to the plane, and its z is negated as in the world position: (0.5, 0,
    // 0.25) becomes (0.5, 0, -0.25).
    visualTransform->set_localPosition(Vector3{info.center.x, info.center.y, -info.center.z});
    return plane;
}

TorvicString* PlaneAnchorRecordHelpers::IdentifierText(VorunARPlaneAnchorRecord record)
{
    return TextOfIdentifier(record.identifier);
}

VorunARPlaneAnchorRecord PlaneAnchorRecordHelpers::RecordFromObject(GameObject* gameObject)
{
    // Value-initialised, so everything but the transform copied below stays zero or null.
    VorunARPlaneAnchorRecord record{};
    record.transform = ArSessionInterface::UserAnchorFromObject(gameObject).transform;
    return record;
}

// Abstract and sealed together mark a static class, which can't be instantiated or derived from.
TORVIC_CLASS(kDemoScriptAssembly, PlaneObjectFactory, System::Object, "VorunEngine.AR", "PlaneObjectFactory",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    using T = PlaneObjectFactory;
    StaticField("planePrefab", &T::planePrefab, kTorvicFieldPrivate);
    Method<&T::SetPlanePrefab>("SetPlanePrefab");
    Method<&T::CreatePlaneObject>("CreatePlaneObject");
    Method<&T::UpdatePlaneObject>("UpdatePlaneObject");
}

TORVIC_CLASS(kDemoScriptAssembly, PlaneAnchorRecordHelpers, System::Object, "VorunEngine.AR",
             "PlaneAnchorRecordHelpers", kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    using T = PlaneAnchorRecordHelpers;
    Method<&T::IdentifierText>("IdentifierText");
    Method<&T::RecordFromObject>("RecordFromObject");
}
} // namespace Managed::VorunEngine::AR
