// The verifier's test panel and the tracker's example menu drawn by the immediate-mode GUI module
// itself: each a script on a game object, its OnGUI dispatched as a layout pass then the event, over
// a built-in skin whose label, button and text-field styles have fixed heights (no font is loaded
// here) and fixed widths; a press and a release on a control answer it.
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutGroup.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerTestSupport.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/ReachabilityPanels.h"
#include "Managed/PluginScripts/ReachabilityVerifier.h"
#include "Managed/PluginScripts/TrackerExampleMenu.h"
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUIEventDispatcher.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Managed::PanelsGUITests
{
// A tracker whose wake-up does nothing: no identity, no device hits, no requests.
struct QuietTracker : AnalyticsTracker
{
    void Awake() {}
};

TORVIC_CLASS("PluginScriptsTests.dll", QuietTracker, AnalyticsTracker, "", "QuietTracker", kTorvicTypePublic)
{
    Method<&QuietTracker::Awake>("Awake", kTorvicMethodPrivate);
}
} // namespace Managed::PanelsGUITests

namespace ReachabilityPanelsGUITests
{
namespace Api = Managed::VorunEngine;
using Managed::ReachabilityTestPanel;
using Managed::ReachabilityVerifier;
using Managed::ScriptText;
using Managed::TrackerExampleMenu;

constexpr float kControlWidth = 100.0f;
constexpr float kLabelHeight = 20.0f;
constexpr float kButtonHeight = 30.0f;
constexpr float kFieldHeight = 20.0f;

class PanelsGUITest : public GUIBindingTest
{
  protected:
    void SetUp() override
    {
        GUIBindingTest::SetUp();
        // The verifier notes when it stops being verified.
        SetManagerPtrInContext(kTimeManager, &Make<TimeManager>());
        torvic_class_init(TorvicClassOf<ReachabilityVerifier>());
        ReachabilityVerifier::instance = nullptr;
        ResetAnalyticsTrackerStatics();
        if (GetPersistentManager() == nullptr)
        {
            CreatePersistentManager();
            m_OwnsPersistentManager = true;
        }
        RegisterBuiltinResources(GetBuiltinResourceManager());
        SetCurrentResolution(400, 600);
        MakeBuiltinSkin();
    }
    void TearDown() override
    {
        if (m_Skin != nullptr)
            for (int32_t i = 0; i < Api::kGUISkinSlotCount; ++i)
                m_Skin->Slot(i)->Finalize();
        if (Api::GUISkin::errorStyle != nullptr)
            Api::GUISkin::errorStyle->Finalize();
        Api::GUISkin::errorStyle = nullptr;
        Api::GUISkin::current = nullptr;
        Api::GUI::s_Skin = nullptr;
        ReachabilityVerifier::instance = nullptr;
        ResetAnalyticsTrackerStatics();
        SetCurrentResolution(0, 0);
        SetManagerPtrInContext(kTimeManager, nullptr);
        GUIBindingTest::TearDown();
        DestroyBuiltinResources(GetBuiltinResourceManager());
        if (m_OwnsPersistentManager)
            DestroyPersistentManager();
    }

    // The skin behaviour at the built-in table's place, which the GUI makes current each pass.
    void MakeBuiltinSkin()
    {
        const InstanceID id =
            GetBuiltinResourceManager().FindInstanceID(MonoBehaviour::GetClassType(), "GameSkin/GameSkin.guiskin");
        ASSERT_NE(id, kInstanceIDNone);
        Object* object = Object::Produce(MonoBehaviour::GetClassType(), MonoBehaviour::GetClassType(), id,
                                         kMemBaseObject, kCreateObjectDefault);
        Adopt(*object);
        auto& behaviour = static_cast<MonoBehaviour&>(*object);
        behaviour.AssignScriptClass(TorvicClassOf<Api::GUISkin>());
        m_Skin = reinterpret_cast<Api::GUISkin*>(behaviour.GetInstance());
        ASSERT_NE(m_Skin, nullptr);
        m_Skin->BuildStyleCache();
        for (const auto& [style, height] :
             {std::pair{m_Skin->get_label(), kLabelHeight}, std::pair{m_Skin->get_button(), kButtonHeight},
              std::pair{m_Skin->get_textField(), kFieldHeight}})
        {
            Native(style).m_FixedWidth = kControlWidth;
            Native(style).m_FixedHeight = height;
        }
    }
    static ::GUIStyle& Native(Api::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->nativePtr); }

