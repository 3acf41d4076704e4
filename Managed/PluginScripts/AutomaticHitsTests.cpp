// The tracker's own hits: screen views on scene changes, exception hits for logged errors (and
// none for an entry logged while one is being tracked), session hits on pause, resume and quit,
// and campaign links.
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/AnalyticsTrackerTestSupport.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace AutomaticHitsTests
{
using namespace Managed;
using VorunEngine::LogType;

class AutomaticHitsTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        PluginScriptsWebTest::SetUp();
        ResetAnalyticsTrackerStatics();
        AnalyticsTracker::lastScreen = Text("");
        AnalyticsTracker::handlingLog = false;
        m_Platform.platform = 13;
        m_Prefix = InstallForgettingBuilder("c");
        tracker = reinterpret_cast<AnalyticsTracker*>(torvic_object_new(TorvicClassOf<AnalyticsTracker>()));
    }
    // The posted hits between the prefix and the cache buster.
    std::vector<std::string> Hits() const
    {
        std::vector<std::string> hits;
        for (const auto& sent : RemoteLog().sent)
        {
            std::string body = sent.body.rfind(m_Prefix, 0) == 0 ? sent.body.substr(m_Prefix.size()) : sent.body;
            hits.push_back(body.substr(0, body.rfind("&nocache=")));
        }
        return hits;
    }
    using Lines = std::vector<std::string>;

    AnalyticsTracker* tracker = nullptr;
    std::string m_Prefix;
};

TEST_F(AutomaticHitsTest, ASceneWithANewNameSendsOneScreenView)
{
    AnalyticsTracker::TrackSceneChange();
    AnalyticsTracker::TrackSceneChange();
    m_Platform.sceneName = "Shop";
    AnalyticsTracker::TrackSceneChange();
    EXPECT_EQ(Hits(), (Lines{"&kind=screenview&screen=Scene+Level", "&kind=screenview&screen=Scene+Shop"}));
    AnalyticsTrackerSettings::get_Instance()->trackScreens = false;
    m_Platform.sceneName = "Other";
    AnalyticsTracker::TrackSceneChange();
    EXPECT_EQ(Hits().size(), 2u);
}

TEST_F(AutomaticHitsTest, LoggedErrorsAndExceptionsBecomeExceptionHitsOnce)
{
    struct Case
    {
        LogType type;
        bool sends;
    };
    for (const Case& c : {Case{LogType::Error, true}, Case{LogType::Assert, false}, Case{LogType::Warning, false},
                          Case{LogType::Log, false}, Case{LogType::Exception, true}})
    {
        const size_t before = Sent();
        AnalyticsTracker::HandleLog(Text("it broke"), Text("at A\nat B"), c.type);
        EXPECT_EQ(Sent() - before, c.sends ? 1u : 0u) << static_cast<int>(c.type);
    }
    ASSERT_FALSE(Hits().empty());
    EXPECT_EQ(Hits()[0], "&kind=exception&description=it+broke&screen=Level&title=at+A%0aat+B&fatal=0");

    // An entry logged while a hit is being tracked (here the cut description's own log line, and an
    // error a log handler would pass on) is not tracked again.
    AnalyticsTracker::handlingLog = true;
    AnalyticsTracker::HandleLog(Text("nested"), Text(""), LogType::Error);
    AnalyticsTracker::handlingLog = false;
    EXPECT_EQ(Hits().size(), 2u);
    AnalyticsTrackerSettings::get_Instance()->trackExceptions = false;
    AnalyticsTracker::HandleLog(Text("off"), Text(""), LogType::Error);
    EXPECT_EQ(Hits().size(), 2u);
    EXPECT_FALSE(AnalyticsTracker::handlingLog);
}

TEST_F(AutomaticHitsTest, PauseResumeAndQuitSendSessionHits)
{
    tracker->OnApplicationPause(true);
    tracker->OnApplicationPause(false);
    tracker->OnApplicationQuit();
    EXPECT_EQ(Hits(), (Lines{"&kind=screenview&session=end", "&kind=screenview&session=start",
                             "&kind=screenview&session=end"}));
    AnalyticsTrackerSettings::get_Instance()->trackPauseSessions = false;
    AnalyticsTrackerSettings::get_Instance()->endSessionOnQuit = false;
    tracker->OnApplicationPause(true);
    tracker->OnApplicationQuit();
    EXPECT_EQ(Hits().size(), 3u);
}

TEST_F(AutomaticHitsTest, ACampaignLinksValuesGoWithAScreenViewOfTheLastScreen)
{
    AnalyticsTracker::lastScreen = Text("Level");
    struct Case
    {
        const char* link;
        const char* sent;
    };
    const Case cases[] = {
        {"app://open?source=mail&campaign=spring&medium=email&content=banner&clickid=x1&other=y",
         "&kind=screenview&screen=Scene+Level&source=mail&campaign=spring&medium=email&content=banner&clickid=x1"},
        {"source=direct&&keyword=red+blue+green&campaign=",
         "&kind=screenview&screen=Scene+Level&source=direct&keyword=red&keyword=blue&keyword=green"},
    };
    for (const Case& c : cases)
    {
        tracker->TrackCampaignUrl(Text(c.link));
        ASSERT_FALSE(Hits().empty());
        EXPECT_EQ(Hits().back(), c.sent) << c.link;
    }
    EXPECT_EQ(Utf8(tracker->get_campaignSource()), "direct");
    EXPECT_EQ(Utf8(tracker->get_campaignName()), "spring");
    EXPECT_EQ(Utf8(tracker->get_campaignContent()), "banner");

    // A piece without an equals sign stops the link: its error is logged and nothing is sent.
    m_Engine.logged.clear();
    tracker->TrackCampaignUrl(Text("?source=a&broken"));
    EXPECT_EQ(Sent(), 2u);
    ASSERT_GE(m_Engine.logged.size(), 2u);
    EXPECT_EQ(m_Engine.logged.back(), "3 Index was outside the bounds of the array.");

    // The question mark's position counts the link's UTF-16 units, as the managed text has them.
    m_Engine.logged.clear();
    tracker->TrackCampaignUrl(Text("app://\xC3\xA9t\xC3\xA9?source=summer"));
    EXPECT_NE(std::find(m_Engine.logged.begin(), m_Engine.logged.end(), "3 Tracker campaign query at: 9"),
              m_Engine.logged.end());
    EXPECT_EQ(Utf8(tracker->get_campaignSource()), "summer");
}
} // namespace AutomaticHitsTests
