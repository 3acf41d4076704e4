#pragma once
// The script behaviours' image effects joined to the cameras at start-up: a behaviour whose script
// implements "OnRenderImage" registers its filter with its game object's camera while it is added,
// and a camera added to a game object takes the filters of the behaviours already there. Main
// thread.
void InstallScriptImageEffectHooks();