    // A behaviour of the class added to the game object; a disabled one gets no OnEnable.
    template <class Script> Script* AddScript(GameObject& gameObject, bool enabled, MonoBehaviour** added = nullptr)
    {
        MonoBehaviour& behaviour = Make<MonoBehaviour>();
        behaviour.SetEnabled(enabled);
        behaviour.AssignScriptClass(TorvicClassOf<Script>());
        EXPECT_TRUE(AddComponent(gameObject, behaviour));
        if (added != nullptr)
            *added = &behaviour;
        return reinterpret_cast<Script*>(behaviour.GetInstance());
    }

    static bool Click(float x, float y)
    {
        return Send(GUIEvent::kMouseDown, x, y) == GUIEvent::kUsed && Send(GUIEvent::kMouseUp, x, y) == GUIEvent::kUsed;
    }

    Api::GUISkin* m_Skin = nullptr;
    bool m_OwnsPersistentManager = false;
};

// The log's messages but the notes that the skin's script and the font are not in the resources
// here (the GUI goes on without them).
std::vector<std::string> Logged(const LogCapture& log)
{
    std::vector<std::string> lines;
    for (const CapturedLogEntry& entry : log.GetEntries())
        if (entry.message != "The resource GUISkin could not be loaded from the resource file!" &&
            entry.message != "The resource Arial.ttf could not be loaded from the resource file!" &&
            entry.message != "Couldn't load default font or font material!")
            lines.push_back(entry.message);
    return lines;
}

// A placed entry of the root: its rectangle's x, y, width and height, and for a group its children.
struct Placed
{
    float x, y, width, height;
    int32_t children;
    bool operator==(const Placed&) const = default;
};
void PrintTo(const Placed& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", " << p.width << ", " << p.height << "; " << p.children << ")";
}

std::vector<Placed> RootEntries(int32_t instanceId)
{
    Api::LayoutRecord* record = Api::GUILayoutUtility::layoutsById->get_Item(instanceId);
    std::vector<Placed> placed;
    auto* entries = record->root->entries;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Api::GUILayoutEntry* entry = entries->get_Item(i);
        const bool group = torvic_class_is_subclass_of(entry->klass, TorvicClassOf<Api::GUILayoutGroup>(), false);
        placed.push_back({entry->rect.x, entry->rect.y, entry->rect.width, entry->rect.height,
                          group ? static_cast<Api::GUILayoutGroup*>(entry)->entries->get_Count() : 0});
    }
    return placed;
}

