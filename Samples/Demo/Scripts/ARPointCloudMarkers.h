#pragma once
// PointCloudMarkers shows the session's feature points: Start makes maxMarkers copies of the
// marker prefab, and each Update moves the first of them onto the latest frame's points (markers
// past the points stay where they were). Main thread, with the frame event.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::VorunEngine::AR
{
struct PointCloudMarkers : MonoBehaviour
{
    // A negative count makes no markers, as 0 does.
    int32_t maxMarkers;
    GameObject* markerPrefab;
    System::Collections::Generic::List<GameObject*>* markers;
    // Null when the latest frame carried no point cloud.
    TorvicArrayOf<Vector3>* points;

    // maxMarkers 100.
    void Construct();
    void Start();
    void Update();
    void OnFrame(VorunARCamera camera);
};
} // namespace Managed::VorunEngine::AR
