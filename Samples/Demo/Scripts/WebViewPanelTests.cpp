// The web view panel's wake-up and the web view component over the stand-in scene and a recording
// native side: the frame each screen gives, the page's local URL, the show, the completion and the
// visibility that follows the component.
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/WebViewPanel.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Utilities/FormatString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

// The answer the fake engine call gives for every component, whichever one asks.
bool g_ActiveAndEnabled = true;
// Each native call as a line of text, in order. Tests compare the whole list, so an extra, missing
// or misplaced call fails them.
std::vector<std::string> g_Calls;
int g_Completions = 0;
// Only its address is used, as a view pointer that is not null.
int g_NativeView = 0;
// While set, a fade's completion waits here for its end, as the native view's does.
bool g_HoldFades = false;
// Kept with its context so that a test can end the fade itself, by calling it.
void (*g_HeldCompletion)(void*) = nullptr;
void* g_HeldContext = nullptr;

// 13 is the length of the path in bytes.
TorvicString* StreamingAssets() { return torvic_string_new_utf8("/app/Data/Raw", 13); }
bool ActiveAndEnabled(Behaviour*) { return g_ActiveAndEnabled; }

void* Create()
{
    g_Calls.push_back("create");
    return &g_NativeView;
}
void SetFrame(void*, float x, float y, float width, float height)
{
    // %g prints whole floats without a fraction, so the expected text reads 944 and not
    // 944.000000.
    g_Calls.push_back(FormatString("frame %g %g %g %g", x, y, width, height).c_str());
}
void Load(void*, const char* url) { g_Calls.push_back(std::string("load ") + url); }
// Runs the completion at once, as both animation options off do, unless fades are held.
int32_t Show(void*, int32_t fade, int32_t direction, float duration, void (*completion)(void*), void* context)
{
    // The trailing " +" records that a completion was passed, which tells a show with one from a
    // show without.
    g_Calls.push_back(FormatString("show %d %d %g%s", fade, direction, duration, completion ? " +" : "").c_str());
    // Holding applies to fades alone; an unfaded show still completes inside the call.
    if (g_HoldFades && fade != 0)
    {
        g_HeldCompletion = completion;
        g_HeldContext = context;
    }
    else if (completion != nullptr)
        completion(context);
    return 1;
}
void Destroy(void*) { g_Calls.push_back("destroy"); }
void SetVisible(void*, int32_t visible) { g_Calls.push_back(FormatString("visible %d", visible).c_str()); }

} // namespace

namespace Managed::WebViewPanelTests
{
// A completion has to be a delegate on a managed object, hence a registered class. The count sits
// in a global, so tests can read it without keeping the object.
struct Completions : System::Object
{
    void Completed() { ++g_Completions; }
};

TORVIC_CLASS("WebViewPanelTests.dll", Completions, System::Object, "WebViewPanelTests", "Completions",
             kTorvicTypePublic)
{
    Method<&Completions::Completed>("Completed");
}
} // namespace Managed::WebViewPanelTests

namespace
{

class WebViewPanelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The scripting runtime comes first, since the steps after it work with its classes and
        // calls.
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        // The keys are the names under which the code looks up its native functions, so they must
        // equal the strings in the wrappers exactly.
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.Application::get_streamingAssetsPath()", reinterpret_cast<const void*>(&StreamingAssets)},
            {"VorunEngine.Behaviour::get_isActiveAndEnabled()", reinterpret_cast<const void*>(&ActiveAndEnabled)},
            {"VorunWebViewCreate", reinterpret_cast<const void*>(&Create)},
            {"VorunWebViewSetFrame", reinterpret_cast<const void*>(&SetFrame)},
            {"VorunWebViewLoadURL", reinterpret_cast<const void*>(&Load)},
            {"VorunWebViewShow", reinterpret_cast<const void*>(&Show)},
            {"VorunWebViewSetVisible", reinterpret_cast<const void*>(&SetVisible)},
            {"VorunWebViewDestroy", reinterpret_cast<const void*>(&Destroy)},
        });
        SceneStandIn::Install();
        // These globals outlive a test, so each one starts by clearing what the last left behind.
        g_Calls.clear();
        g_Completions = 0;
        g_ActiveAndEnabled = true;
        g_HoldFades = false;
        g_HeldCompletion = nullptr;
        g_HeldContext = nullptr;
    }
    // Attaches the component to its owner; the tests call the lifecycle methods themselves, to
    // control their order.
    NativeWebView* MakeView(GameObject* owner)
    {
        return reinterpret_cast<NativeWebView*>(SceneStandIn::Get().Attach(owner, TorvicClassOf<NativeWebView>()));
    }
};

