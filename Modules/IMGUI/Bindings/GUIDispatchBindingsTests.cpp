// A script's OnGUI through the loaded immediate-mode GUI module: GUI.Button answering a press and
// a release dispatched as input, a pass left early through the exit exception, and other
// exceptions logged against the behaviour.
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUITargetAttribute.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUIEventDispatcher.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/BehaviourTestScripts.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Managed::BehaviourTests
{
// A script whose OnGUI draws one button and counts the clicks, or leaves the pass by throwing.
struct GUIButtonScript : LoggingScript
{
    static inline int32_t s_Clicks = 0;
    static inline int32_t s_Throw = 0;
    static inline VorunEngine::GUIStyle* s_Style = nullptr;

    void OnGUI()
    {
        using namespace VorunEngine;
        if (s_Throw == 1)
            GUIUtility::ExitGUI();
        if (s_Throw == 2)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "broken GUI");
        const char text[] = "tap";
        if (GUI::ButtonWithStyle(Rect{10.0f, 10.0f, 100.0f, 40.0f},
                                 GUIContent::Temp(torvic_string_new_utf8(text, sizeof(text) - 1)), s_Style))
            ++s_Clicks;
    }
};
} // namespace Managed::BehaviourTests

namespace
{
namespace Api = Managed::VorunEngine;
using Managed::BehaviourTests::GUIButtonScript;

// The button script's class under the name; a nonzero mask goes on OnGUI as its target displays.
ScriptingClassPtr GUIScriptClass(const char* name, int32_t targetDisplayMask)
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, name))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, name,
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<GUIButtonScript> builder(klass);
    auto onGUI = builder.Method<&GUIButtonScript::OnGUI>("OnGUI");
    if (targetDisplayMask != 0)
        onGUI.Attribute<Api::GUITargetAttribute>([targetDisplayMask](Api::GUITargetAttribute* attribute)
                                                 { attribute->targetDisplayMask = targetDisplayMask; });
    klass->instanceSize = static_cast<int32_t>(sizeof(GUIButtonScript));
    return klass;
}

class GUIDispatchBindingsTest : public GUIBindingTest
{
  protected:
    void SetUp() override
    {
        GUIBindingTest::SetUp();
        GUIScriptClass("GUIButtonScript", 0);
        GUIButtonScript::s_Clicks = 0;
        GUIButtonScript::s_Throw = 0;
        GUIButtonScript::s_Style = Api::GUIStyle::New();
        m_Behaviour = &MakeScript(MakeGameObject(true), "GUIButtonScript");
    }
    void TearDown() override
    {
        GUIButtonScript::s_Style->Finalize();
        GUIButtonScript::s_Style = nullptr;
        GUIBindingTest::TearDown();
    }

    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(GUIDispatchBindingsTest, AButtonAnswersOnceForAPressReleasedOverIt)
{
    EXPECT_EQ(Send(GUIEvent::kMouseDown, 20.0f, 20.0f), GUIEvent::kUsed);
    EXPECT_NE(GetDisplayGUIState(0)->shared.hotControl, 0) << "the button owns the mouse";
    EXPECT_EQ(Send(GUIEvent::kMouseUp, 30.0f, 25.0f), GUIEvent::kUsed);
    EXPECT_EQ(GUIButtonScript::s_Clicks, 1);
    EXPECT_EQ(GetDisplayGUIState(0)->shared.hotControl, 0);

    // Pressed over it, released elsewhere: no click; a release without a press is not used.
    Send(GUIEvent::kMouseDown, 20.0f, 20.0f);
    EXPECT_EQ(Send(GUIEvent::kMouseUp, 300.0f, 300.0f), GUIEvent::kUsed);
    EXPECT_EQ(Send(GUIEvent::kMouseUp, 20.0f, 20.0f), GUIEvent::kMouseUp);
    EXPECT_EQ(GUIButtonScript::s_Clicks, 1);
    // A press on empty space is not used and clears the keyboard focus.
    EXPECT_EQ(Send(GUIEvent::kMouseDown, 300.0f, 300.0f), GUIEvent::kMouseDown);

    // The frame's repaint runs the layout pass and the repaint pass quietly, but for the label of
    // the button finding no built-in font here.
    LogCapture log;
    GetGUIEventDispatcher()->RepaintDisplay(0);
    EXPECT_EQ(log.GetCount(), log.CountMessage("Couldn't load default font or font material!"));
    EXPECT_EQ(GUIButtonScript::s_Clicks, 1);
}

TEST_F(GUIDispatchBindingsTest, TheTargetAttributeOfOnGUIGivesTheDisplays)
{
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(GUIScriptClass("SecondScreenScript", 6)), 6);
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(GUIScriptClass("GUIButtonScript", 0)), 1) << "no attribute";
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(nullptr), 1);
    EXPECT_EQ(m_Behaviour->GetGUIFlag(), 1);

    // A behaviour for displays 1 and 2 sees no event of display 0.
    MonoBehaviour& second = MakeScript(MakeGameObject(true), "SecondScreenScript");
    EXPECT_EQ(second.GetGUIFlag(), 6);
    m_Behaviour->SetEnabled(false);
    EXPECT_EQ(Send(GUIEvent::kMouseDown, 20.0f, 20.0f), GUIEvent::kMouseDown);
    GUIEvent event;
    event.type = GUIEvent::kMouseDown;
    event.displayIndex = 1;
    event.mousePosition = Vector2f(20.0f, 20.0f);
    GetGUIEventDispatcher()->DispatchGUIEvent(event, true);
    EXPECT_EQ(event.type, GUIEvent::kUsed);
}

TEST_F(GUIDispatchBindingsTest, LeavingAPassEarlyIsQuietAndOtherExceptionsAreLogged)
{
    LogCapture log;
    GUIButtonScript::s_Throw = 1;
    EXPECT_EQ(Send(GUIEvent::kMouseDown, 20.0f, 20.0f), GUIEvent::kMouseDown);
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(GetDisplayGUIState(0)->nestingDepth, 0) << "the pass ended";

    GUIButtonScript::s_Throw = 2;
    Send(GUIEvent::kMouseDown, 20.0f, 20.0f);
    bool logged = false;
    for (const CapturedLogEntry& entry : log.GetEntries())
        logged = logged || (entry.message.find("broken GUI") != std::string::npos &&
                            entry.instanceID == m_Behaviour->GetInstanceID());
    EXPECT_TRUE(logged);
    EXPECT_EQ(GetDisplayGUIState(0)->nestingDepth, 0);
}
} // namespace
