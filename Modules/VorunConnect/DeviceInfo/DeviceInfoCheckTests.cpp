#include "Modules/VorunConnect/DeviceInfo/DeviceInfoCheck.h"

#include "Modules/VorunConnect/RemoteConfig/PersistentValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int g_Collections = 0;
std::vector<EngineString> g_VRDevices;
void CollectDetails(DeviceDetails& details)
{
    ++g_Collections;
    details.model = "iPhone10,3";
    details.vrDevices = g_VRDevices;
}

void CollectXRFacts(XRDeviceFacts& facts) { facts.deviceName = "headset"; }

void RecordEvent(void* userData, CloudServiceEvent& event)
{
    static_cast<std::vector<std::string>*>(userData)->push_back(event.ToJsonText(0, "").c_str());
}

DeviceIdentity Identity(const char* os, const char* app, const char* engine)
{
    DeviceIdentity identity;
    identity.osVersion = os;
    identity.appVersion = app;
    identity.engineVersion = engine;
    return identity;
}

// One start: the event of the identity goes through the check.
std::vector<std::string> Start(bool installedBefore, const DeviceIdentity& identity, DeviceInfoSnapshot& snapshot,
                               PersistentValues& values)
{
    std::vector<std::string> sent;
    DeviceInfoEvent event(identity);
    RunDeviceInfoCheck(installedBefore, event, snapshot, values,
                       {&CollectDetails, &CollectXRFacts, &RecordEvent, &sent});
    // The device event is shown by its name and model only.
    for (std::string& text : sent)
        if (text.find("\"deviceInfo\"") != std::string::npos)
            text = text.find("iPhone10,3") != std::string::npos ? "deviceInfo with details" : "deviceInfo bare";
    return sent;
}
} // namespace

TEST(DeviceInfoCheckTest, DeviceInfoGoesOutWhenTheDescriptionChanged)
{
    const DeviceIdentity first = Identity("iOS 12.1", "1.0", "2018.1.6f1");
    PersistentValues values;
    DeviceInfoSnapshot snapshot;
    g_Collections = 0;
    EXPECT_EQ(Start(false, first, snapshot, values), std::vector<std::string>{"deviceInfo with details"});
    EXPECT_EQ(values.GetAppInfoHash(), HashDeviceIdentity(first));
    EXPECT_EQ(values.GetAppVersion(), "1.0");
    EXPECT_EQ(values.GetEngineVersion(), "2018.1.6f1");
    EXPECT_EQ(g_Collections, 1);

    // A second start in this run, and one in a new run on the same device: nothing.
    EXPECT_TRUE(Start(true, first, snapshot, values).empty());
    DeviceInfoSnapshot nextRun;
    EXPECT_TRUE(Start(true, first, nextRun, values).empty());
    EXPECT_EQ(g_Collections, 1);
    // Within a run an unchanged identity is not checked against the stored hash again.
    values.SetAppInfoHash(0);
    EXPECT_TRUE(Start(true, first, snapshot, values).empty());

    // A build with VR devices follows deviceInfo with xrDeviceInfo.
    g_VRDevices = {"cardboard"};
    DeviceInfoSnapshot vrRun;
    EXPECT_EQ(Start(true, first, vrRun, values),
              (std::vector<std::string>{"deviceInfo with details",
                                        R"({"type":"xrDeviceInfo","ts":0,"xr_device_name":"headset"})"}));
    g_VRDevices.clear();
}

TEST(DeviceInfoCheckTest, AVersionChangeOfAnInstalledAppSendsAnUpdateFirst)
{
    struct Case
    {
        const char* name;
        DeviceIdentity next;
        std::vector<std::string> sent;
        const char* storedAppVersion;
        const char* storedEngineVersion;
    };
    const Case cases[] = {
        {"the app version",
         Identity("iOS 12.1", "1.1", "2018.1.6f1"),
         {R"({"type":"appUpdate","ts":0,"app_ver":"1.1"})", "deviceInfo with details"},
         "1.1",
         "2018.1.6f1"},
        {"the engine version",
         Identity("iOS 12.1", "1.0", "2018.2.0f1"),
         {R"({"type":"appUpdate","ts":0,"vorun_ver":"2018.2.0f1"})", "deviceInfo with details"},
         "1.0",
         "2018.2.0f1"},
        {"both versions",
         Identity("iOS 12.1", "2.0", "2018.2.0f1"),
         {R"({"type":"appUpdate","ts":0,"vorun_ver":"2018.2.0f1","app_ver":"2.0"})", "deviceInfo with details"},
         "2.0",
         "2018.2.0f1"},
        {"the system only",
         Identity("iOS 12.2", "1.0", "2018.1.6f1"),
         {"deviceInfo with details"},
         "1.0",
         "2018.1.6f1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PersistentValues values;
        DeviceInfoSnapshot snapshot;
        Start(false, Identity("iOS 12.1", "1.0", "2018.1.6f1"), snapshot, values);
        EXPECT_EQ(Start(true, c.next, snapshot, values), c.sent);
        EXPECT_EQ(values.GetAppVersion(), c.storedAppVersion);
        EXPECT_EQ(values.GetEngineVersion(), c.storedEngineVersion);
        EXPECT_EQ(values.GetAppInfoHash(), HashDeviceIdentity(c.next));
    }
}