TEST_F(WebViewPanelTest, WakingUpPlacesTheWebViewFromTheScreenSizeLoadsThePageAndShowsItOnce)
{
    struct Case
    {
        int32_t width, height;
        const char* frame;
    };
    // Width less 80 and height less 250: 640 by 960 gives 560 and 710.
    const Case cases[] = {
        {1024, 768, "frame 40 220 944 518"},
        {640, 960, "frame 40 220 560 710"},
    };
    for (const Case& c : cases)
    {
        SceneStandIn& scene = SceneStandIn::Get();
        scene.screenWidth = c.width;
        scene.screenHeight = c.height;
        // Both cases run in one test, so the first one's calls must not show up in the second.
        g_Calls.clear();
        GameObject* holder = scene.Make("web view");
        MakeView(holder);
        auto* panel = reinterpret_cast<WebViewPanel*>(scene.Attach(scene.Make("panel"), TorvicClassOf<WebViewPanel>()));
        // Called by hand because it sets the fade time checked at the end of the loop.
        panel->Construct();
        panel->webViewObject = holder;
        panel->Awake();
        // "create" appears once and first: placing the frame makes the view, and loading and
        // showing reuse it. No "visible 0" follows, because the component counts as active.
        EXPECT_EQ(g_Calls,
                  (std::vector<std::string>{"create", c.frame, "load file:///app/Data/Raw/panel.html", "show 0 0 0.4"}))
            << c.width << " x " << c.height;
        EXPECT_EQ(panel->fadeTime, 0.5f);
    }
}

TEST_F(WebViewPanelTest, TheComponentRunsTheCompletionOnceAndHidesWithItsObject)
{

    NativeWebView* view = MakeView(SceneStandIn::Get().Make("web view"));
    view->OnEnable();
    view->OnDisable();
    EXPECT_TRUE(g_Calls.empty()) << "no native view is made before it is used";

    using Managed::WebViewPanelTests::Completions;
    auto* completion = AR::HandlerOn<Managed::System::Action, &Completions::Completed>(AR::NewObject<Completions>());
    // Fades are not held here, so the completion runs before the native call returns. It is
    // counted only if Show stored its state beforehand.
    EXPECT_TRUE(view->Show(true, 0, 0.5f, completion));
    EXPECT_EQ(g_Completions, 1);

    // Shown while inactive, the view waits for its object.
    g_ActiveAndEnabled = false;
    // The show still reaches the native side and is followed at once by "visible 0"; enabling then
    // gives "visible 1", and disabling "visible 0".
    view->Show(false, 0, 0.4f, nullptr);
    view->OnEnable();
    view->OnDisable();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"create", "show 1 0 0.5 +", "show 0 0 0.4", "visible 0", "visible 1",
                                                 "visible 0"}));
    // The space in the name comes through unescaped.
    EXPECT_EQ(TorvicStringToUtf8(NativeWebView::LocalFileURL(AR::ScriptText("a b.html"))),
              "file:///app/Data/Raw/a b.html");
}
TEST_F(WebViewPanelTest, AFadingShowFreesItsHandleWhenItEndsAndWhenItIsDropped)
{
    using Managed::WebViewPanelTests::Completions;
    // The ways a pending show can end; just the first may run the completion.
    enum class End
    {
        Completed,
        Hidden,
        Destroyed,
        ShownInactive,
    };
    const struct
    {
        const char* name;
        End end;
        int completions;
    } cases[] = {
        {"the fade ends", End::Completed, 1},
        {"hidden with its object", End::Hidden, 0},
        {"destroyed", End::Destroyed, 0},
        {"shown while inactive", End::ShownInactive, 0},
    };
    for (const auto& c : cases)
    {
        g_Completions = 0;
        // Without holding, the completion would run inside Show and leave no live handle to
        // follow.
        g_HoldFades = true;
        g_HeldContext = nullptr;
        // For the inactive case Show itself hides the view and drops the completion, so no further
        // step is needed below.
        g_ActiveAndEnabled = c.end != End::ShownInactive;
        NativeWebView* view = MakeView(SceneStandIn::Get().Make("web view"));
        auto* completion =
            AR::HandlerOn<Managed::System::Action, &Completions::Completed>(AR::NewObject<Completions>());
        EXPECT_TRUE(view->Show(true, 0, 0.5f, completion)) << c.name;
        // Turns the context back into the handle number just as OnShown does.
        const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_HeldContext));
        // Stops the test if no handle was passed; otherwise the null target expected below would
        // prove nothing.
        ASSERT_NE(handle, 0u) << c.name;
        if (c.end == End::Completed)
            g_HeldCompletion(g_HeldContext);
        else if (c.end == End::Hidden)
            view->OnDisable();
        else if (c.end == End::Destroyed)
            view->OnDestroy();
        // The component is not destroyed by any of these endings, so a null target means that the
        // handle was freed.
        EXPECT_EQ(torvic_gchandle_get_target(handle), nullptr) << c.name;
        EXPECT_EQ(g_Completions, c.completions) << c.name;
    }
}
} // namespace
