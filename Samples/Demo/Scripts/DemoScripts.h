#pragma once
// The demo's script assembly "Assembly-CSharp.dll": its script classes derive from the engine's
// MonoBehaviour, which the managed runtime declares when it starts, so they are defined then
// (the shell registers this as the application's managed module). Main thread.

inline constexpr const char* kDemoScriptAssembly = "Assembly-CSharp.dll";

// Defines "Demo.LifecycleLogger": it prints its Start and every OnApplicationFocus,
// OnApplicationPause and OnApplicationQuit it receives ("LifecycleLogger: OnApplicationPause(True)")
// to the console; and "Demo.TouchLogger", which prints every frame's touches, the mouse buttons 0
// and 1 and the mouse position ("TouchLogger: 0B(32,48 d0,0) mouse 10 at 32,48"). Defining twice
// changes nothing.
void DefineDemoScriptClasses();
