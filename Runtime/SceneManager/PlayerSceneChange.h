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
// When a scene has finished loading: afterSceneLoad runs first, then the physics manager takes the
// scene's bodies, and the delayed calls that wait for a scene load run.
void AfterSceneLoad();
