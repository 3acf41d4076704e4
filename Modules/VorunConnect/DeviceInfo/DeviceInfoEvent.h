#pragma once
// The deviceInfo event: the device, the app and the graphics hardware. Its identity (os and app
// versions, engine version, debug flag, VR device) and their hash come at construction; the
// remaining details are filled only when the client decides to send it. The short form carries
// the advertising id alone. Made and written on the main thread.
#include "Modules/CloudWebServices/CloudServiceEvent.h"

#include <cstdint>
#include <vector>

// The values that tell whether the description changed since it was last sent.
struct DeviceIdentity
{
    EngineString osVersion;
    EngineString appVersion;
    EngineString engineVersion;
    bool debugBuild = false;
    EngineString vrDeviceName;
    EngineString vrDeviceModel;
    bool arPluginLoaded = false;
};

// XXH32 (seed 0x8f37154b) of os version, app version, engine version, the debug flag as a digit,
// VR device name and model, back to back.
uint32_t HashDeviceIdentity(const DeviceIdentity& identity);

struct DeviceDetails
{
    std::vector<EngineString> vrDevices;
    std::vector<EngineString> buildTags;
    EngineString model;
    EngineString deviceName;
    EngineString cpu;
    uint32_t cpuCount = 0;
    uint32_t ramMiB = 0;
    uint32_t vramMiB = 0;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    uint32_t dpi = 0;
    EngineString language;
    uint32_t sensors = 0;
    uint32_t flags = 0;
    EngineString appName;
    // 1 store, 2 development release, 3 ad hoc, 4 enterprise, 5 editor, else unknown.
    int32_t appInstallMode = 0;
    // The installer's name; empty unless installed from the store.
    EngineString appInstallStore;
    EngineString appBuildVersion;
    int32_t gfxDeviceId = 0;
    int32_t gfxDeviceVendorId = 0;
    EngineString gfxName;
    EngineString gfxVendor;
    EngineString gfxVersion;
    EngineString gfxDriver;
    uint32_t gfxShader = 0;
    uint32_t gfxApi = 0;
    uint32_t gfxTex = 0;
    uint32_t gfxRt = 0;
    uint32_t gfxFlags = 0;
    int32_t maxTextureSize = 0;
    uint32_t copyTextureSupport = 0;
    int32_t maxCubemapSize = 0;
    int32_t renderTargetCount = 0;
};

// The version text without the driver text and the character before it, when the driver text
// occurs at position 2 or later; otherwise the whole text.
EngineString VersionWithoutDriver(const EngineString& version, const EngineString& driver);
// "store", "dev_release", "adhoc", "enterprise", "editor" for modes 1-5, else empty.
const char* AppInstallModeName(int32_t mode);

// The bit sets of "sensors", "flags", "gfx_tex" and "gfx_rt" from what the device reports.
struct SensorFacts
{
    bool gyroscope = false;
    bool compassHeading = false;
    bool multipleTouch = false;
    bool platformCapability = false;
    // The device model begins with "iPhone".
    bool iPhoneModel = false;
};
uint32_t SensorBits(const SensorFacts& facts);
uint32_t DeviceFlagBits(bool hasBuildSettings, bool hasSoftShadows, bool capability24, bool capability25);
// `supported` answers for a graphics format number (sampling use).
uint32_t TextureFormatBits(bool (*supported)(int32_t format));
uint32_t RenderTargetFormatBits(bool (*supported)(int32_t format), bool capability8);

class DeviceInfoEvent : public CloudServiceEvent
{
  public:
    explicit DeviceInfoEvent(const DeviceIdentity& identity);
    // The short form: the advertising id and whether tracking is enabled.
    DeviceInfoEvent(const EngineString& adsId, bool trackingEnabled);

    void WriteFields(JsonDocumentWrite& writer) override;

    const DeviceIdentity& GetIdentity() const { return m_Identity; }
    uint32_t GetHash() const { return m_Hash; }
    void SetDetails(const DeviceDetails& details) { m_Details = details; }

  private:
    bool m_ShortForm = false;
    DeviceIdentity m_Identity;
    uint32_t m_Hash = 0;
    DeviceDetails m_Details;
    EngineString m_AdsId;
    bool m_TrackingEnabled = false;
};
