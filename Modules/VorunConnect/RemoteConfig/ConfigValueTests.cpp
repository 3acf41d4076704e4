#include "Modules/VorunConnect/RemoteConfig/ConfigValue.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The "connect" member of the document read into the value.
void ReadConnect(const char* document, ConfigValue& value)
{
    std::string text = document;
    EngineString error;
    std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(text.data(), error, 0);
    ASSERT_NE(reader, nullptr) << error.c_str();
    reader->Transfer("connect", value);
}
} // namespace

TEST(ConfigValueTest, PresentMembersReplaceTheDefaultsAndAbsentOnesKeepThem)
{
    ConfigValue value;
    ReadConnect(R"({"connect":{"enabled":false,"events_end_point":"http://127.0.0.1:1/e","protocol_version":0,
        "session":{"resume_timeout_in_sec":60,"grouping":{"max_num_in_group":5,"max_continuous_request":2}}}})",
                value);
    EXPECT_FALSE(value.enabled);
    EXPECT_EQ(value.eventsEndPoint, "http://127.0.0.1:1/e");
    EXPECT_EQ(value.eventsNewEndPoint, "");
    EXPECT_EQ(value.protocolVersion, 0);
    EXPECT_EQ(value.appRunningTimeoutInSec, (std::vector<int32_t>{60, 120, 120, 300, 600, 900}));
    EXPECT_EQ(value.session.resumeTimeoutInSec, 60);
    EXPECT_EQ(value.session.dispatchRetryInSec, (std::vector<int32_t>{1, 2, 30, 60, 120, 300}));
    const GroupingConfig& grouping = value.session.grouping;
    EXPECT_EQ(grouping.maxNumInQueue, 300u);
    EXPECT_EQ(grouping.maxNumInGroup, 5u);
    EXPECT_EQ(grouping.maxTimeoutInSec, 300u);
    EXPECT_EQ(grouping.archivedSessionExpiryTimeInSec, 2592000u);
    EXPECT_EQ(grouping.maxContinuousRequest, 2u);
    EXPECT_EQ(grouping.maxContinuousRequestTimeoutInSec, 60u);

    // A zero resume time-out keeps the stored one.
    ReadConnect(R"({"connect":{"session":{"resume_timeout_in_sec":0}}})", value);
    EXPECT_EQ(value.session.resumeTimeoutInSec, 60);
    EXPECT_FALSE(value.enabled);
}

TEST(ConfigValueTest, IntegerListsKeepTheirNonZeroValues)
{
    struct Case
    {
        const char* list;
        std::vector<int32_t> retries;
    };
    const std::vector<int32_t> defaults{1, 2, 30, 60, 120, 300};
    std::vector<int32_t> longList;
    std::string longText = "[";
    for (int32_t i = 1; i <= 25; ++i)
    {
        longText += std::to_string(i) + (i < 25 ? "," : "]");
        if (i <= 20)
            longList.push_back(i);
    }
    const Case cases[] = {
        {"[0, 0]", defaults},
        {"[5, 0, 10]", {5, 10}},
        {"[]", defaults},
        {longText.c_str(), longList},
        {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7]", defaults},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        ConfigValue value;
        const std::string document = std::string(R"({"connect":{"session":{"dispatch_retry_in_sec":)") + c.list +
                                     R"(},"app_running_timeout_in_sec":)" + c.list + "}}";
        ReadConnect(document.c_str(), value);
        EXPECT_EQ(value.session.dispatchRetryInSec, c.retries);
        const std::vector<int32_t> intervals{60, 120, 120, 300, 600, 900};
        EXPECT_EQ(value.appRunningTimeoutInSec, c.retries == defaults ? intervals : c.retries);
    }
}

TEST(ConfigValueTest, LimitsComeAsAnObjectOrAPairArray)
{
    struct Case
    {
        const char* limits;
        size_t count;
        const char* name;
        uint32_t maxEventPerHour;
        bool logged;
    };
    const Case cases[] = {
        {R"([{"first":"appStart","second":{"max_event_per_hour":3}}])", 1, "appStart", 3, false},
        {R"({"appStop":{"max_event_per_hour":4,"enabled":false},"other":{}})", 2, "appStop", 4, false},
        {R"([7,{"second":{}},{"first":"onlyName"}])", 1, "onlyName", 100, false},
        {"null", 0, nullptr, 0, false},
        {R"("x")", 1, "kept", 9, true},
        {"12", 1, "kept", 9, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limits);
        ConfigValue value;
        value.events.limits["kept"].maxEventPerHour = 9;
        LogCapture log;
        ReadConnect((std::string(R"({"connect":{"events":{"limits":)") + c.limits + "}}}").c_str(), value);
        EXPECT_EQ(log.Contains("Unexpected node type."), c.logged);
        ASSERT_EQ(value.events.limits.size(), c.count);
        if (c.name == nullptr)
            continue;
        const NamedLimitEventConfig& record = value.events.limits.at(c.name);
        EXPECT_EQ(record.maxEventPerHour, c.maxEventPerHour);
        EXPECT_EQ(record.enabled, std::string(c.name) != "appStop");
        EXPECT_EQ(record.limits, 100u);
        EXPECT_EQ(record.maxNumOfItems, 10u);
        EXPECT_EQ(record.maxTotalItemsSize, 500u);
    }
    // An "events" section without "limits" empties the map.
    ConfigValue value;
    value.events.limits["kept"];
    ReadConnect(R"({"connect":{"events":{}}})", value);
    EXPECT_TRUE(value.events.limits.empty());
}
