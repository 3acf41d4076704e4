#include "Modules/VorunConnect/RemoteConfig/PersistentValues.h"

#include <gtest/gtest.h>

#include <thread>

TEST(PersistentValuesTest, TheJsonTextRoundTripsAndAbsentMembersKeepTheirValues)
{
    PersistentValues values;
    EXPECT_EQ(std::string(values.ToJsonText().c_str()),
              R"({"config_etag":"","app_info_hash":0,"app_installed":false,"engine_ver":"","app_ver":"",)"
              R"("custom_event_time":0,"custom_event_count":0})");
    values.SetConfigEtag("\"abc\"");
    values.SetAppInfoHash(4000000000u);
    values.SetAppInstalled(true);
    values.SetEngineVersion("2018.1.6f1");
    values.SetAppVersion("1.2");
    const EngineString text = values.ToJsonText();
    EXPECT_EQ(std::string(text.c_str()),
              R"({"config_etag":"\"abc\"","app_info_hash":4000000000,"app_installed":true,"engine_ver":"2018.1.6f1",)"
              R"("app_ver":"1.2","custom_event_time":0,"custom_event_count":0})");

    PersistentValues read;
    ASSERT_TRUE(read.ReadJsonText(text));
    EXPECT_EQ(read.ToJsonText(), text);

    ASSERT_TRUE(read.ReadJsonText(R"({"app_ver":"1.3","custom_event_time":12345678901,"custom_event_count":4})"));
    EXPECT_EQ(read.GetAppVersion(), "1.3");
    EXPECT_EQ(read.GetEngineVersion(), "2018.1.6f1");
    EXPECT_EQ(read.GetCustomEventTime(), 12345678901u);
    EXPECT_EQ(read.GetCustomEventCount(), 4u);
    for (const char* bad : {"", "[1]", "{\"app_ver\":", "not json"})
    {
        EXPECT_FALSE(read.ReadJsonText(bad)) << bad;
        EXPECT_EQ(read.GetAppVersion(), "1.3");
    }

    read.Reset();
    EXPECT_EQ(read.GetConfigEtag(), "");
    EXPECT_EQ(read.GetAppInfoHash(), 0u);
    EXPECT_FALSE(read.GetAppInstalled());
    EXPECT_EQ(read.GetCustomEventTime(), 0u);
    EXPECT_EQ(read.GetCustomEventCount(), 0u);
}

// The scheduler thread loads and saves while the main thread reads (checked under TSan).
TEST(PersistentValuesTest, ReadsOnOneThreadAndWritesOnAnotherAreGuarded)
{
    PersistentValues values;
    std::thread scheduler(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                values.ReadJsonText(R"({"config_etag":"e","app_installed":true})");
                values.SetAppInfoHash(static_cast<uint32_t>(i));
                values.ToJsonText();
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        values.GetConfigEtag();
        values.GetAppInfoHash();
        values.SetAppVersion("1");
    }
    scheduler.join();
    EXPECT_EQ(values.GetConfigEtag(), "e");
    EXPECT_EQ(values.GetAppInfoHash(), 199u);
}
