// The app's state behaviours over the real loop: a written base scene "Flow" whose flow controller
// (an Animator with Demo.StateLogger) runs a written controller whose states carry
// Demo.FocusSceneState, Demo.HubSceneState, Demo.PagerSceneState and Demo.DelayedPlayState, beside
// the scene loader with its fade image, the timer service, the focus controller, the UI event hub
// and the swipe pager; three content scenes "Model", "Guide" and "Finish". Booted on the OpenGL ES
// device and the scripted clock in a child process (a death test). A test director plays states
// through the logger and raises the app's events; every frame's state and loaded scenes are
// checked, and the logger's lines.
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/CRC32.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/SceneLoader.h"
#include "Samples/Demo/Scripts/SwipePager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace VorunAppStateBehavioursFramesTests
{
constexpr char kScriptAssembly[] = "AppStateBehavioursFramesTests.dll";
constexpr int kFrames = 270;

struct Seen
{
    float time;
    // The name hash of layer 0's state; 0 while the Animator is disabled.
    uint32_t state;
    bool model, guide, finish;
    // Whether any of the focus controller's, the hub's and the pager's events has a handler.
    bool listened;
};
std::vector<Seen> g_Frames;
} // namespace VorunAppStateBehavioursFramesTests

namespace Managed::AppStateBehavioursFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;
using SceneManagement::SceneManager;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

bool Loaded(const char* scene) { return SceneManager::GetSceneByName(Text(scene)).get_isLoaded(); }

struct StatesDirector : MonoBehaviour
{
    StateLogger* logger;
    int32_t step;

    // The flow controller starts once the app's objects are awake: its behaviours' copies listen to
    // their events from the start.
    void Start()
    {
        logger = get_transform()->GetChild(0)->GetComponent<StateLogger>();
        logger->get_gameObject()->SetActive(true);
    }

    void Act(int32_t at)
    {
        Animator* animator = logger->GetComponent<Animator>();
        switch (at)
        {
        case 0: logger->PlayOnOwnAnimator(Text("Model")); break;
        case 1: PanelFocusController::get_Instance()->RaiseChanged(); break;
        case 2: logger->PlayOnOwnAnimator(Text("Guide")); break;
        case 3: UiEventHub::get_Instance()->RaiseFirstSignal(); break;
        case 4: UiEventHub::get_Instance()->RaiseSecondSignal(); break;
        case 5: logger->PlayOnOwnAnimator(Text("Pages")); break;
        case 6: SwipePager::get_Instance()->RaiseFirstAction(); break;
        case 7: SwipePager::get_Instance()->RaiseSecondAction(); break;
        case 8: logger->PlayOnOwnAnimator(Text("Delay")); break;
        case 9: animator->set_enabled(false); break;
        case 10: UiEventHub::get_Instance()->RaiseFirstSignal(); break;
        case 11: animator->set_enabled(true); break;
        case 12: logger->PlayOnOwnAnimator(Text("Guide")); break;
        default: UiEventHub::get_Instance()->RaiseFirstSignal(); break;
        }
    }

    void Update()
    {
        const float now = Time::get_time();
        const float times[] = {0.5f, 1.5f, 2.0f, 3.5f, 3.7f, 4.0f, 5.5f, 5.7f, 6.0f, 6.5f, 6.7f, 7.0f, 7.2f, 7.6f};
        if (step < 14 && now >= times[step])
            Act(step++);
        Animator* animator = logger->GetComponent<Animator>();
        const uint32_t state =
            animator->get_enabled() ? static_cast<uint32_t>(animator->GetCurrentStateInfo(0).m_NameHash) : 0u;
        UiEventHub* hub = UiEventHub::get_Instance();
        SwipePager* pager = SwipePager::get_Instance();
        const bool listened = PanelFocusController::get_Instance()->changed != nullptr || hub->firstSignal != nullptr ||
                              hub->secondSignal != nullptr || pager->firstAction != nullptr ||
                              pager->secondAction != nullptr;
        VorunAppStateBehavioursFramesTests::g_Frames.push_back(
            {now, state, Loaded("Model"), Loaded("Guide"), Loaded("Finish"), listened});
    }
};

