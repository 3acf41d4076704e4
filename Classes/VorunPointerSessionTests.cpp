// The pointer and the keyboard over the real loop, in a child process (the engine boots once per
// process): a bundle written by the data writer with one camera, booted by the application
// controller on the scripted clock. A GUI element made in code under the camera's GUI layer
// carries a behaviour that logs the mouse messages; the event file's tap and touch drag reach it
// as mouse button 0 through the touches' mouse emulation, and a keyboard opened with Show gets
// the event file's typing and its Done.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/Services/Keyboard.h"
#include "Classes/VorunAppController.h"
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUITestElement.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Managed::PointerSessionTests
{
std::vector<std::string> g_Messages;

// Logs the four button messages it receives.
struct ButtonScript : System::Object
{
    void* m_CachedPtr;

    void OnCursorPress() { g_Messages.push_back("press"); }
    void OnCursorDrag() { g_Messages.push_back("drag"); }
    void OnCursorClick() { g_Messages.push_back("click"); }
    void OnCursorRelease() { g_Messages.push_back("release"); }
};
} // namespace Managed::PointerSessionTests

namespace
{
using Managed::PointerSessionTests::ButtonScript;
using Managed::PointerSessionTests::g_Messages;
using Managed::VorunEngine::TouchScreenKeyboard;

constexpr const char* kProject = R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "MonoManager",
     "fields": {"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll"], "m_AssemblyTypes": [0, 2]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Pointer.vorun",
    "objects": [
      {"class": "GameObject", "id": 1,
       "fields": {"m_Name": "Eye", "m_IsActive": true, "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1}}
    ]
  }]
})json";

// Frames every 1/30 s on the 160 × 240 pixel screen. A tap at the centre; then a finger goes down
// there, moves right over two frames and lifts; then the keyboard's typing and Done.
constexpr const char* kEvents = "0.20 tap 0.5 0.5\n"
                                "0.40 touch-down 1 0.5 0.5\n"
                                "0.50 touch-move 1 0.55 0.5\n"
                                "0.60 touch-move 1 0.6 0.5\n"
                                "0.70 touch-up 1 0.6 0.5\n"
                                "0.90 keyboard-type cd\n"
                                "0.95 keyboard-toolbar done\n";

ScriptingClassPtr ButtonScriptClass()
{
    ScriptingClassPtr klass =
        torvic_class_define(torvic_image_create("PointerSessionTests.dll"), "Game", "ButtonScript",
                            GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<ButtonScript> builder(klass);
    builder.Method<&ButtonScript::OnCursorPress>("OnCursorPress");
    builder.Method<&ButtonScript::OnCursorDrag>("OnCursorDrag");
    builder.Method<&ButtonScript::OnCursorClick>("OnCursorClick");
    builder.Method<&ButtonScript::OnCursorRelease>("OnCursorRelease");
    klass->instanceSize = static_cast<int32_t>(sizeof(ButtonScript));
    return klass;
}

// The camera gets a GUI layer; a scripted element covers the middle of the screen.
void MakeButton(std::vector<std::string>& problems)
{
    GameObject* eye = FindLoadedObject<GameObject>("Eye");
    if (eye == nullptr)
    {
        problems.push_back("the camera's game object was not loaded");
        return;
    }
    EngineString error;
    if (AddComponentByName(*eye, "GUILayer", &error) == nullptr)
        problems.push_back(std::string("no GUI layer: ") + error.c_str());
    GameObject& button = CreateGameObject(EngineString("Button"), "Transform", "GUITestElement", nullptr);
    auto* element = button.QueryComponent<GUITestElement>();
    if (element == nullptr)
    {
        problems.push_back("no GUI element");
        return;
    }
    element->screenRect = Rectf(40.0f, 80.0f, 80.0f, 80.0f);
    GUIElementRegistry::Get()->QueueAdd(element->GetInstanceID());
    if (AddComponentWithScriptClass(button, MonoBehaviour::GetClassType(), ButtonScriptClass(), &error) == nullptr)
        problems.push_back(std::string("no behaviour: ") + error.c_str());
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : " ") + text;
    return joined;
}

// The tap presses, clicks and releases; the held finger presses, drags in every later frame it
// stays down (at least the two of its moves), then clicks and releases over the element.
void CheckMessages(std::vector<std::string>& problems)
{
    const std::vector<std::string>& heard = g_Messages;
    const std::vector<std::string> head = {"press", "click", "release", "press"};
    const std::vector<std::string> tail = {"click", "release"};
    bool shaped = heard.size() >= head.size() + 2 + tail.size() &&
                  std::equal(head.begin(), head.end(), heard.begin()) &&
                  std::equal(tail.begin(), tail.end(), heard.end() - static_cast<ptrdiff_t>(tail.size()));
    for (size_t i = head.size(); shaped && i < heard.size() - tail.size(); ++i)
        shaped = heard[i] == "drag";
    if (!shaped)
        problems.push_back("the element heard: " + Joined(heard));
}

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

void RunPointerSession()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, kProject);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    std::vector<std::string> problems;
    int stepsChecked = 0;
    static TouchScreenKeyboard* s_Keyboard = nullptr;
    const BundleFramesRun run = RunBundleFramesOnGLES(
        bundle, frames.string(), 40,
        [&](VorunAppController&)
        {
            RegisterGUITestElementClass(GetTypeRegistry());
            UIApplication& application = *UIApplication::Shared();
            std::vector<ShellEvent> events;
            std::string error;
            if (!ParseShellEvents(kEvents, events, error))
                problems.push_back("the event file does not parse: " + error);
            application.SetEvents(events);
            RunLoop& loop = application.MainRunLoop();
            loop.PerformAfterDelay(0.10,
                                   [&]
                                   {
                                       ++stepsChecked;
                                       MakeButton(problems);
                                   });
            loop.PerformAfterDelay(0.80,
                                   [&]
                                   {
                                       ++stepsChecked;
                                       CheckMessages(problems);
                                       s_Keyboard = TouchScreenKeyboard::Show(
                                           Text("ab"), Managed::VorunEngine::TouchScreenKeyboardType::Default, false,
                                           false);
                                   });
            loop.PerformAfterDelay(1.10,
                                   [&]
                                   {
                                       ++stepsChecked;
                                       const std::string text = TorvicStringToUtf8(s_Keyboard->get_text());
                                       if (text != "abcd")
                                           problems.push_back("keyboard: the text is " + text);
                                       if (!s_Keyboard->get_done() || s_Keyboard->get_status() != kKeyboardDone)
                                           problems.push_back("keyboard: Done did not finish it");
                                       s_Keyboard->Destroy();
                                   });
        });
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (stepsChecked != 3)
        problems.push_back("only " + std::to_string(stepsChecked) + " of the 3 steps ran");
    ReportProblemsAndExit(problems, "pointer session checked");
}

TEST(VorunPointerSession, TouchesClickAGUIElementAndTypingReachesAKeyboard)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunPointerSession(), testing::ExitedWithCode(0), "pointer session checked\n$");
}
} // namespace
