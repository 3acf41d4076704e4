#pragma once
// The demo's script assembly "Assembly-CSharp.dll": its script classes derive from the engine's
// MonoBehaviour, which the managed runtime declares when it starts, so they are defined then
// (the shell registers this as the application's managed module). Main thread.

inline constexpr const char* kDemoScriptAssembly = "Assembly-CSharp.dll";

// Defines "Demo.LifecycleLogger": it prints its Start and every OnApplicationFocus,
// OnApplicationPause and OnApplicationQuit it receives ("LifecycleLogger: OnApplicationPause(True)")
// to the console. Defining twice changes nothing.
void DefineDemoScriptClasses();
