/*
 * Holds two logging behaviours and a helper that collects where touches begin. The loggers keep no
 * state: one prints a line as each lifecycle message arrives, the other polls the input every
 * frame and builds a single line from all touches and the mouse. The class blocks at the end
 * register both under the demo's script assembly.
 */
#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"

#include <string>

namespace Managed::Demo
{
namespace
{
// Capitalised to give the text shown for focus and pause, such as OnApplicationPause(True).
const char* BoolText(bool value) { return value ? "True" : "False"; }
} // namespace

// Polls the current touches and keeps those in phase 0, the phase of a touch that has just begun.
// With phases 0, 1, 0 the result holds the positions of the first and third touch; with no touches
// it is empty.
std::vector<VorunEngine::Vector2> BeganTouchPositions()
{
    using VorunEngine::Input;
    std::vector<VorunEngine::Vector2> positions;
    const int32_t count = Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        VorunEngine::Touch touch = Input::GetTouch(i);
        if (touch.get_phase() == 0)
            positions.push_back(touch.get_position());
    }
    return positions;
}

struct LifecycleLogger : VorunEngine::MonoBehaviour
{
    void Start() { PrintToConsole("LifecycleLogger: Start\n"); }
    void OnApplicationFocus(bool focused)
    {
        PrintToConsole("LifecycleLogger: OnApplicationFocus(%s)\n", BoolText(focused));
    }
    void OnApplicationPause(bool paused)
    {
        PrintToConsole("LifecycleLogger: OnApplicationPause(%s)\n", BoolText(paused));
    }
    void OnApplicationQuit() { PrintToConsole("LifecycleLogger: OnApplicationQuit\n"); }
};

struct TouchLogger : VorunEngine::MonoBehaviour
{
    void Update()
    {
        using VorunEngine::Input;
        // Indexed by the phase number, so the order of the letters matters: phase 1 prints M. The
        // range check below turns a number outside 0 to 4 into a question mark instead of reading
        // past the letters.
        static const char kPhases[] = "BMSEC";
        std::string line = "TouchLogger:";
        const int32_t count = Input::get_touchCount();
        for (int32_t i = 0; i < count; ++i)
        {
            VorunEngine::Touch touch = Input::GetTouch(i);
            const int32_t phase = touch.get_phase();
            const VorunEngine::Vector2 position = touch.get_position();
            const VorunEngine::Vector2 delta = touch.get_positionDelta();
            // Touch id 2 in phase 1 at 10,20 that moved by 3,-1 adds " 2M(10,20 d3,-1)". The
            // leading space separates the touches.
            line +=
                FormatString(" %d%c(%g,%g d%g,%g)", touch.get_touchId(),
                             phase >= 0 && phase <= 4 ? kPhases[phase] : '?', position.x, position.y, delta.x, delta.y)
                    .c_str();
        }
        const VorunEngine::Vector3 mouse = Input::get_mousePosition();
        // Added outside the loop, so a frame without touches still prints the mouse part.
        line += FormatString(" mouse %d%d at %g,%g", Input::GetMouseButton(0) ? 1 : 0, Input::GetMouseButton(1) ? 1 : 0,
                             mouse.x, mouse.y)
                    .c_str();
        PrintToConsole("%s\n", line.c_str());
    }
};

TORVIC_CLASS(kDemoScriptAssembly, LifecycleLogger, VorunEngine::MonoBehaviour, "Demo", "LifecycleLogger",
             kTorvicTypePublic)
{
    Method<&LifecycleLogger::Start>("Start");
    Method<&LifecycleLogger::OnApplicationFocus>("OnApplicationFocus");
    Method<&LifecycleLogger::OnApplicationPause>("OnApplicationPause");
    Method<&LifecycleLogger::OnApplicationQuit>("OnApplicationQuit");
}

TORVIC_CLASS(kDemoScriptAssembly, TouchLogger, VorunEngine::MonoBehaviour, "Demo", "TouchLogger", kTorvicTypePublic)
{
    Method<&TouchLogger::Update>("Update");
}
} // namespace Managed::Demo
