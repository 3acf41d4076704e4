// The app's web view panel over the real loop: a written scene with the panel (a canvas group)
// over a page of the bundle's streaming-assets folder, its inactive web view object and the focus
// controller, booted on the OpenGL ES device and the scripted clock in a child process (a death
// test). A test director opens the panel, closes it while it fades in, opens it fully and closes
// it again; every frame's opacity, active flags and native view are checked against the fades.
// The on-screen toggle draws its button through the immediate-mode GUI in a GUI scene whose taps
// switch its two targets.
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Modules/WebView/VorunWebView.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/WebViewPanel.h"
#include "Tools/DataWriter/GUIScriptScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace VorunAppWebPanelFramesTests
{
constexpr char kScriptAssembly[] = "AppWebPanelFramesTests.dll";
constexpr int kFrames = 110;
constexpr char kPage[] = "<html><body>Opening hours</body></html>";

struct Seen
{
    float time;
    float alpha;
    bool panelActive, viewActive;
    bool nativeHidden;
    double nativeAlpha;
    CGRect frame;
    int width, height;
    std::string page;
};
std::vector<Seen> g_Frames;
// The calls' times: open (the tap on the web panel's button), close while fading in, open,
// close.
constexpr float kCalls[] = {0.5f, 0.7f, 1.5f, 2.5f};

struct ToggleSeen
{
    float time;
    bool first, second;
    int state;
};
std::vector<ToggleSeen> g_Toggles;
} // namespace VorunAppWebPanelFramesTests

namespace Managed::AppWebPanelFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

template <class T> T* On(const char* name)
{
    return GameObject::Find(torvic_string_new_utf8(name, std::strlen(name)))->GetComponent<T>();
}

struct WebPanelDirector : MonoBehaviour
{
    int32_t step;
    WebViewPanel* panel;

    void Awake() { panel = On<WebViewPanel>("Web panel"); }

    void Update()
    {
        const float now = Time::get_time();
        if (step == 0)
            step = 1;
        if (step < static_cast<int32_t>(std::size(VorunAppWebPanelFramesTests::kCalls)) &&
            now >= VorunAppWebPanelFramesTests::kCalls[step])
        {
            if (step++ % 2 == 0)
                PanelFocusController::get_Instance()->OpenWebPanel();
            else
                panel->Close();
        }
        const std::vector<VorunWebView*>& views = LiveVorunWebViews();
        if (views.size() != 1)
            return;
        WKWebView& native = views[0]->View();
        VorunAppWebPanelFramesTests::g_Frames.push_back(
            {now, panel->canvasGroup->get_alpha(), panel->get_gameObject()->get_activeSelf(),
             panel->webViewObject->get_activeSelf(), native.hidden, native.GetAlpha(), native.GetFrame(),
             Screen::get_width(), Screen::get_height(), native.GetPageContents()});
    }
};

