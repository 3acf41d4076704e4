#pragma once
// The demo's script assembly "Assembly-CSharp.dll", compiled managed classes over the engine's
// MonoBehaviour: "Demo.LifecycleLogger" prints its Start and every OnApplicationFocus,
// OnApplicationPause and OnApplicationQuit it receives ("LifecycleLogger: OnApplicationPause(True)")
// to the console; "Demo.TouchLogger" prints every frame's touches, read through
// VorunEngine.Input, the mouse buttons 0 and 1 and the mouse position
// ("TouchLogger: 0B(32,48 d0,0) mouse 10 at 32,48"); "Demo.ApiTour" finds the marker by name and
// by tag, gives it a quad mesh and a material of a shader found by name, moves it under every
// touch that begins and turns it by 45 degrees, and logs through VorunEngine.Debug, also from a
// coroutine that waits a quarter of a second; "Demo.PhysicsDrop" logs the collisions its body
// begins and what the main camera's ray through each touch that begins hits; "Demo.ClickCounter", on
// a UI text, shows a button's clicks in the text ("Clicked 1") and logs them and a slider's values
// ("ClickCounter: click 1 shown", "ClickCounter: slider at 0.500"); "Demo.GUITapCounter" draws a
// box, a label and a button with the immediate-mode GUI's built-in skin and shows and logs the
// button's clicks ("Count 1", "GUITapCounter: tap 1"); "Demo.GUILayoutTapCounter" does the same
// with a label and a button laid out in a boxed row ("GUILayoutTapCounter: tap 1");
// "Demo.GUILayoutPanel" lays out a titled row of a label, a button, a text field and a slider and logs
// each click, new text and new value ("GUILayoutPanel: tap 1", "GUILayoutPanel: text hello",
// "GUILayoutPanel: value 2.500"). Main thread.

#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include <vector>

inline constexpr char kDemoScriptAssembly[] = "Assembly-CSharp.dll";

namespace Managed::Demo
{
// The screen positions of this frame's touches that begin, in the input's order.
std::vector<VorunEngine::Vector2> BeganTouchPositions();
} // namespace Managed::Demo
