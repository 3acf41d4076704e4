/*
 * Tests the advertising request with local instances, and the process-wide records through their
 * getters. A recording listener appends each notification to a global list, while a fake clock and
 * a fake platform source, also backed by globals, let a test set the time and count the platform
 * queries. The fixture's constructor resets those globals before each test.
 */
#include "Runtime/Utilities/AnalyticsRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Notification
{
    // Kept only to compare identity; it is never dereferenced.
    const void* listener;
    bool trackingEnabled;
};
std::vector<Notification> g_Notifications;

class RecordingListener : public AdvertisingIdentifierListener
{
  public:
    void OnAdvertisingIdentifier(AdvertisingIdentifierRequest&, bool trackingEnabled,
                                 const EngineString& message) override
    {
        g_Notifications.push_back({this, trackingEnabled});
        EXPECT_TRUE(message.empty());
    }
};

// The clock and source hooks are plain function pointers and can not capture state, so their state
// has to be global.
float g_Now = 0.0f;
int g_PlatformQueries = 0;
float Now() { return g_Now; }
bool TrackingPlatform(EngineString& identifier, bool& trackingEnabled)
{
    ++g_PlatformQueries;
    identifier = "ad-id";
    trackingEnabled = true;
    return true;
}

class AnalyticsRecordsTest : public testing::Test
{
  protected:
    AnalyticsRecordsTest()
    {
        g_Notifications.clear();
        g_Now = 0.0f;
        g_PlatformQueries = 0;
    }
};
} // namespace

// Relies on the test program having run the runtime start-up before this test, since the getters
// return null outside that span.
TEST_F(AnalyticsRecordsTest, BothRecordsExistBetweenStartupAndShutdown)
{
    ASSERT_NE(GetAdvertisingIdentifierRequest(), nullptr);
    ASSERT_NE(GetAppInfoRecord(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(GetAppInfoRecord()) % 16, 0u);
    EXPECT_TRUE(GetAppInfoRecord()->bundleIdentifier.empty());
    EXPECT_EQ(GetAppInfoRecord()->installMode, 0);
}

TEST_F(AnalyticsRecordsTest, WithoutAnAdvertisingFrameworkTheIdentifierIsEmptyAndTrackingOff)
{
    // Keeps the default source, so this checks what the platform layer itself answers.
    AdvertisingIdentifierRequest request;
    RecordingListener listener;
    EXPECT_TRUE(request.Request(&listener));
    EXPECT_TRUE(request.GetAdvertisingIdentifier().empty());
    EXPECT_FALSE(request.IsTrackingEnabled());
    ASSERT_EQ(g_Notifications.size(), 1u);
    EXPECT_FALSE(g_Notifications[0].trackingEnabled);
}

TEST_F(AnalyticsRecordsTest, ARequestNotifiesEveryWaitingListenerAtOnceAndEmptiesTheList)
{
    AdvertisingIdentifierRequest request;
    request.SetIdentifierSource(&TrackingPlatform);
    RecordingListener first, second, third;
    request.AddWaitingListener(&first);
    request.AddWaitingListener(&second);
    // No request is pending on a new object, so this asks the fake platform whatever the real
    // clock says.
    EXPECT_TRUE(request.Request(&third));
    ASSERT_EQ(g_Notifications.size(), 3u);
    // Each listener went in at the front.
    EXPECT_EQ(g_Notifications[0].listener, &third);
    EXPECT_EQ(g_Notifications[1].listener, &second);
    EXPECT_EQ(g_Notifications[2].listener, &first);
    EXPECT_TRUE(g_Notifications[2].trackingEnabled);
    EXPECT_EQ(request.GetWaitingListenerCount(), 0u);
    EXPECT_STREQ(request.GetAdvertisingIdentifier().c_str(), "ad-id");
}

TEST_F(AnalyticsRecordsTest, APendingRequestOlderThanTwoMinutesIsDropped)
{
    AdvertisingIdentifierRequest request;
    request.SetIdentifierSource(&TrackingPlatform);
    request.SetClock(&Now);
    RecordingListener listener;
    // The query at 5 is 95 and then exactly 120 seconds old at 100 and 125, so it still counts. At
    // 125.5 it is 120.5 seconds old and a second query starts the period again; that one is 119.5
    // old at 245 and 174.5 at 300, where the third is made.
    const struct
    {
        float now;
        int queries;
    } steps[] = {{5.0f, 1}, {100.0f, 1}, {125.0f, 1}, {125.5f, 2}, {245.0f, 2}, {300.0f, 3}};
    for (const auto& step : steps)
    {
        g_Now = step.now;
        request.Request(&listener);
        EXPECT_EQ(g_PlatformQueries, step.queries) << step.now;
        EXPECT_TRUE(request.IsRequestPending());
    }
    // All six calls notify the listener, including the three that were answered from held values.
    EXPECT_EQ(g_Notifications.size(), 6u);
}