TORVIC_CLASS(VorunAppWebPanelFramesTests::kScriptAssembly, WebPanelDirector, MonoBehaviour, "Game", "WebPanelDirector",
             kTorvicTypePublic)
{
    Field("step", &WebPanelDirector::step, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("panel", &WebPanelDirector::panel, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&WebPanelDirector::Awake>("Awake", kTorvicMethodPrivate);
    Method<&WebPanelDirector::Update>("Update", kTorvicMethodPrivate);
}

struct ToggleWatcher : MonoBehaviour
{
    GuiToggleButton* toggle;

    void Awake() { toggle = On<GuiToggleButton>("Main Camera"); }

    bool swapped;

    // At 1.4 s the targets' flags are set as the toggle's second state would, its state still 0.
    void Update()
    {
        if (!swapped && Time::get_time() >= 1.4f)
        {
            swapped = true;
            toggle->SetState(false);
        }
        VorunAppWebPanelFramesTests::g_Toggles.push_back({Time::get_time(), toggle->firstTarget->get_activeSelf(),
                                                          toggle->secondTarget->get_activeSelf(), toggle->state});
    }
};

TORVIC_CLASS(VorunAppWebPanelFramesTests::kScriptAssembly, ToggleWatcher, MonoBehaviour, "Game", "ToggleWatcher",
             kTorvicTypePublic)
{
    Field("toggle", &ToggleWatcher::toggle, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("swapped", &ToggleWatcher::swapped, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&ToggleWatcher::Awake>("Awake", kTorvicMethodPrivate);
    Method<&ToggleWatcher::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::AppWebPanelFrames

namespace VorunAppWebPanelFramesTests
{
constexpr int kImageScript = 3;
constexpr int kPanelScript = 20, kViewScript = 21, kFocusScript = 22;
constexpr int kDirectorScript = 30;
constexpr int kButtonScript = 31, kEventSystemScript = 32, kInputModuleScript = 33, kRaycasterScript = 34;

std::string Project()
{
    UIProjectExtras extras;
    extras.assemblies = {"PluginScripts.dll", "Assembly-CSharp.dll", kScriptAssembly};
    extras.canvasBehaviours = {{kRaycasterScript, ""}};
    // The web panel's button covers the screen; its click opens the panel through the controller.
    const std::vector<UIElement> elements = {
        {10,
         "Web panel button",
         2,
         {},
         0,
         0,
         160,
         240,
         {{kImageScript, ColorField(0.2f, 0.3f, 0.4f)},
          {kButtonScript, "\"m_StateGraphic\": " + Ref(13) +
                              R"(, "m_OnClick": {"m_StoredCallGroup": {"m_StoredCalls": [{"m_TargetObject": )" +
                              Ref(222) +
                              R"(, "m_FunctionName": "OpenWebPanel", "m_CallMode": 1, "m_RunState": 2}]}})"}}}};
    extras.globalAssets = ",\n  \"streamingAssets\": [\"panel.html\"]";
    extras.objects = SceneObject(200, "Web panel", {R"("class": "CanvasGroup")"},
                                 {{kPanelScript, R"("webViewObject": )" + Ref(210)}}) +
                     SceneObject(210, "Web view", {}, {{kViewScript, ""}}, false) +
                     SceneObject(220, "Focus", {}, {{kFocusScript, R"("webPanel": )" + Ref(203)}}) +
                     SceneObject(230, "Director", {}, {{kDirectorScript, ""}}) +
                     SceneObject(240, "EventSystem", {}, {{kEventSystemScript, ""}, {kInputModuleScript, ""}});
    const std::string assets =
        AppScripts(kPanelScript, {"WebViewPanel", "NativeWebView", "PanelFocusController"}) +
        MonoScriptJson(kDirectorScript, "WebPanelDirector", "Game", kScriptAssembly) +
        MonoScriptJson(kButtonScript, "Button", "VorunEngine.UI", "VorunEngine.UI.dll") +
        MonoScriptJson(kEventSystemScript, "EventSystem", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        MonoScriptJson(kInputModuleScript, "StandaloneInputModule", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        MonoScriptJson(kRaycasterScript, "GraphicRaycaster", "VorunEngine.UI", "VorunEngine.UI.dll");
    return UIProject({11}, elements, assets, extras);
}

const Seen* At(float time)
{
    for (const Seen& seen : g_Frames)
        if (seen.time >= time)
            return &seen;
    return nullptr;
}

// The time of the first frame after `from` at which the predicate holds; -1 when none.
float FirstTime(float from, const std::function<bool(const Seen&)>& holds)
{
    for (const Seen& seen : g_Frames)
        if (seen.time >= from && holds(seen))
            return seen.time;
    return -1;
}

void CheckPanel(const std::string& log, std::vector<std::string>& problems)
{
    if (g_Frames.empty() || At(kCalls[3] + 0.8f) == nullptr)
    {
        problems.push_back("no web view was seen to the end");
        return;
    }
    const Seen& first = g_Frames.front();
    const std::vector<double> frame{first.frame.origin.x, first.frame.origin.y, first.frame.size.width,
                                    first.frame.size.height};
    if (frame != std::vector<double>{40, 220, first.width - 80.0, first.height - 250.0})
        problems.push_back("the web view's frame is not (40, 220, width - 80, height - 250)");
    // Hidden after start, the web view waiting for its object.
    if (first.alpha != 0.0f || first.panelActive || first.viewActive || !first.nativeHidden)
        problems.push_back("the panel did not start hidden");
    // Open: the web view at once, the panel fading in from 0, from the frame the tap lands.
    const Seen* opened = At(FirstTime(0.0f, [](const Seen& s) { return s.panelActive; }));
    if (!(opened->time >= kCalls[0] && opened->time < kCalls[0] + 0.1f))
        problems.push_back("the tap on the web panel's button opened it at " + std::to_string(opened->time));
    // The last frame before the close, the fade under way.
    const Seen* fading = opened;
    for (const Seen& seen : g_Frames)
        if (seen.time < kCalls[1])
            fading = &seen;
    if (!opened->panelActive || !opened->viewActive || opened->nativeHidden || opened->nativeAlpha != 1.0 ||
        !(fading->alpha > 0.0f && fading->alpha < 0.9f))
        problems.push_back("the panel did not open with the web view and a fade in: " + std::to_string(fading->alpha) +
                           " at " + std::to_string(fading->time) + ", opened at " + std::to_string(opened->time));
    // Close while fading in: the web view hidden at once, the fade out from 1, then deactivated
    // after the fade time.
    const Seen* closed = At(kCalls[1]);
    if (!closed->nativeHidden || closed->viewActive)
        problems.push_back("Close left the web view showing");
    // The tween starts within a few frames and its first step is near 1; from there the opacity
    // only falls.
    float highest = 0.0f, last = 2.0f;
    bool falling = true;
    for (const Seen& seen : g_Frames)
        if (seen.time > kCalls[1] && seen.time <= kCalls[1] + 0.6f)
        {
            highest = std::max(highest, seen.alpha);
            falling = falling && (highest < 0.99f || seen.alpha <= last);
            last = highest < 0.99f ? 2.0f : seen.alpha;
        }
    if (!(closed->alpha < 0.5f) || !(highest >= 0.99f) || !falling)
        problems.push_back("the fade out did not start from 1 and fall: from " + std::to_string(closed->alpha) +
                           " up to " + std::to_string(highest));
    const float off = FirstTime(kCalls[1], [](const Seen& s) { return !s.panelActive; });
    if (!(off - kCalls[1] >= 0.5f && off - kCalls[1] < 0.65f))
        problems.push_back("the panel was deactivated " + std::to_string(off - kCalls[1]) + " s after Close");
    // Opened fully, then closed.
    const float full = FirstTime(kCalls[2], [](const Seen& s) { return s.alpha == 1.0f; });
    if (!(full - kCalls[2] >= 0.45f && full - kCalls[2] < 0.6f) || At(kCalls[3] - 0.1f)->nativeHidden)
        problems.push_back("the second open reached 1 after " + std::to_string(full - kCalls[2]) + " s");
    const float secondOff = FirstTime(kCalls[3], [](const Seen& s) { return !s.panelActive; });
    if (!At(kCalls[3])->nativeHidden || !(secondOff - kCalls[3] >= 0.5f && secondOff - kCalls[3] < 0.65f) ||
        At(secondOff)->alpha != 0.0f)
        problems.push_back("the second close did not hide the web view and fade the panel out");
    // The page of the streaming-assets folder loaded once.
    const std::vector<std::string> loaded = LogLines(log, "WebView: loaded ");
    const std::string suffix = "/Data/Raw/panel.html";
    if (loaded.size() != 1 || loaded[0].rfind("file:///", 0) != 0 ||
        loaded[0].compare(loaded[0].size() - suffix.size(), suffix.size(), suffix) != 0 ||
        LogLines(log, "WebView: loading ") != loaded || g_Frames.back().page != kPage)
        problems.push_back("the page did not load once from the streaming-assets folder");
}

// The GUI scene with the toggle on the camera's object (behaviour 4), its two targets and the
// watcher.
std::string ToggleProject()
{
    std::string project = GUIScriptSceneJson({"Assembly-CSharp.dll", "Demo", "GuiToggleButton"});
    const auto replace = [&project](const std::string& from, const std::string& to)
    {
        const size_t at = project.find(from);
        if (at == std::string::npos)
            ReportProblemsAndExit({"the GUI scene has no " + from}, "");
        project.replace(at, from.size(), to);
    };
    replace(R"("Assembly-CSharp.dll"],)", std::string(R"("Assembly-CSharp.dll", ")") + kScriptAssembly + "\"],");
    replace("[0, 2, 2, 0]", "[0, 2, 2, 0, 0]");
    replace(R"("ref": 4}}})", R"("ref": 4}, "firstTarget": {"ref": 10}, "secondTarget": {"ref": 20}}})" +
                                  SceneObject(10, "First", {}, {}) + SceneObject(20, "Second", {}, {}) +
                                  SceneObject(30, "Watcher", {}, {{5, ""}}));
    replace("\n    ]\n  }]", MonoScriptJson(5, "ToggleWatcher", "Game", kScriptAssembly) + "\n    ]\n  }]");
    return project;
}

void CheckToggle(const std::string&, std::vector<std::string>& problems)
{
    // Each: a time, the targets' flags and the state then.
    const struct
    {
        float time;
        bool first, second;
        int state;
    } expected[] = {
        {0.2f, true, true, 0},
        {0.45f, true, true, 0},
        {0.75f, false, true, 1},
        {1.25f, true, false, 0},
        {1.5f, false, true, 0},
        // The click follows the state, not the flags: to state 1, which the flags already show.
        {1.75f, false, true, 1},
        {2.25f, true, false, 0},
    };
    for (const auto& e : expected)
    {
        const ToggleSeen* seen = nullptr;
        for (const ToggleSeen& s : g_Toggles)
            if (s.time >= e.time && seen == nullptr)
                seen = &s;
        if (seen == nullptr || seen->first != e.first || seen->second != e.second || seen->state != e.state)
            problems.push_back("the toggle at " + std::to_string(e.time) + " s: " +
                               (seen == nullptr ? std::string("not seen")
                                                : std::to_string(seen->first) + " " + std::to_string(seen->second) +
                                                      " state " + std::to_string(seen->state)));
    }
}

// A tap beside the button, then two on it: 160 - 150 = 10 pixels from the left, 100 from the top.
constexpr char kToggleEvents[] =
    "0.3 tap 0.03 0.2\n0.6 tap 0.5 0.2\n1.1 tap 0.9 0.3\n1.6 tap 0.5 0.2\n2.1 tap 0.5 0.2\n";

void RunToggleFrames() { RunFlowScene(ToggleProject(), kToggleEvents, 75, "toggle checked", CheckToggle); }

void RunWebPanelFrames()
{
    RunFlowScene(Project(), "0.5 tap 0.5 0.5\n", kFrames, "web panel checked", CheckPanel,
                 [](const ScopedTemporaryDirectory& folder) { std::ofstream(folder / "panel.html") << kPage; });
}

TEST(VorunAppWebPanelFrames, TheGUIButtonTogglesBetweenTheTwoTargetsFromTheFirstClick)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunToggleFrames(), testing::ExitedWithCode(0), "toggle checked\n$");
}

TEST(VorunAppWebPanelFrames, ThePanelFadesOverTheWebViewWhichFollowsItsObject)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWebPanelFrames(), testing::ExitedWithCode(0), "web panel checked\n$");
}
} // namespace VorunAppWebPanelFramesTests