TORVIC_CLASS(VorunAppStateBehavioursFramesTests::kScriptAssembly, StatesDirector, MonoBehaviour, "Game",
             "StatesDirector", kTorvicTypePublic)
{
    constexpr uint16_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("logger", &StatesDirector::logger, kState);
    Field("step", &StatesDirector::step, kState);
    Method<&StatesDirector::Start>("Start", kTorvicMethodPrivate);
    Method<&StatesDirector::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::AppStateBehavioursFrames

namespace VorunAppStateBehavioursFramesTests
{
constexpr int kImageScript = 3;
// In the order AppScripts writes them.
constexpr int kFirstAppScript = 20;
constexpr int kLoaderScript = 20, kTimerScript = 21, kFocusScript = 22, kHubScript = 23, kPagerScript = 24,
              kPageScript = 25, kPresetScript = 26, kLoggerScript = 27, kFocusStateScript = 28;
constexpr int kDirectorScript = 40;
constexpr int kController = 50;
// The state behaviours' assets, in the controller's behaviour list from 0.
constexpr int kFirstBehaviour = 51;

const char* const kStates[] = {"Start",
                               "Model",
                               "Guide",
                               "Pages",
                               "Delay",
                               "Focus changed",
                               "First signal",
                               "Second signal",
                               "First page action",
                               "Second page action",
                               "After delay"};

// The controller: "Start" first, the four states with a behaviour each, then the states the
// behaviours play; and the behaviours' assets.
std::string FlowController()
{
    std::string states;
    for (size_t s = 0; s < std::size(kStates); ++s)
        states += std::string(s == 0 ? "" : ", ") + "{\"name\": \"" + kStates[s] + "\"" +
                  (s >= 1 && s <= 4 ? ", \"behaviours\": [" + std::to_string(s - 1) + "]" : "") + "}";
    std::string behaviours, list;
    for (int b = 0; b < 4; ++b)
    {
        const int id = kFirstBehaviour + b;
        list += (b == 0 ? "" : ", ") + Ref(id);
        behaviours += ",\n{\"class\": \"MonoBehaviour\", \"id\": " + std::to_string(id) +
                      ", \"fields\": {\"m_Enabled\": 1, \"m_Script\": " + Ref(kFocusStateScript + b) + "}}";
    }
    return ",\n{\"class\": \"AnimatorController\", \"id\": " + std::to_string(kController) +
           ", \"fields\": {\"m_Name\": \"Flow\", \"m_StateMachineBehaviours\": [" + list +
           "]}, \"controller\": {\"layers\": [{\"name\": \"Base Layer\", \"states\": [" + states + "]}]}}" + behaviours;
}

// The director with the inactive flow controller as its child.
std::string DirectedFlowObjects()
{
    return R"json(,
      {"class": "GameObject", "id": 240, "fields": {"m_Name": "Director", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 241}}, {"component": {"ref": 242}}]}},
      {"class": "Transform", "id": 241, "fields": {"m_GameObject": {"ref": 240}, "m_Children": [{"ref": 301}]}},
      {"class": "MonoBehaviour", "id": 242, "fields": {"m_GameObject": {"ref": 240}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": )json" +
           std::to_string(kDirectorScript) + R"json(}}},
      {"class": "GameObject", "id": 300, "fields": {"m_Name": "Flow controller", "m_IsActive": false,
        "m_Component": [{"component": {"ref": 301}}, {"component": {"ref": 302}}, {"component": {"ref": 303}}]}},
      {"class": "Transform", "id": 301, "fields": {"m_GameObject": {"ref": 300}, "m_Father": {"ref": 241}}},
      {"class": "Animator", "id": 302, "fields": {"m_GameObject": {"ref": 300}, "m_Enabled": 1,
        "m_Controller": {"file": "sharedassets0.assets", "ref": )json" +
           std::to_string(kController) + R"json(}}},
      {"class": "MonoBehaviour", "id": 303, "fields": {"m_GameObject": {"ref": 300}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": )json" +
           std::to_string(kLoggerScript) + "}}}";
}

std::string Project()
{
    const std::pair<int, std::string> clear = {kImageScript, R"("m_Color": {"r": 1, "g": 1, "b": 1, "a": 0})"};
    const std::pair<int, std::string> presets = {kPresetScript,
                                                 R"("presets": [{"name": "show", "useAlpha": 1, "alpha": 1},
                                                                   {"name": "hide", "useAlpha": 1, "alpha": 0}])"};
    const std::string intro = Ref(20);
    std::string pagerIntro;
    for (int k = 1; k <= 6; ++k)
        pagerIntro += ", \"introTarget" + std::to_string(k) + "\": " + intro;
    const std::vector<UIElement> elements = {
        {10, "Fade", 2, {}, 0, 0, 160, 240, {{kImageScript, R"("m_Color": {"r": 0, "g": 0, "b": 0, "a": 1})"}}},
        {20, "Intro", 2, {}, 0, -100, 20, 10, {clear, presets}},
        {30,
         "Pager",
         2,
         {41},
         0,
         0,
         160,
         240,
         {{kPagerScript, R"("previousArrow": {"ref": 50}, "nextArrow": {"ref": 60})" + pagerIntro}}},
        {40, "Page", 31, {}, 0, 0, 80, 240, {{kPageScript, ""}}},
        {50, "Previous", 2, {}, -60, 0, 20, 20, {clear}},
        {60, "Next", 2, {}, 60, 0, 20, 20, {clear}},
    };
    UIProjectExtras extras;
    extras.assemblies = {"PluginScripts.dll", "VorunEngine.AnimationModule.dll", "Assembly-CSharp.dll",
                         kScriptAssembly};
    const std::string hubIntro =
        "\"introTarget1\": " + intro + ", \"introTarget2\": " + intro + ", \"introTarget3\": " + intro;
    extras.objects = SceneObject(200, "Loader", {}, {{kLoaderScript, R"("fadeImage": {"ref": 13})"}}) +
                     SceneObject(210, "Timers", {}, {{kTimerScript, ""}}) +
                     SceneObject(220, "Focus", {}, {{kFocusScript, ""}}) +
                     SceneObject(230, "Hub", {}, {{kHubScript, hubIntro}}) + DirectedFlowObjects();
    const std::string assets =
        AppScripts(kFirstAppScript, {"SceneLoader", "TimerService", "PanelFocusController", "UiEventHub", "SwipePager",
                                     "PlaceholderBehaviour", "UiPresetAnimator", "StateLogger", "FocusSceneState",
                                     "HubSceneState", "PagerSceneState", "DelayedPlayState"}) +
        MonoScriptJson(kDirectorScript, "StatesDirector", "Game", kScriptAssembly) + FlowController();
    std::string project = UIProject({11, 21, 31, 51, 61}, elements, assets, extras);
    const std::string base = "Assets/Scenes/Graphics.vorun";
    project.replace(project.find(base), base.size(), "Assets/Scenes/Flow.vorun");
    const size_t end = project.rfind("}]");
    return project.insert(end + 1, ContentScene("Model") + ContentScene("Guide") + ContentScene("Finish"));
}

uint32_t Hash(const char* name) { return CRC32(name, std::strlen(name)); }

const Seen& At(float time)
{
    for (const Seen& seen : g_Frames)
        if (seen.time >= time)
            return seen;
    return g_Frames.back();
}

void CheckStates(const std::string& log, std::vector<std::string>& problems)
{
    if (g_Frames.empty())
    {
        problems.push_back("the director saw no frame");
        return;
    }
    // Each behaviour's handlers play their own state; after the Animator was disabled and enabled
    // again only its new copies listen.
    const struct
    {
        float time;
        const char* state;
    } states[] = {{0.3f, "Start"},
                  {1.0f, "Model"},
                  {1.7f, "Focus changed"},
                  {3.0f, "Guide"},
                  {3.6f, "First signal"},
                  {3.8f, "Second signal"},
                  {5.0f, "Pages"},
                  {5.6f, "First page action"},
                  {5.8f, "Second page action"},
                  {6.05f, "Delay"},
                  {6.3f, "After delay"},
                  {7.1f, "Start"},
                  {7.4f, "Guide"},
                  {7.7f, "First signal"}};
    for (const auto& expected : states)
        if (At(expected.time).state != Hash(expected.state))
            problems.push_back(std::string("not in \"") + expected.state + "\" at " + std::to_string(expected.time));
    // The behaviours' copies stop listening with the Animator and the new copies listen again.
    if (At(6.8f).state != 0 || At(6.8f).listened)
        problems.push_back("the behaviours still listen with the Animator disabled");
    if (!At(1.0f).listened || !At(7.1f).listened)
        problems.push_back("the behaviours do not listen while the Animator runs");
    const std::vector<std::string> logged = {
        "enter FocusSceneState", "exit FocusSceneState", "enter HubSceneState",    "exit HubSceneState",
        "enter PagerSceneState", "exit PagerSceneState", "enter DelayedPlayState", "playing a state shortly",
        "exit DelayedPlayState", "enter HubSceneState",  "exit HubSceneState"};
    if (LogLines(log, "StateLogger: ") != logged)
        problems.push_back("the state behaviours did not log their states in order");
    // Each scene state loads its scene through the loader, over the one before.
    if (LogLines(log, "SceneLoader: loading ") != std::vector<std::string>{"Model", "Guide", "Finish", "Guide"})
        problems.push_back("the scene states did not load their scenes in order");
    // A scene loads on the loading thread, so the frame it arrives in depends on the machine: the
    // frames where exactly one content scene is loaded name the scenes in the order loaded, and the
    // last frame holds only the scene loaded last.
    std::vector<std::string> alone;
    for (const Seen& seen : g_Frames)
    {
        const char* name = seen.model && !seen.guide && !seen.finish   ? "Model"
                           : !seen.model && seen.guide && !seen.finish ? "Guide"
                           : !seen.model && !seen.guide && seen.finish ? "Finish"
                                                                       : nullptr;
        if (name != nullptr && (alone.empty() || alone.back() != name))
            alone.push_back(name);
    }
    if (alone != std::vector<std::string>{"Model", "Guide", "Finish", "Guide"})
        problems.push_back("the content scenes were not loaded one at a time in order");
    const Seen& last = g_Frames.back();
    if (last.model || !last.guide || last.finish)
        problems.push_back("the last frame does not hold only the scene loaded last");
}

void RunStateBehavioursFrames() { RunFlowScene(Project(), "", kFrames, "state behaviours checked", CheckStates); }

TEST(VorunAppStateBehavioursFrames, WrittenStatesLogLoadTheirScenesAndReplayStatesOnTheAppsEvents)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunStateBehavioursFrames(), testing::ExitedWithCode(0), "state behaviours checked\n$");
}
} // namespace VorunAppStateBehavioursFramesTests
