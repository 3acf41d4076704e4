// The app's flow end to end: a written flow scene (the camera following a played AR session, the
// plane watcher, the model with Demo.SurfacePlacer, a canvas with the scan guide, the start and
// place buttons, the staged panel, the option group and two items, Demo.TapStepItem and
// Demo.TimedSequenceItem over models whose Animator clips call OnStepEnd1 ... OnStepEnd4, the
// clip library with two clips, the timer service, the scene loader with a second scene the flow
// controller's first state loads, and the web panel on a page of the streaming-assets folder),
// booted on the OpenGL ES device and the scripted clock in a child process (a death test) as the
// player boots it with -ar-session (the floor plane found at 2.0 s), -audio-out and -events. The
// events tap the start button, the place button, option 0, the item's first tap, continue five
// times, option 1, swipe 200 px in 0.3 s and tap the web panel's button; a watcher records every
// frame. Checked from those records, the log and the mixed WAV file.
#include "Classes/ARSessionTestSupport.h"
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/audio/AudioModuleSource.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Samples/Demo/Scripts/AudioClipLibrary.h"
#include "Samples/Demo/Scripts/GuidedStepItems.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/ScanGuidePanel.h"
#include "Samples/Demo/Scripts/SceneLoader.h"
#include "Samples/Demo/Scripts/StaggeredOptionGroup.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"
#include "Samples/Demo/Scripts/WebViewPanel.h"
#include "Tools/DataWriter/PaintedImage.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace VorunAppFlowEndToEndTests
{
constexpr char kScriptAssembly[] = "AppFlowEndToEndTests.dll";
// 60 frames a second (the session camera driver's target rate): to 12.4 s.
constexpr int kFrames = 745;
// The taps on continue; the fifth finishes the item.
constexpr float kContinues[] = {4.0f, 4.9f, 5.8f, 6.7f, 7.6f};
constexpr float kSwipe = 8.6f;
constexpr char kPage[] = "<html><body>Opening hours</body></html>";

struct Seen
{
    float time;
    // The shell's clock, which the mix follows.
    double clock;
    bool placeButton, startUi, modelViewUi;
    Managed::VorunEngine::Vector3 model, up, forward;
    // The tap item's state time and Animator speed, its captions; the timed item's state time.
    float tapTime, tapSpeed, timedTime;
    std::array<float, 5> caption;
    bool continueShown, timedPlaying;
    int selected;
    float fade;
    bool contentScene;
    // The scene loader's callbacks waiting for their scenes.
    int pendingCallbacks;
    bool webViewShown;
    // The clip library's source: its clip's name while it plays, else empty.
    std::string voice;
};
std::vector<Seen> g_Frames;
std::string g_Mix;
} // namespace VorunAppFlowEndToEndTests

namespace Managed::AppFlowEndToEnd
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

struct FlowWatcher : MonoBehaviour
{
    void LateUpdate()
    {
        TapStepItem* tap = TapStepItem::Instance;
        TimedSequenceItem* timed = TimedSequenceItem::Instance;
        PanelFocusController* focus = PanelFocusController::get_Instance();
        Transform* model = GameObject::Find(Text("Model"))->get_transform();
        VorunAppFlowEndToEndTests::Seen seen{};
        seen.time = Time::get_time();
        seen.clock = UIApplication::Shared()->MainRunLoop().GetClock().Now();
        seen.placeButton = ScanGuidePanel::get_Instance()->placeButton->get_activeInHierarchy();
        seen.startUi = focus->startUi->get_activeSelf();
        seen.modelViewUi = focus->modelViewUi->get_activeSelf();
        seen.model = model->get_position();
        seen.up = Quaternion::op_Multiply(model->get_rotation(), Vector3::get_up());
        seen.forward = model->get_forward();
        seen.tapTime = tap->animator->GetCurrentStateInfo(0).get_normalizedTime();
        seen.tapSpeed =
            GetNativeObjectOrRaise<::Animator>(reinterpret_cast<ScriptingObjectPtr>(tap->animator))->GetSpeed();
        seen.timedTime = timed->animator->GetCurrentStateInfo(0).get_normalizedTime();
        for (int32_t i = 0; i < 5; ++i)
            seen.caption[i] = TorvicArrayAt(tap->captions, i)->GetAlpha();
        seen.continueShown = tap->continueButton->get_activeSelf();
        seen.timedPlaying = timed->playing;
        seen.selected = StaggeredOptionGroup::Instance->selected;
        seen.fade = SceneLoader::Instance->fadeImage->get_color().a;
        seen.contentScene = SceneManagement::SceneManager::GetSceneByName(Text("Model")).get_isLoaded();
        seen.pendingCallbacks = SceneLoader::Instance->callbacks->get_Count();
        seen.webViewShown = focus->webPanel->webViewObject->get_activeSelf();
        AudioSource* source = AudioClipLibrary::Instance->source;
        if (source->get_isPlaying())
            seen.voice = TorvicStringToUtf8(source->get_clip()->get_name());
        VorunAppFlowEndToEndTests::g_Frames.push_back(seen);
    }
};

