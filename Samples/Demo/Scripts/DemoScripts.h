#pragma once
// The demo's script assembly "Assembly-CSharp.dll", compiled managed classes over the engine's
// MonoBehaviour: "Demo.LifecycleLogger" prints its Start and every OnApplicationFocus,
// OnApplicationPause and OnApplicationQuit it receives ("LifecycleLogger: OnApplicationPause(True)")
// to the console; "Demo.TouchLogger" prints every frame's touches, read through
// VorunEngine.Input, the mouse buttons 0 and 1 and the mouse position
// ("TouchLogger: 0B(32,48 d0,0) mouse 10 at 32,48"). Main thread.

inline constexpr char kDemoScriptAssembly[] = "Assembly-CSharp.dll";
