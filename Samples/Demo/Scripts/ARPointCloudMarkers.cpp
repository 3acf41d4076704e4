/*
 * Copies of a marker prefab are placed on the feature points of the latest AR frame. OnFrame only
 * stores the point array, and Update reads it later, so the points field is the one link between
 * the frame event and the scene. Start has to run before Update, as it makes the list of copies
 * that Update moves.
 */
#include "Samples/Demo/Scripts/ARPointCloudMarkers.h"

#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <algorithm>

namespace Managed::VorunEngine::AR
{
void PointCloudMarkers::Construct() { maxMarkers = 100; }

void PointCloudMarkers::Start()
{
    // The subscription lasts as long as the behaviour's class: it is never removed.
    ArSessionInterface::add_ARFrameUpdatedEvent(HandlerOn<ARFrameUpdate, &PointCloudMarkers::OnFrame>(this));
    // The subscription above comes before this return, so without a prefab points are still stored
    // while markers stays null.
    if (markerPrefab == nullptr)
        return;
    markers = System::Collections::Generic::List<GameObject*>::New();
    Transform* prefabTransform = NotNull(markerPrefab->get_transform());
    for (int32_t i = 0; i < maxMarkers; ++i)
        markers->Add(VorunEngine::Object::Instantiate(markerPrefab, prefabTransform->get_position(),
                                                      prefabTransform->get_rotation()));
}

void PointCloudMarkers::Update()
{
    // The prefab test also covers the list: with no prefab Start left markers null.
    if (markerPrefab == nullptr || points == nullptr)
        return;
    // With 3 points and 100 markers shown is 3, with 250 points it is 100. A negative maxMarkers
    // gives a negative bound, and the loop does not run.
    const int32_t shown = std::min(TorvicArrayLength(points), maxMarkers);
    for (int32_t i = 0; i < shown; ++i)
        NotNull(NotNull(NotNull(markers)->get_Item(i))->get_transform())->set_position(TorvicArrayAt(points, i));
}

void PointCloudMarkers::OnFrame(VorunARCamera camera) { points = camera.featurePoints; }

TORVIC_CLASS(kDemoScriptAssembly, PointCloudMarkers, MonoBehaviour, "VorunEngine.AR", "PointCloudMarkers",
             kTorvicTypePublic)
{
    using T = PointCloudMarkers;
    Field("maxMarkers", &T::maxMarkers);
    Field("markerPrefab", &T::markerPrefab);
    Field("markers", &T::markers, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("points", &T::points, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::OnFrame>("OnFrame");
}
} // namespace Managed::VorunEngine::AR