TORVIC_CLASS(VorunAppFlowEndToEndTests::kScriptAssembly, FlowWatcher, MonoBehaviour, "Game", "FlowWatcher",
             kTorvicTypePublic)
{
    Method<&FlowWatcher::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::AppFlowEndToEnd

namespace VorunAppFlowEndToEndTests
{
constexpr int kImageScript = 3;
// In the order AppScripts writes them.
constexpr int kFirstAppScript = 20;
constexpr int kPresetScript = 20, kPanelScript = 21, kTimerScript = 22, kWatcherScript = 23, kPlacerScript = 24,
              kFocusScript = 25, kStagedScript = 26, kGroupScript = 27, kLibraryScript = 28, kTapScript = 29,
              kTimedScript = 30, kRelayScript = 31, kCaptionScript = 32, kLoaderScript = 33, kLoggerScript = 34,
              kFocusStateScript = 35, kWebPanelScript = 36, kWebViewScript = 37, kCameraScript = 38;
constexpr int kButtonScript = 40, kEventSystemScript = 41, kInputModuleScript = 42, kRaycasterScript = 43;
constexpr int kWatcherTestScript = 44;
constexpr int kSequenceClip = 50, kItemController = 51, kFlowController = 52, kFocusStateBehaviour = 53;
constexpr int kFirstAudioClip = 54;
const char* const kClips[] = {"step-first", "step-middle"};
const float kClipLevels[] = {0.1f, 0.3f};

const char kPresets[] = R"("presets": [{"name": "show", "useAlpha": 1, "alpha": 1},
    {"name": "hide", "useAlpha": 1, "alpha": 0}, {"name": "selected", "useAlpha": 1, "alpha": 0.5}])";

// A session camera at (0, 1.5, 0) looking down toward (0, 0, -1) (its -z axis), every 0.5 s to
// 16 s; the floor plane, 2 x 2 m at (0, 0, -1), added at 2.0 s.
std::string SessionJson()
{
    return "{" + SessionFramesJson(32, 0.5, "1,0,0,0, 0,0.5547002,-0.8320503,0, 0,0.8320503,0.5547002,0, 0,1.5,0,1") +
           R"(, "anchors": [{"time": 2.0, "change": "added", "kind": "plane", "name": "floor", )"
           R"("transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-1,1], "center": [0, 0, 0], "extent": [2, 0, 2]}]})";
}

// An element with an image of no opacity and the presets; a button calling the methods of the
// behaviours given when there are any.
UIElement Faded(int id, const char* name, float x, float y, const std::vector<std::pair<int, const char*>>& calls = {},
                int parent = 2)
{
    UIElement element{
        id, name, parent,
        {}, x,    y,
        30, 20,   {{kImageScript, R"("m_Color": {"r": 1, "g": 1, "b": 1, "a": 0})"}, {kPresetScript, kPresets}}};
    if (calls.empty())
        return element;
    std::string stored;
    for (const auto& [target, method] : calls)
        stored += std::string(stored.empty() ? "" : ", ") + "{\"m_TargetObject\": " + Ref(target) +
                  ", \"m_FunctionName\": \"" + method + "\", \"m_CallMode\": 1, \"m_RunState\": 2}";
    element.behaviours.push_back({kButtonScript, "\"m_StateGraphic\": " + Ref(id + 3) +
                                                     R"(, "m_OnClick": {"m_StoredCallGroup": {"m_StoredCalls": [)" +
                                                     stored + "]}}"});
    return element;
}

