#pragma once
// The player's steps around a scene change, called by the scene load. Main thread.
#include <cstdint>

class GameObject;

// The hide flag the scene load sets on the objects that survive a scene change (bit 15 of the
// object's flags word).
constexpr int32_t kKeptDuringSceneChangeHideFlag = 4;

// A game object without a Transform, or whose Transform has no parent: destroying it takes its
// whole hierarchy along.
bool IsRootOrLooseGameObject(GameObject& gameObject);

// Before a scene that replaces the loaded ones is integrated: destroys every game object that
// is neither persistent nor kept and lets the scene manager release its scenes; afterSceneUnload
// runs then.
void UnloadCurrentScene();
// The steps of the refresh after a scene load that belong to units above the scene manager,
// installed by the player's start-up (null: skipped).
struct AfterSceneLoadHooks
{
    // The temporary render textures nobody holds are destroyed.
    void (*releaseUnusedTemporaryTextures)() = nullptr;
    // The quality settings apply their current level again.
    void (*applyCurrentQualityLevel)() = nullptr;
};
void SetAfterSceneLoadHooks(const AfterSceneLoadHooks& hooks);
// When a scene has finished loading: afterSceneLoad runs first; the unused temporary render
// textures go, the device state is invalidated and the renderers are updated; then the physics
// manager takes the scene's bodies, the delayed calls that wait for a scene load run and the
// current quality level is applied again.
void AfterSceneLoad();
