#pragma once
// VorunEngine.AR.TouchAnchorSpawner: each touch that begins puts a copy of the prefab (which carries
// a UserAnchorComponent) `spawnDistance` metres in front of the main camera and remembers its
// anchor; after 4 seconds without a new touch it asks the session to remove one remembered anchor,
// one every 4 seconds. Additions and removals of its anchors are written to the console. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::VorunEngine::AR
{
struct TouchAnchorSpawner : MonoBehaviour
{
    // The lines written to the console; a removal's line ends with the identifier.
    static constexpr char kAddedLine[] = "TouchAnchorSpawner: anchor added";
    static constexpr char kRemovingText[] = "TouchAnchorSpawner: removing anchor ";
    static constexpr char kRemovedText[] = "TouchAnchorSpawner: anchor removed ";

    GameObject* prefab;
    int32_t spawnDistance;
    // The identifiers of the anchors made here, as a set (the values are unused).
    System::Collections::Generic::Dictionary<TorvicString*, bool>* anchorIds;
    float removeTimer;

    // Distance 1 m; the first removal 5 s after the start.
    void Construct();
    void Start();
    void Update();
    void OnUserAnchorAdded(UserAnchorInfo anchor);
    void OnUserAnchorRemoved(UserAnchorInfo anchor);
};
} // namespace Managed::VorunEngine::AR
