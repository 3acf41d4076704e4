// The session control panel's buttons through the immediate-mode GUI's Button, its native control
// stood in (a press answers the one rectangle pressed this pass, every label drawn is kept), over the
// recording native side; and the configuration records' support queries.
#include "Samples/Demo/Scripts/ARSessionControlPanel.h"
#include "Samples/Demo/Scripts/ARSessionRecords.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ARSessionControlPanelTests
{

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// The rectangle's x and y of the button pressed in the next pass; none when negative.
float g_PressX = -1;
float g_PressY = -1;
// The label drawn at each button's (x, y) in the last pass.
std::map<std::pair<float, float>, std::string> g_Labels;

int32_t GUIDepth() { return 1; }
// Keeps the label before answering, so buttons that are not pressed are recorded too. Comparing
// floats exactly works here because the positions are small whole numbers.
bool DoButton(Rect* position, GUIContent* content, void*)
{
    // Keyed by position, so two buttons drawn at one place would count once.
    g_Labels[{position->x, position->y}] = TorvicStringToUtf8(content->m_Text);
    return position->x == g_PressX && position->y == g_PressY;
}

class ARSessionControlPanelTest : public ::testing::Test
{
  protected:
    // The runtime and the native calls are set up before any scripted object is made, and the
    // panel is built last.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.GUIUtility::Internal_GetGUIDepth()", reinterpret_cast<const void*>(&GUIDepth)},
            {"VorunEngine.GUI::INTERNAL_CALL_DoButton(VorunEngine.Rect&,VorunEngine.GUIContent,System.IntPtr)",
             reinterpret_cast<const void*>(&DoButton)},
        });
        // The one interface, made now: its creation is not what these tests look at.
        ArSessionInterface::get_Instance();
        // Drops whatever making the interface recorded, so a test's list starts with its own
        // calls.
        Bridge().calls.clear();
        torvic_class_init(TorvicClassOf<GUI>());
        auto* skin = reinterpret_cast<GUISkin*>(torvic_object_new(TorvicClassOf<GUISkin>()));
        skin->m_PushButton = reinterpret_cast<GUIStyle*>(torvic_object_new(TorvicClassOf<GUIStyle>()));
        GUI::s_Skin = skin;
        m_Panel = reinterpret_cast<SessionControlPanel*>(torvic_object_new(TorvicClassOf<SessionControlPanel>()));
        // Called by hand in the order the panel needs: Start writes into the arrays that Construct
        // allocates.
        m_Panel->Construct();
        m_Panel->Start();
    }
    // The skin is static and outlives the fixture, so it is cleared for whatever runs next.
    void TearDown() override { GUI::s_Skin = nullptr; }

    // One pass with the button at (x, y) pressed; none for (-1, -1).
    void Press(float x, float y)
    {
        g_PressX = x;
        g_PressY = y;
        g_Labels.clear();
        m_Panel->OnGUI();
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }

    SessionControlPanel* m_Panel = nullptr;
};

