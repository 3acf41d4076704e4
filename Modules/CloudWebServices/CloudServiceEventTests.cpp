/*
 * Compares the JSON text of the concrete events with exact strings, so a change in field order,
 * spelling or omission fails a test. The tables cover the flat and the wrapped form, custom
 * parameters with and without a name, and the error event. ScopedTimeZone fixes the zone wherever
 * a local time offset is computed, since the result would otherwise depend on the machine.
 */
#include "Modules/CloudWebServices/AppLifecycleEvents.h"
#include "Modules/CloudWebServices/DataErrorEvent.h"
#include "Modules/CloudWebServices/EventRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace
{

// Sets the process time zone for one test and puts the old one back.
class ScopedTimeZone
{
  public:
    explicit ScopedTimeZone(const char* zone)
    {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TZ"))
            m_Old = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value; the destructor does the same after
        // restoring the old one.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_Old)
            setenv("TZ", m_Old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    // Empty when TZ was not set at all, which differs from a TZ set to an empty string: the first
    // is undone with unsetenv, the second with setenv.
    std::optional<std::string> m_Old;
};

// One row of the event table: how to make the event, and the name, flags and flat text expected of
// it.
struct EventCase
{
    const char* label;
    // A factory rather than an event, since events cannot be copied into the table.
    std::function<std::unique_ptr<CloudServiceEvent>()> make;
    const char* name;
    int32_t flags;
    const char* flat;
};

// Builds an install or an update event through the same two fields, as the update event derives
// from the install event. An empty version is expected to leave its field out of the text.
std::unique_ptr<CloudServiceEvent> Install(const char* engine, const char* app, bool update)
{
    std::unique_ptr<AppInstallEvent> event =
        update ? std::make_unique<AppUpdateEvent>() : std::make_unique<AppInstallEvent>();
    event->vorunVersion = engine;
    event->appVersion = app;
    return event;
}

// A zero focus, play or user duration is expected to be missing from the text, as the "duration
// only" row shows.
std::unique_ptr<CloudServiceEvent> Running(uint32_t duration, uint32_t focus, uint32_t play, uint32_t user)
{
    auto event = std::make_unique<AppRunningEvent>();
    event->duration = duration;
    event->focusDuration = focus;
    event->playDuration = play;
    event->userDuration = user;
    return event;
}

TEST(CloudServiceEvent, EachEventWritesItsNameFlagsAndFieldsInOrder)
{
    // The running event writes its local time offset even when it is 0, so the zone is pinned to
    // UTC for the expected texts to hold.
    const ScopedTimeZone utc("UTC0");
    const EventCase cases[] = {
        {"start", [] { return std::make_unique<AppStartEvent>(); }, "appStart", kEventSendNow,
         R"({"type":"appStart","ts":1234})"},
        {"stop", [] { return std::make_unique<AppStopEvent>(); }, "appStop", kEventSendNow,
         R"({"type":"appStop","ts":1234})"},
        {"install", [] { return Install("2018.1.6f1", "1.0", false); }, "appInstall", kEventSendNow,
         R"({"type":"appInstall","ts":1234,"vorun_ver":"2018.1.6f1","app_ver":"1.0"})"},
        {"install without versions", [] { return Install("", "", false); }, "appInstall", kEventSendNow,
         R"({"type":"appInstall","ts":1234})"},
        {"update of the app only", [] { return Install("", "1.1", true); }, "appUpdate", kEventSendNow,
         R"({"type":"appUpdate","ts":1234,"app_ver":"1.1"})"},
        {"running, duration only", [] { return Running(60, 0, 0, 0); }, "appRunning", 0,
         R"({"type":"appRunning","ts":1234,"duration":60,"local_time_offset":0})"},
        {"running, every duration", [] { return Running(4294967295u, 2, 3, 4); }, "appRunning", 0,
         R"({"type":"appRunning","ts":1234,"duration":4294967295,"focus_duration":2,"play_duration":3,)"
         R"("user_duration":4,"local_time_offset":0})"},
    };
    for (const EventCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::unique_ptr<CloudServiceEvent> event = c.make();
        EXPECT_STREQ(event->GetName().c_str(), c.name);
        EXPECT_EQ(event->GetFlags(), c.flags);
        EXPECT_EQ(event->GetTimeStamp(), 0u);
        event->SetTimeStamp(1234);
        // Version 0 selects the flat form, in which the prefix passed here must not show up.
        EXPECT_EQ(std::string(event->ToJsonText(0, "analytics").c_str()), c.flat);
    }
}

TEST(CloudServiceEvent, VersionSelectsTheWrappedOrFlatForm)
{
    struct
    {
        uint32_t version;
        // An empty prefix and a null one must give the same text, without a leading dot.
        const char* prefix;
        const char* text;
    } const cases[] = {
        {1, "analytics", R"({"type":"analytics.appStart.v1","msg":{"ts":18446744073709551615}})"},
        {12, "analytics", R"({"type":"analytics.appStart.v12","msg":{"ts":18446744073709551615}})"},
        {1, "", R"({"type":"appStart.v1","msg":{"ts":18446744073709551615}})"},
        {1, nullptr, R"({"type":"appStart.v1","msg":{"ts":18446744073709551615}})"},
        {0, "analytics", R"({"type":"appStart","ts":18446744073709551615})"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        AppStartEvent event;
        // The largest 64-bit value shows that the stamp is written as an integer: a double could
        // not hold all of its 20 digits.
        event.SetTimeStamp(UINT64_MAX);
        EXPECT_EQ(std::string(event.ToJsonText(c.version, c.prefix).c_str()), c.text);
    }
}

TEST(CloudServiceEvent, CustomParametersGoUnderTheirNameOrBesideTheFields)
{
    struct
    {
        // With no name the members "level" and "mode" stand directly in "msg"; with "params" they
        // stay together in an object of that name. In both rows they come before "ts".
        const char* parameterName;
        const char* text;
    } const cases[] = {
        {"", R"({"type":"analytics.appStart.v1","msg":{"level":3,"mode":"hard","ts":7}})"},
        {"params", R"({"type":"analytics.appStart.v1","msg":{"params":{"level":3,"mode":"hard"},"ts":7}})"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.parameterName);
        AppStartEvent event;
        event.SetParameterName(c.parameterName);
        event.GetParameters().Parse(R"({"level":3,"mode":"hard"})");
        event.SetTimeStamp(7);
        EXPECT_EQ(std::string(event.ToJsonText(1, "analytics").c_str()), c.text);
    }
}

TEST(CloudServiceEvent, DataErrorEventNamesTheFolderAndBothFileResults)
{
    // The two pairs are the result and locked flags of the files "e" and "s": {true, false}
    // becomes "result":1,"locked":0 and {false, true} the reverse. The stamp stays 0 because the
    // event is never given one.
    DataErrorEvent event("/tmp/home/Analytics/archives", "1700000000.00000007", {true, false}, {false, true});
    EXPECT_STREQ(event.GetName().c_str(), "error");
    EXPECT_EQ(event.GetFlags(), kEventSendNow);
    EXPECT_EQ(std::string(event.ToJsonText(1, "analytics").c_str()),
              R"({"type":"analytics.error.v1","msg":{"ts":0,"name":"delete_failed","custom_params":)"
              R"({"path":"/tmp/home/Analytics/archives","folder":"1700000000.00000007","files":[)"
              R"({"name":"e","result":1,"locked":0},{"name":"s","result":0,"locked":1}]}}})");
}

TEST(CloudServiceEvent, LocalTimeOffsetIsUtcMinusLocal)
{
    struct
    {
        // POSIX zone strings count the hours to add to local time to reach UTC, so a minus sign
        // means east of Greenwich. "XST-2" is two hours ahead, and UTC minus local is -2 * 3600 *
        // 1000 = -7200000; "XST-5:30" gives -(5 * 3600 + 30 * 60) * 1000 = -19800000.
        const char* zone;
        int32_t offset;
    } const cases[] = {
        {"UTC0", 0},
        {"XST-2", -7200000},
        {"XST5", 18000000},
        {"XST-5:30", -19800000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zone);
        // Lives for one pass of the loop, so the old zone is back before the next row sets its
        // own.
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(LocalTimeOffsetMilliseconds(1700000000), c.offset);
    }
}

} // namespace