TEST_F(PanelsGUITest, TheTestPanelStacksItsControlsAndItsButtonsAnswerAClick)
{
    GameObject& gameObject = MakeGameObject(true);
    auto* verifier = AddScript<ReachabilityVerifier>(gameObject, false);
    verifier->checkMethod = ReachabilityVerifier::CheckMethod::BodyMarker;
    verifier->status = ReachabilityVerifier::Status::Verified;
    verifier->customUrl = ScriptText("http://127.0.0.1:8780/probe");
    verifier->customUrlCacheBuster = false;
    MonoBehaviour* behaviour = nullptr;
    auto* panel = AddScript<ReachabilityTestPanel>(gameObject, true, &behaviour);
    LogCapture log;
    // The first pass starts the panel, which finds the verifier.
    GetGUIEventDispatcher()->RepaintDisplay(0);
    ASSERT_EQ(panel->verifier, verifier);
    // The heading and the subheading, the nine methods two a row, the force button, the status
    // row of two labels, the caption, the download row (a button beside a field), the result and
    // the log's scroll view below.
    constexpr float kWidth = kControlWidth;
    constexpr float kGrid = 2 * kLabelHeight;
    constexpr float kForce = kGrid + 5 * kButtonHeight;
    constexpr float kStatus = kForce + kButtonHeight;
    constexpr float kDownload = kStatus + 2 * kLabelHeight;
    constexpr float kResult = kDownload + kButtonHeight;
    const std::vector<Placed> expected = {
        {0, 0, kWidth, kLabelHeight, 0},
        {0, kLabelHeight, kWidth, kLabelHeight, 0},
        {0, kGrid, 2 * kWidth, 5 * kButtonHeight, 0},
        {0, kForce, kWidth, kButtonHeight, 0},
        {0, kStatus, 2 * kWidth, kLabelHeight, 2},
        {0, kStatus + kLabelHeight, kWidth, kLabelHeight, 0},
        {0, kDownload, 2 * kWidth, kButtonHeight, 2},
        {0, kResult, kWidth, kLabelHeight, 0},
    };
    std::vector<Placed> placed = RootEntries(behaviour->GetInstanceID());
    ASSERT_EQ(placed.size(), expected.size() + 1) << "and the log view";
    EXPECT_EQ(std::vector<Placed>(placed.begin(), placed.end() - 1), expected);
    EXPECT_EQ(placed.back().y, kResult + kLabelHeight);

    // The force button restarts the check; the grid's cell of the custom method (the fourth row's
    // left) selects it.
    EXPECT_FALSE(Click(kWidth + 10, kForce + 10)) << "beside the force button";
    ASSERT_TRUE(Click(10, kForce + 10));
    EXPECT_EQ(verifier->status, ReachabilityVerifier::Status::Checking);
    ASSERT_TRUE(Click(10, kGrid + 3 * kButtonHeight + 10));
    EXPECT_EQ(verifier->checkMethod, ReachabilityVerifier::CheckMethod::Custom);
    EXPECT_EQ(Logged(log), (std::vector<std::string>{"Test panel started", "Check method BodyMarker selected",
                                                     "Status: Checking", "Custom check of the custom URL",
                                                     "without a cache buster:", "http://127.0.0.1:8780/probe"}));
}

TEST_F(PanelsGUITest, TheExampleMenusNineButtonsTakeAPressAtTheirRectanglesOnly)
{
    // The menu's start ensures a tracker: it finds this one, which never wakes.
    AddScript<Managed::PanelsGUITests::QuietTracker>(MakeGameObject(true), false);
    GameObject& gameObject = MakeGameObject(true);
    AddScript<TrackerExampleMenu>(gameObject, true);
    LogCapture log;
    GetGUIEventDispatcher()->RepaintDisplay(0);
    // Each button is 150 by 50; a press inside is used, a release outside leaves it unpressed.
    const float corners[][2] = {{10, 10},  {10, 70},   {10, 130},  {10, 190}, {190, 10},
                                {190, 70}, {190, 130}, {190, 190}, {10, 270}};
    for (const auto& corner : corners)
    {
        EXPECT_EQ(Send(GUIEvent::kMouseDown, corner[0] + 1, corner[1] + 49), GUIEvent::kUsed)
            << corner[0] << ", " << corner[1];
        EXPECT_EQ(Send(GUIEvent::kMouseUp, 399, 599), GUIEvent::kUsed);
    }
    // Between two columns, between two rows, below the last row.
    const float gaps[][2] = {{170, 30}, {30, 65}, {100, 330}};
    for (const auto& gap : gaps)
        EXPECT_EQ(Send(GUIEvent::kMouseDown, gap[0], gap[1]), GUIEvent::kMouseDown) << gap[0] << ", " << gap[1];
    // The dictionary button sends nothing and writes nothing.
    EXPECT_TRUE(Click(20, 280));
    EXPECT_EQ(Logged(log), std::vector<std::string>{});
}
} // namespace ReachabilityPanelsGUITests
