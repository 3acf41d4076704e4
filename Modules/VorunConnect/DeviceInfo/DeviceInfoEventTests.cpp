#include "Modules/VorunConnect/DeviceInfo/DeviceInfoEvent.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <string>

namespace
{
DeviceIdentity PhoneIdentity()
{
    DeviceIdentity identity;
    identity.osVersion = "iOS 12.1";
    identity.appVersion = "1.0";
    identity.engineVersion = "2018.1.6f1";
    identity.debugBuild = true;
    return identity;
}

bool SupportsEvenFormats(int32_t format) { return format % 2 == 0; }
bool SupportsNothing(int32_t) { return false; }
} // namespace

TEST(DeviceInfoEventTest, TheHashCoversTheIdentityInOrder)
{
    const std::string text = "iOS 12.11.02018.1.6f11";
    EXPECT_EQ(HashDeviceIdentity(PhoneIdentity()), XXH32(text.data(), text.size(), 0x8f37154b));
    DeviceIdentity vr = PhoneIdentity();
    vr.debugBuild = false;
    vr.vrDeviceName = "name";
    vr.vrDeviceModel = "model";
    const std::string vrText = "iOS 12.11.02018.1.6f10namemodel";
    EXPECT_EQ(HashDeviceIdentity(vr), XXH32(vrText.data(), vrText.size(), 0x8f37154b));
    // The plugin flag is written but not hashed.
    vr.arPluginLoaded = true;
    EXPECT_EQ(HashDeviceIdentity(vr), XXH32(vrText.data(), vrText.size(), 0x8f37154b));
}

TEST(DeviceInfoEventTest, TheFullFormWritesEveryMemberInOrder)
{
    DeviceIdentity identity = PhoneIdentity();
    identity.arPluginLoaded = true;
    DeviceInfoEvent event(identity);
    DeviceDetails details;
    details.buildTags = {"beta"};
    details.model = "iPhone10,3";
    details.deviceName = "Phone";
    details.cpuCount = 6;
    details.ramMiB = 2048;
    details.vramMiB = 512;
    details.screenWidth = 1125;
    details.screenHeight = 2436;
    details.dpi = 458;
    details.language = "en";
    details.sensors = 0xbf;
    details.flags = 0xc0000848;
    details.appName = "com.example.app";
    details.appInstallMode = 1;
    details.appInstallStore = "Apple Store";
    details.appBuildVersion = "7";
    details.gfxDeviceId = -1;
    details.gfxName = "GPU";
    details.gfxVendor = "Vendor";
    details.gfxVersion = "OpenGL ES 3.0 Mesa 23";
    details.gfxDriver = "Mesa 23";
    details.gfxShader = 35;
    details.gfxApi = 11;
    details.gfxTex = 1;
    details.gfxRt = 3;
    details.gfxFlags = 5;
    details.maxTextureSize = 8192;
    details.copyTextureSupport = 31;
    details.maxCubemapSize = 4096;
    details.renderTargetCount = 8;
    event.SetDetails(details);
    event.SetTimeStamp(1234);
    const std::string expected =
        R"({"type":"analytics.deviceInfo.v1","msg":{"ts":1234,"os_ver":"iOS 12.1","app_ver":"1.0","debug_build":true,)"
        R"("build_tags":["beta"],"ar_plugin_loaded":true,"device_info_hash":)" +
        std::to_string(event.GetHash()) +
        R"(,"model":"iPhone10,3","device_name":"Phone","cpu":"UNKNOWN","cpu_count":6,"cpu_freq":0,"ram":2048,)"
        R"("vram":512,"screen":"1125 x 2436","dpi":458,"lang":"en","sensors":191,"flags":3221227592,)"
        R"("app_name":"com.example.app","app_install_mode":"store","app_install_store":"Apple Store",)"
        R"("app_build_ver":"7","gfx_device_id":-1,"gfx_device_vendor_id":0,"gfx_name":"GPU","gfx_vendor":"Vendor",)"
        R"("gfx_ver":"OpenGL ES 3.0","gfx_driver":"Mesa 23","gfx_shader":35,"gfx_api":11,"gfx_tex":1,"gfx_rt":3,)"
        R"("gfx_flags":5,"max_texture_size":8192,"copy_texture_support":31,"max_cubemap_size":4096,)"
        R"("render_target_count":8}})";
    EXPECT_EQ(std::string(event.ToJsonText(1, "analytics").c_str()), expected);
    EXPECT_EQ(event.GetFlags(), 2);
}

TEST(DeviceInfoEventTest, TheShortFormCarriesTheAdvertisingIdAlone)
{
    DeviceInfoEvent event("ad-id", false);
    EXPECT_EQ(std::string(event.ToJsonText(0, "analytics").c_str()),
              R"({"type":"deviceInfo","ts":0,"adsid":"ad-id","ads_tracking":false})");
}

TEST(DeviceInfoEventTest, TheDriverTextLeavesTheVersionWhenItFollowsIt)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* expected;
    };
    const Case cases[] = {
        {"OpenGL ES 3.0 Mesa 23", "Mesa 23", "OpenGL ES 3.0"},
        {"Mesa 23 OpenGL ES", "Mesa 23", "Mesa 23 OpenGL ES"},
        {"X Mesa", "Mesa", "X"},
        {" Mesa", "Mesa", " Mesa"},
        {"XY Mesa tail", "Mesa", "XY tail"},
        {"ES 3.0", "", "ES 3.0"},
        {"ES 3.0", "Other", "ES 3.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionWithoutDriver(c.version, c.driver), c.expected) << c.version << " / " << c.driver;
}

TEST(DeviceInfoEventTest, BitSetsAndInstallModes)
{
    EXPECT_EQ(SensorBits({}), 0x86u);
    EXPECT_EQ(SensorBits({true, true, true, true, true}), 0xffu);
    EXPECT_EQ(SensorBits({false, false, false, false, true}), 0xa6u);
    EXPECT_EQ(DeviceFlagBits(false, false, false, false), 0xc0000840u);
    EXPECT_EQ(DeviceFlagBits(true, false, true, true), 0xc3000848u);
    EXPECT_EQ(DeviceFlagBits(true, true, false, false), 0xc0000840u);
    EXPECT_EQ(TextureFormatBits(&SupportsNothing), 1u);
    // Even formats: 116, 122, 134, 52 and 48 give bits 3, 5, 6, 7 and 8.
    EXPECT_EQ(TextureFormatBits(&SupportsEvenFormats), 0x1e9u);
    EXPECT_EQ(RenderTargetFormatBits(&SupportsNothing, true), 0x101u);
    // 142, 48, 52 and 46 give bits 1, 3, 4 and 7.
    EXPECT_EQ(RenderTargetFormatBits(&SupportsEvenFormats, false), 0x9bu);
    const char* const names[] = {"", "store", "dev_release", "adhoc", "enterprise", "editor", ""};
    for (int32_t mode = 0; mode <= 6; ++mode)
        EXPECT_STREQ(AppInstallModeName(mode), names[mode]) << mode;
}
