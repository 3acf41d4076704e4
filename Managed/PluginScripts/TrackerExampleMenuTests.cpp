// The tracker's example menu through the immediate-mode GUI's Button, its native control stood in
// (a press answers the one rectangle pressed this pass), and its scripted sequence of sixteen hits,
// posted through WWW to the scripted transport.
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/AnalyticsTrackerTestSupport.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"
#include "Managed/PluginScripts/TrackerExampleMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace TrackerExampleMenuTests
{
using namespace Managed;
using Api = VorunEngine::GUI;
using Lines = std::vector<std::string>;

float g_PressX = -1;
float g_PressY = -1;
std::map<std::pair<float, float>, std::string> g_Labels;

int32_t GUIDepth() { return 1; }
bool DoButton(VorunEngine::Rect* position, VorunEngine::GUIContent* content, void*)
{
    EXPECT_EQ(position->width, 150.0f);
    EXPECT_EQ(position->height, 50.0f);
    g_Labels[{position->x, position->y}] = TorvicStringToUtf8(content->m_Text);
    return position->x == g_PressX && position->y == g_PressY;
}

class TrackerExampleMenuTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        PluginScriptsWebTest::SetUp();
        torvic_add_internal_call("VorunEngine.GUIUtility::Internal_GetGUIDepth()",
                                 reinterpret_cast<const void*>(&GUIDepth));
        torvic_add_internal_call(
            "VorunEngine.GUI::INTERNAL_CALL_DoButton(VorunEngine.Rect&,VorunEngine.GUIContent,System.IntPtr)",
            reinterpret_cast<const void*>(&DoButton));
        torvic_class_init(TorvicClassOf<VorunEngine::GUI>());
        auto* skin = reinterpret_cast<VorunEngine::GUISkin*>(torvic_object_new(TorvicClassOf<VorunEngine::GUISkin>()));
        skin->m_PushButton =
            reinterpret_cast<VorunEngine::GUIStyle*>(torvic_object_new(TorvicClassOf<VorunEngine::GUIStyle>()));
        VorunEngine::GUI::s_Skin = skin;
        ResetAnalyticsTrackerStatics();
        m_Platform.platform = 13;
        m_Prefix = InstallForgettingBuilder("c");
        m_Menu = reinterpret_cast<TrackerExampleMenu*>(torvic_object_new(TorvicClassOf<TrackerExampleMenu>()));
    }
    void TearDown() override
    {
        VorunEngine::GUI::s_Skin = nullptr;
        PluginScriptsWebTest::TearDown();
    }
    void Press(float x, float y)
    {
        g_PressX = x;
        g_PressY = y;
        g_Labels.clear();
        m_Menu->OnGUI();
    }
    Lines Hits(size_t from = 0) const
    {
        Lines hits;
        const auto& sent = RemoteLog().sent;
        for (size_t i = from; i < sent.size(); ++i)
        {
            const std::string& body = sent[i].body;
            EXPECT_EQ(body.rfind(m_Prefix, 0), 0u);
            hits.push_back(body.substr(m_Prefix.size(), body.rfind("&nocache=") - m_Prefix.size()));
        }
        return hits;
    }

    TrackerExampleMenu* m_Menu = nullptr;
    std::string m_Prefix;
};

TEST_F(TrackerExampleMenuTest, EachButtonSendsItsOneHitAndTheDebugButtonNone)
{
    Press(-1, -1);
    EXPECT_EQ(g_Labels.size(), 9u);
    EXPECT_EQ(Sent(), 0u) << "nothing without a press";
    struct Case
    {
        float x, y;
        const char* hit; // null: nothing sent
    };
    const Case cases[] = {
        {10, 10, "&kind=pageview&host=example.vorun.app&path=%2fmenu&title=Example+menu"},
        {10, 70, "&kind=event&category=Example&action=Press&label=Menu+button&value=300"},
        {10, 130,
         "&kind=transaction&transaction=T-1001&affiliation=Example+shop&currency=EUR&total=50.00&shipping=32.00"
         "&tax=12.00"},
        {10, 190,
         "&kind=item&transaction=T-1001&itemname=Example+item&itemcode=ITEM-1&itemprice=300.00&itemquantity=2"
         "&itemcategory=Examples&currency=EUR"},
        {190, 10, "&kind=social&socialaction=Share&network=Example+network&socialtarget=%2fmenu"},
        {190, 70, "&kind=exception&description=Example+exception&fatal=1"},
        {190, 130, "&kind=timing&timingcategory=Loading&timingvariable=Menu&timingtime=5000&timinglabel=First+load"},
        {190, 190, "&kind=screenview&screen=Example+screen"},
        {10, 270, nullptr},
    };
    for (const Case& c : cases)
    {
        const size_t before = Sent();
        Press(c.x, c.y);
        if (c.hit == nullptr)
        {
            EXPECT_EQ(Sent(), before) << c.x << ", " << c.y;
            continue;
        }
        ASSERT_EQ(Sent(), before + 1) << c.x << ", " << c.y;
        EXPECT_EQ(Hits(before)[0], c.hit);
    }
}

TEST_F(TrackerExampleMenuTest, TheSequenceSendsSixteenHitsAndWarnsOfTheRefusedSetters)
{
    m_Menu->SendDemoSequence();
    const Lines hits = Hits();
    ASSERT_EQ(hits.size(), 16u);
    const char* kinds[] = {"pageview",  "event",    "pageview", "event",       "event", "pageview",
                           "event",     "pageview", "event",    "transaction", "item",  "social",
                           "exception", "timing",   "pageview", "pageview"};
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(hits[i].rfind(std::string("&kind=") + kinds[i] + "&", 0), 0u) << i << ": " << hits[i];
    // The page refuses the five transaction setters, the events the transaction id.
    EXPECT_EQ(hits[2].find("transaction="), std::string::npos);
    EXPECT_EQ(hits[3].find("transaction="), std::string::npos);
    size_t warnings = 0;
    for (const std::string& line : m_Engine.logged)
        warnings += line.find("is not sent with hits of kind") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 5u + 1u + 1u + 5u) << "rows 3, 4, 5 and 6";
    EXPECT_EQ(hits[14], hits[0]);
    EXPECT_EQ(hits[15], hits[0]) << "the short form adds the same page keys";
}
} // namespace TrackerExampleMenuTests