// The flow controller: its first state's behaviour loads the content scene "Model".
std::string FlowControllerObjects()
{
    return R"json(,
      {"class": "GameObject", "id": 620, "fields": {"m_Name": "Flow controller", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 621}}, {"component": {"ref": 622}}, {"component": {"ref": 623}}]}},
      {"class": "Transform", "id": 621, "fields": {"m_GameObject": {"ref": 620}}},
      {"class": "Animator", "id": 622, "fields": {"m_GameObject": {"ref": 620}, "m_Enabled": 1,
        "m_Controller": {"file": "sharedassets0.assets", "ref": )json" +
           std::to_string(kFlowController) + R"json(}}},
      {"class": "MonoBehaviour", "id": 623, "fields": {"m_GameObject": {"ref": 620}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": )json" +
           std::to_string(kLoggerScript) + "}}}";
}

std::string Assets()
{
    std::string audio;
    for (int k = 0; k < 2; ++k)
        audio += ",\n{\"class\": \"AudioClip\", \"id\": " + std::to_string(kFirstAudioClip + k) +
                 ", \"fields\": {\"m_Name\": \"" + kClips[k] + "\"}, \"audio\": {\"file\": \"" + kClips[k] + ".wav\"}}";
    return AppScripts(kFirstAppScript,
                      {"UiPresetAnimator", "ScanGuidePanel", "TimerService", "PlaneDetectionWatcher", "SurfacePlacer",
                       "PanelFocusController", "StagedVariantPanel", "StaggeredOptionGroup", "AudioClipLibrary",
                       "TapStepItem", "TimedSequenceItem", "AnimationEventRelay", "StepCaption", "SceneLoader",
                       "StateLogger", "FocusSceneState", "WebViewPanel", "NativeWebView"}) +
           MonoScriptJson(kCameraScript, "SessionCameraDriver", "VorunEngine.AR", "Assembly-CSharp.dll") +
           MonoScriptJson(kButtonScript, "Button", "VorunEngine.UI", "VorunEngine.UI.dll") +
           MonoScriptJson(kEventSystemScript, "EventSystem", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
           MonoScriptJson(kInputModuleScript, "StandaloneInputModule", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
           MonoScriptJson(kRaycasterScript, "GraphicRaycaster", "VorunEngine.UI", "VorunEngine.UI.dll") +
           MonoScriptJson(kWatcherTestScript, "FlowWatcher", "Game", kScriptAssembly) +
           StepSequenceAssets(kSequenceClip, kItemController) + R"json(,
      {"class": "AnimatorController", "id": )json" +
           std::to_string(kFlowController) + R"json(, "fields": {"m_Name": "Flow",
        "m_StateMachineBehaviours": [{"ref": )json" +
           std::to_string(kFocusStateBehaviour) + R"json(}]},
       "controller": {"layers": [{"name": "Base Layer", "states": [
         {"name": "Model", "behaviours": [0]}, {"name": "Focus changed"}]}]}},
      {"class": "MonoBehaviour", "id": )json" +
           std::to_string(kFocusStateBehaviour) + R"json(, "fields": {"m_Enabled": 1, "m_Script": {"ref": )json" +
           std::to_string(kFocusStateScript) + "}}}" + audio;
}

std::string Project()
{
    std::vector<UIElement> elements = {
        ScanGuideElement(kPanelScript, 512, 532),
        Faded(20, "Scan hint", 40, 20, {}, 11),
        Faded(30, "Place hint", -40, 20, {}, 11),
        Faded(40, "Place button", 0, -70, {{13, "OnPlaceButton"}, {522, "EnterModelView"}}, 11),
        Faded(50, "Start button", 0, -100, {{522, "ResetToStart"}}),
        Faded(60, "Staged", 60, 10),
        Faded(80, "Option 0", -50, 60, {{552, "SelectOption0"}}),
        Faded(90, "Option 1", 0, 60, {{552, "SelectOption1"}}),
        Faded(260, "Option 2", 50, 60, {{552, "SelectOption2"}}),
        Faded(110, "Back", 50, -100),
        Faded(210, "Continue", 0, 30, {{702, "Continue"}}),
        Faded(220, "Tap hint", -60, -40),
        Faded(230, "Swipe hint", 60, -40),
        Faded(240, "Web panel button", -50, -100, {{522, "OpenWebPanel"}}),
        {250, "Fade", 2, {}, -70, 110, 10, 10, {{kImageScript, R"("m_Color": {"r": 0, "g": 0, "b": 0, "a": 1})"}}},
    };
    for (int k = 0; k < 5; ++k)
        elements.push_back(Faded(120 + 10 * k, "Caption", -60 + 30.0f * static_cast<float>(k), 100));
    for (int k = 0; k < 4; ++k)
        elements.push_back(Faded(170 + 10 * k, "Text", -60 + 30.0f * static_cast<float>(k), 85));
    std::vector<int> children;
    for (const UIElement& element : elements)
        if (element.parentTransform == 2)
            children.push_back(element.id + 1);
    UIProjectExtras extras;
    extras.managers = R"(,
    {"class": "TagManager", "fields": {"tags": ["HideInModelView"]}})";
    extras.globalAssets = ",\n  \"streamingAssets\": [\"panel.html\"]";
    extras.assemblies = {"VorunEngine.PhysicsModule.dll",   "PluginScripts.dll",   "VorunEngine.AudioModule.dll",
                         "VorunEngine.AnimationModule.dll", "Assembly-CSharp.dll", kScriptAssembly};
    extras.canvasBehaviours = {{kRaycasterScript, ""}};
    std::string clips;
    for (int k = 0; k < 2; ++k)
        clips += std::string(k == 0 ? "" : ", ") +
                 "{\"file\": \"sharedassets0.assets\", \"ref\": " + std::to_string(kFirstAudioClip + k) + "}";
    extras.objects =
        SceneObject(500, "Timers", {}, {{kTimerScript, ""}}) +
        SceneObject(510, "Watcher", {}, {{kWatcherScript, R"("placer": {"ref": 532})"}}) +
        SceneObject(
            520, "Focus", {},
            {{kFocusScript, R"("startPanel": {"ref": 13}, "modelViewUi": {"ref": 600}, "modelRoot": {"ref": 531},
                        "planeWatcher": {"ref": 512}, "startUi": {"ref": 610}, "stagedPanel": {"ref": 542},
                        "staggeredGroup": {"ref": 552}, "items": [{"ref": 702}, {"ref": 722}], "webPanel": {"ref": 563})"}}) +
        SceneObject(530, "Model", {}, {{kPlacerScript, R"("target": {"ref": 531})"}}) +
        SceneObject(
            540, "Staged panel", {},
            {{kStagedScript, R"("panel": {"ref": 64}, "confirmButton": {"ref": 60}, "secondaryTarget": {"ref": 64},
                        "optionButtons": [], "detailPanels": [], "tintedMaterials": [], "texturedMaterials": [])"}}) +
        SceneObject(550, "Group", {}, {{kGroupScript, R"("focusController": {"ref": 522}, "backButton": {"ref": 114},
                                       "options": [{"ref": 84}, {"ref": 94}, {"ref": 264}])"}}) +
        SceneObject(560, "Web panel", {R"("class": "CanvasGroup")"},
                    {{kWebPanelScript, R"("webViewObject": )" + Ref(570)}}) +
        SceneObject(570, "Web view", {}, {{kWebViewScript, ""}}, false) +
        SceneObject(580, "Voice", {R"("class": "AudioSource")"}, {{kLibraryScript, "\"clips\": [" + clips + "]"}}) +
        SceneObject(590, "Loader", {}, {{kLoaderScript, R"("fadeImage": {"ref": 253})"}}) +
        SceneObject(600, "Model view UI", {}, {}, false) + SceneObject(610, "Start UI", {}, {}) +
        FlowControllerObjects() +
        SceneObject(630, "EventSystem", {}, {{kEventSystemScript, ""}, {kInputModuleScript, ""}}) +
        SceneObject(640, "Watcher of the test", {}, {{kWatcherTestScript, ""}}) +
        SceneObject(650, "AR session", {}, {{kCameraScript, R"("trackedCamera": {"ref": 102})"}}) +
        SceneObject(740, "Caption A", {R"("class": "CanvasGroup")"}, {{kCaptionScript, ""}}) +
        SceneObject(750, "Caption B", {R"("class": "CanvasGroup")"}, {{kCaptionScript, ""}}) +
        ItemWithModel(700, "Tap item", kTapScript,
                      "\"captions\": " + Refs({124, 134, 144, 154, 164}) + ", \"texts\": " +
                          Refs({174, 184, 194, 204}) + R"(, "continueButton": {"ref": 210}, "tapHint": {"ref": 224})",
                      kItemController, kRelayScript) +
        ItemWithModel(
            720, "Timed item", kTimedScript,
            R"("steps": [{"time": 0, "duration": 0.5, "target": {"ref": 743}}, {"time": 0, "duration": 0.5, "target": {"ref": 753}}],
                         "cues": [{"time": 0.1, "clipName": "step-first"}, {"time": 0.2, "clipName": "step-middle"}],
                         "swipeHint": {"ref": 234})",
            kItemController, 0);
    std::string project = UIProject(children, elements, Assets(), extras);
    const std::string camera = R"("m_Name": "Main Camera", )";
    project.insert(project.find(camera) + camera.size(), R"("m_Tag": 5, )");
    const std::string base = "Assets/Scenes/Graphics.vorun";
    project.replace(project.find(base), base.size(), "Assets/Scenes/Flow.vorun");
    const size_t end = project.rfind("}]");
    return project.insert(end + 1, ContentScene("Model"));
}

// Taps (x and y as fractions of the screen from the top left) on the start button, the place
// button, option 0, the item, continue five times, option 1; a swipe of 200 px (of 240) in 0.3 s
// beside the buttons; a tap on the web panel's button.
constexpr char kEvents[] = R"(0.3 tap 0.5 0.9166667
2.5 tap 0.5 0.7916667
3.0 tap 0.1875 0.25
3.5 tap 0.5 0.5
4.0 tap 0.5 0.375
4.9 tap 0.5 0.375
5.8 tap 0.5 0.375
6.7 tap 0.5 0.375
7.6 tap 0.5 0.375
8.1 tap 0.5 0.25
8.6 touch-down 1 0.95 0.0833333
8.75 touch-move 1 0.95 0.5
8.9 touch-up 1 0.95 0.9166667
12.0 tap 0.1875 0.9166667
)";

const Seen& At(float time) { return FrameAt(g_Frames, time); }

float FirstTime(float after, const std::function<bool(const Seen&)>& holds)
{
    return FirstFrameTime(g_Frames, after, holds);
}

void CheckScanAndPlace(const std::string& log, std::vector<std::string>& problems)
{
    if (LogLines(log, "ScanGuidePanel: planes found").size() != 1)
        problems.push_back("the planes were not found once");
    const float shown = FirstTime(0.0f, [](const Seen& s) { return s.placeButton; });
    if (!(shown >= 2.0f && shown < 2.1f))
        problems.push_back("the place button showed at " + std::to_string(shown));
    // The screen centre's ray, the session camera's -z axis from (0, 1.5, 0), meets the floor at
    // (0, 0, -1): (0, 0, 1) in the engine. The camera is at (0, 1.5, 0) there: the model turned
    // about y only, its back toward the camera (looking at it, then turned half round).
    const Seen& placed = At(2.8f);
    CheckNear("the placed x", placed.model.x, 0.0, problems);
    CheckNear("the placed y", placed.model.y, 0.0, problems);
    CheckNear("the placed z", placed.model.z, 1.0, problems);
    CheckNear("the model's up y", placed.up.y, 1.0, problems);
    CheckNear("the model's forward x", placed.forward.x, 0.0, problems);
    CheckNear("the model's forward y", placed.forward.y, 0.0, problems);
    CheckNear("the model's forward z", placed.forward.z, 1.0, problems);
    if (placed.startUi || !placed.modelViewUi)
        problems.push_back("the place button's tap did not enter the model view");
}

void CheckTapSteps(const std::string& log, std::vector<std::string>& problems)
{
    // Each of the first four continues runs the animation to the step's end, where the relay
    // pauses it, the next caption shows and the continue button is back; the fifth finishes
    // through the group.
    for (int i = 0; i < 4; ++i)
    {
        const float pressed = kContinues[i];
        const std::string step = "step " + std::to_string(i);
        const float running = FirstTime(pressed, [](const Seen& s) { return s.tapSpeed == 1.0f; });
        const float paused = FirstTime(running, [](const Seen& s) { return s.tapSpeed == 0.0f; });
        if (!(paused - pressed > 0.4f && paused - pressed < 0.65f) ||
            std::fabs(At(paused).tapTime - 0.2f * static_cast<float>(i + 1)) > 0.03f)
            problems.push_back(step + ": paused " + std::to_string(paused - pressed) + " s after the press at " +
                               std::to_string(At(paused).tapTime));
        if (!(At(pressed + 0.85f).caption[i + 1] > 0.0f) || !At(pressed + 0.85f).continueShown)
            problems.push_back(step + ": caption " + std::to_string(i + 1) + " or continue not shown");
    }
    if (LogLines(log, "TapStepItem: step ") != std::vector<std::string>{"0", "1", "2", "3"})
        problems.push_back("the continues did not start steps 0 to 3 in order");
    if (At(kContinues[4] - 0.1f).selected != 0 || At(kContinues[4] + 0.4f).selected != -1 ||
        LogLines(log, "TapStepItem: closed").size() != 1)
        problems.push_back("the last continue did not finish the item and bring the menu back");
}

void CheckTimedSequence(const std::string& log, std::vector<std::string>& problems)
{
    // The swipe's release, then the hint's hiding and 0.1 s.
    const float started = FirstTime(kSwipe, [](const Seen& s) { return s.timedPlaying; });
    if (!(started > kSwipe + 0.3f && started < kSwipe + 0.5f))
        problems.push_back("the swipe started the sequence at " + std::to_string(started));
    if (LogLines(log, "TimedSequenceItem: cue ") != std::vector<std::string>{"step-first", "step-middle"})
        problems.push_back("the cues were not played in order");
    // The item reads layer 0 in its update, before the frame's animation: it ends in the frame
    // after the one whose animation reached normalised time 1.
    const float ended = FirstTime(started, [](const Seen& s) { return !s.timedPlaying; });
    const float reached = FirstTime(started, [](const Seen& s) { return s.timedTime >= 1.0f; });
    if (!(ended - started > 2.4f && ended - started < 2.7f) || !(ended - reached > 0.0f && ended - reached < 0.02f))
        problems.push_back("the sequence ended " + std::to_string(ended - started) + " s after its start, " +
                           std::to_string(ended - reached) + " s after layer 0 reached 1");
}

void CheckSceneAndPage(const std::string& log, std::vector<std::string>& problems)
{
    // The flow controller's first state loads the content scene at once; the image, opaque
    // until the scene's callback ran, fades out.
    if (LogLines(log, "SceneLoader: loading ") != std::vector<std::string>{"Model"} ||
        LogLines(log, "StateLogger: enter FocusSceneState").size() != 1)
        problems.push_back("the flow controller's first state did not load the content scene");
    const float loaded = FirstTime(0.0f, [](const Seen& s) { return s.contentScene; });
    const float cleared = FirstTime(0.0f, [](const Seen& s) { return s.fade == 0.0f; });
    const float waiting = FirstTime(-1.0f, [](const Seen& s) { return s.pendingCallbacks == 1; });
    if (!(loaded >= 0.0f && loaded < 0.3f) || !(cleared - loaded > 0.55f && cleared - loaded < 0.8f) ||
        At(loaded).fade != 1.0f || !(waiting >= 0.0f && waiting < loaded) || At(loaded).pendingCallbacks != 0)
        problems.push_back("the content scene loaded at " + std::to_string(loaded) + ", the fade cleared at " +
                           std::to_string(cleared));
    const std::vector<std::string> pages = LogLines(log, "WebView: loaded ");
    const std::string suffix = "/Data/Raw/panel.html";
    if (pages.size() != 1 || pages[0].size() < suffix.size() ||
        pages[0].compare(pages[0].size() - suffix.size(), suffix.size(), suffix) != 0)
        problems.push_back("the web panel's page did not load");
    if (At(11.9f).webViewShown || !At(12.1f).webViewShown)
        problems.push_back("the web panel's button did not show the web view");
}

// The mix holds each clip the library plays from the frame it starts (0.1 s of its level), and
// nothing before the first. A source starts at the mix block in progress: up to a block (1024
// samples) before the frame's clock.
void CheckMix(std::vector<std::string>& problems)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(g_Mix.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        problems.push_back("no mix file");
        return;
    }
    std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    // The loudest sample over the window, of either channel.
    const auto loudest = [&](double from, double to)
    {
        float peak = 0.0f;
        for (int64_t frame = std::max<int64_t>(0, int64_t(from * info.samplerate));
             frame < std::min<int64_t>(info.frames, int64_t(to * info.samplerate)); ++frame)
            for (int c = 0; c < info.channels; ++c)
                peak = std::max(peak, std::fabs(samples[size_t(frame) * size_t(info.channels) + size_t(c)]));
        return peak;
    };
    std::vector<std::pair<double, std::string>> starts;
    for (size_t i = 0; i < g_Frames.size(); ++i)
        if (!g_Frames[i].voice.empty() && (i == 0 || g_Frames[i - 1].voice != g_Frames[i].voice))
            starts.emplace_back(g_Frames[i].clock, g_Frames[i].voice);
    // The first step's clip, the middle steps' twice (the last step's is not in the library), then
    // the timed item's two cues.
    std::vector<std::string> played;
    for (const auto& start : starts)
        played.push_back(start.second);
    if (played != std::vector<std::string>{"step-first", "step-middle", "step-middle", "step-first", "step-middle"})
    {
        problems.push_back("the library did not play the steps' and the cues' clips");
        return;
    }
    constexpr double kFrame = 1.0 / 60.0;
    const double early = 1024.0 / 48000.0 + kFrame;
    if (loudest(0.0, starts[0].first - early) != 0.0f)
    {
        double first = -1;
        for (int64_t f = 0; f < info.frames && first < 0; ++f)
            if (samples[size_t(f) * size_t(info.channels)] != 0.0f)
                first = double(f) / info.samplerate;
        problems.push_back("the mix is not silent before the first clip at " + std::to_string(starts[0].first) +
                           ": sound from " + std::to_string(first) + " of " +
                           std::to_string(double(info.frames) / info.samplerate));
    }
    for (const auto& [time, clip] : starts)
    {
        const float expected = kClipLevels[clip == kClips[0] ? 0 : 1];
        const float heard = loudest(time - early, time + kFrame);
        if (!(heard > 0.5f * expected))
            problems.push_back("the mix does not hold " + clip + " from " + std::to_string(time) + " (peak " +
                               std::to_string(heard) + ")");
    }
}

void CheckRun(const std::string& log, std::vector<std::string>& problems)
{
    if (g_Frames.empty())
    {
        problems.push_back("the watcher saw no frame");
        return;
    }
    CheckScanAndPlace(log, problems);
    CheckTapSteps(log, problems);
    CheckTimedSequence(log, problems);
    CheckSceneAndPage(log, problems);
    CheckMix(problems);
}

void WriteLevelWav(const std::string& path, float level)
{
    const std::vector<unsigned char> wav =
        FMOD::test::EncodeWav(std::vector<float>(4800, level), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

void RunFlowEndToEnd()
{
    RunFlowScene(Project(), kEvents, kFrames, "the flow checked", CheckRun,
                 [](const ScopedTemporaryDirectory& folder)
                 {
                     for (int k = 0; k < 2; ++k)
                         WriteLevelWav(folder / (std::string(kClips[k]) + ".wav"), kClipLevels[k]);
                     std::ofstream(folder / "panel.html") << kPage;
                     InstallARSessionOrExit(folder, PaintPng(1280, 720, [](double, double) { return 0x808080FFu; }),
                                            SessionJson());
                     // As -audio-out does: the automatic output writes the mix on the shell's clock.
                     g_Mix = folder / "mix.wav";
                     FMOD::HostSettings host = FMOD::GetHostSettings();
                     host.outputFile = g_Mix;
                     host.clock = [] { return UIApplication::Shared()->MainRunLoop().GetClock().Now(); };
                     FMOD::SetHostSettings(host);
                 });
}

TEST(VorunAppFlowEndToEnd, ScansPlacesStepsThroughBothItemsLoadsTheSceneAndThePageAndMixesTheClips)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunFlowEndToEnd(), testing::ExitedWithCode(0), "the flow checked\n$");
}
} // namespace VorunAppFlowEndToEndTests
