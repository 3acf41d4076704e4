#pragma once
// Putting content on a detected plane by touch: Demo.TapToPlaceSpawner drops a randomly tinted copy
// of its prefab on the plane under every new touch (heightOffset above it); Demo.TapDragPlacer
// drops one copy on touch-down, drags it across the plane 0.05 units a frame at most while the
// finger moves, and removes it when the finger lifts; Demo.FallDestroyer removes its object once it
// has moved more than maxDrop up or down from its start. Only touch 0 is read, and a touch takes
// the first hit on a plane within its extent. Every frame, main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Demo
{
struct TapToPlaceSpawner : VorunEngine::MonoBehaviour
{
    VorunEngine::Object* prefab;
    float heightOffset;
    VorunEngine::MaterialPropertyBlock* propertyBlock;

    void Awake();
    void Update();
    void SpawnAt(float x, float y, float z);
};

struct TapDragPlacer : VorunEngine::MonoBehaviour
{
    VorunEngine::Object* prefab;
    VorunEngine::GameObject* placedInstance;

    void Update();
    void SpawnAt(float x, float y, float z);
};

struct FallDestroyer : VorunEngine::MonoBehaviour
{
    float maxDrop;
    float startHeight;

    void Start();
    void Update();
};
} // namespace Managed::Demo
