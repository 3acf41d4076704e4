#include "Modules/VorunConnect/DeviceInfo/XRDeviceInfoEvent.h"

#include <gtest/gtest.h>

#include <string>

TEST(XRDeviceInfoEventTest, OnlyMembersThatCarryInformationAreWritten)
{
    XRDeviceInfoEvent none{XRDeviceFacts{}};
    EXPECT_EQ(std::string(none.ToJsonText(0, "").c_str()), R"({"type":"xrDeviceInfo","ts":0})");

    XRDeviceFacts facts;
    facts.deviceName = "headset";
    facts.refreshRate = 90.0f;
    facts.playAreaDimension = {2.0f, 0.0f, 3.0f};
    facts.trackedAreaGeometry = {{1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}};
    facts.aspectRatio = 0.0f;
    facts.mirrorMode = 0;
    XRDeviceInfoEvent event(facts);
    EXPECT_EQ(std::string(event.ToJsonText(1, "analytics").c_str()),
              R"({"type":"analytics.xrDeviceInfo.v1","msg":{"ts":0,"xr_device_name":"headset","vr_refresh_rate":90.0,)"
              R"("vr_play_area_dimension":{"x":2.0,"y":0.0,"z":3.0},)"
              R"("vr_tracked_area_geometry":[{"x":1.0,"y":0.0,"z":1.0},{"x":-1.0,"y":0.0,"z":1.0}],)"
              R"("vr_aspectratio":0.0,"vr_device_mirror_mode":0}})");
    EXPECT_EQ(event.GetFlags(), 2);
}
