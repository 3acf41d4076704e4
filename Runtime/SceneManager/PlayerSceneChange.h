#pragma once
// The player's steps around a scene change, called by the scene load. Main thread.

// Before a scene that replaces the loaded ones is integrated: destroys every game object that
// is neither persistent nor kept (hide flag 4) and lets the scene manager release its scenes.
void UnloadCurrentScene();
// When a scene has finished loading: the physics manager takes the scene's bodies, and the
// delayed calls that wait for a scene load run.
void AfterSceneLoad();