// Index 0 of each table is expected: alignment 2, plane detection 1 and run options 3, with both
// flags off.
TEST_F(ARSessionControlPanelTest, AtTheFirstChoicesTheStartButtonRunsCameraAlignedHorizontalPlanesWithBothOptions)
{
    // No button stands at (-1, -1), so this pass draws everything and presses nothing.
    Press(-1, -1);
    EXPECT_EQ(g_Labels.size(), 6u);
    EXPECT_TRUE(Bridge().worldConfigs.empty()) << "nothing without a press";
    Press(300, 100);
    // Stops the test here on a wrong count, since the next line reads element 0.
    ASSERT_EQ(Bridge().worldConfigs.size(), 1u);
    const VorunARWorldTrackingConfigRecord& config = Bridge().worldConfigs[0];
    EXPECT_EQ((std::vector<int32_t>{config.alignment, config.planeDetection, config.getPointCloudData,
                                    config.enableLightEstimation}),
              (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(Bridge().runOptions, (std::vector<int32_t>{3}));

    Press(100, 100);
    Press(100, 300);
    // The list spans all three presses in order; "world+options" comes from the earlier press at
    // (300, 100).
    EXPECT_EQ(Bridge().calls, (std::vector<std::string>{"world+options", "pause", "orientation"}));
    ASSERT_EQ(Bridge().orientationConfigs.size(), 1u);
    const VorunAROrientationTrackingConfigRecord& orientation = Bridge().orientationConfigs[0];
    // The orientation run shares alignment 2 with the world run, and its two true flags arrive as
    // 1.
    EXPECT_EQ(
        (std::vector<int32_t>{orientation.alignment, orientation.getPointCloudData, orientation.enableLightEstimation}),
        (std::vector<int32_t>{2, 1, 1}));
}

// Works through the drawn labels first, then checks with a run that the values sent follow the
// same indices.
TEST_F(ARSessionControlPanelTest, EachChoiceButtonCyclesThroughItsChoicesAndItsLabelNamesTheChoice)
{
    const struct
    {
        float x, y;
        const char* prefix;
        std::vector<std::string> names;
    } buttons[] = {
        {100, 200, "Options: ", {"Reset and remove", "Reset", "Remove", "None"}},
        {300, 200, "Alignment: ", {"Camera", "Gravity", "Gravity and heading"}},
        {500, 200, "Planes: ", {"Horizontal", "None"}},
    };
    for (const auto& button : buttons)
    {
        SCOPED_TRACE(button.prefix);
        // Goes one press beyond the number of names to cover the wrap. The three alignments are
        // expected as Camera, Gravity, Gravity and heading, then Camera again.
        for (size_t press = 0; press <= button.names.size(); ++press)
        {
            // A pass without a press reads the current label; the pass that presses still draws
            // the old one.
            Press(-1, -1);
            EXPECT_EQ(g_Labels.at({button.x, button.y}), button.prefix + button.names[press % button.names.size()]);
            Press(button.x, button.y);
        }
        // After n + 1 presses the index is (n + 1) % n = 1, so each choice is left on its second
        // entry for the run below.
        Press(-1, -1);
        EXPECT_EQ(g_Labels.at({button.x, button.y}), button.prefix + button.names[1]);
    }

    // One press of each past the first choice: the run takes the second of each.
    Bridge().worldConfigs.clear();
    Bridge().runOptions.clear();
    Press(300, 100);
    ASSERT_EQ(Bridge().worldConfigs.size(), 1u);
    // Index 1 of each table: alignment 0, plane detection 0 and run options 1.
    EXPECT_EQ(Bridge().worldConfigs[0].alignment, 0);
    EXPECT_EQ(Bridge().worldConfigs[0].planeDetection, 0);
    EXPECT_EQ(Bridge().runOptions, (std::vector<int32_t>{1}));
}

TEST_F(ARSessionControlPanelTest, TheConfigurationsAskTheNativeSideOnEveryReadAndIgnoreASetSupport)
{
    WorldTrackingConfig world{};
    OrientationTrackingConfig orientation{};
    // The two native answers are kept opposite, so a configuration asking the wrong query fails.
    // Each setter is given the opposite of the expected answer, so a stored value would show as
    // well.
    for (bool supported : {true, false})
    {
        Bridge().worldTrackingSupported = supported;
        Bridge().orientationTrackingSupported = !supported;
        world.set_IsSupported(!supported);
        orientation.set_IsSupported(supported);
        EXPECT_EQ(world.get_IsSupported(), supported);
        EXPECT_EQ(orientation.get_IsSupported(), !supported);
    }
    FaceTrackingConfig face{};
    try
    {
        // Expected to raise; the line after it is reached only when the query returns.
        face.get_IsSupported();
        ADD_FAILURE() << "the face-tracking query answered";
    }
    catch (const NSException& exception)
    {
        EXPECT_EQ(exception.Name(), "VorunARKitPluginFaceTrackingNotEnabled");
    }
}
} // namespace

} // namespace ARSessionControlPanelTests
