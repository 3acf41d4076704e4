#include "Modules/VorunConnect/DeviceInfo/DeviceInfoEvent.h"

#include "Modules/CloudWebServices/EventRecord.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Runtime/Utilities/FormatString.h"

#include <xxhash.h>

namespace
{
constexpr uint32_t kDeviceHashSeed = 0x8f37154b;

void WriteIfNotEmpty(JsonDocumentWrite& writer, const char* name, EngineString& value)
{
    if (!value.empty())
        writer.Transfer(name, value);
}

void WriteIfNotEmpty(JsonDocumentWrite& writer, const char* name, std::vector<EngineString>& value)
{
    if (!value.empty())
        writer.Transfer(name, value);
}

uint32_t BitsFor(bool (*supported)(int32_t), const int32_t* formats, const int32_t* bits, size_t count)
{
    uint32_t result = 1u;
    for (size_t i = 0; i < count; ++i)
        if (supported(formats[i]))
            result |= 1u << bits[i];
    return result;
}
} // namespace

uint32_t HashDeviceIdentity(const DeviceIdentity& identity)
{
    const EngineString text = identity.osVersion + identity.appVersion + identity.engineVersion +
                              (identity.debugBuild ? "1" : "0") + identity.vrDeviceName + identity.vrDeviceModel;
    return XXH32(text.c_str(), text.size(), kDeviceHashSeed);
}

EngineString VersionWithoutDriver(const EngineString& version, const EngineString& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver.c_str());
    if (at == EngineString::npos || at < 2)
        return version;
    EngineString result(version);
    result.erase(at - 1, driver.size() + 1);
    return result;
}

const char* AppInstallModeName(int32_t mode)
{
    static constexpr const char* kNames[] = {"store", "dev_release", "adhoc", "enterprise", "editor"};
    return mode >= 1 && mode <= 5 ? kNames[mode - 1] : "";
}

uint32_t SensorBits(const SensorFacts& facts)
{
    uint32_t bits = (1u << 1) | (1u << 2) | (1u << 7);
    bits |= facts.gyroscope ? 1u << 0 : 0u;
    bits |= facts.compassHeading ? 1u << 3 : 0u;
    bits |= facts.multipleTouch ? 1u << 4 : 0u;
    bits |= facts.iPhoneModel ? 1u << 5 : 0u;
    bits |= facts.platformCapability ? 1u << 6 : 0u;
    return bits;
}

uint32_t DeviceFlagBits(bool hasBuildSettings, bool hasSoftShadows, bool capability24, bool capability25)
{
    uint32_t bits = (1u << 6) | (1u << 11) | (1u << 30) | (1u << 31);
    bits |= hasBuildSettings && !hasSoftShadows ? 1u << 3 : 0u;
    bits |= capability24 ? 1u << 24 : 0u;
    bits |= capability25 ? 1u << 25 : 0u;
    return bits;
}

uint32_t TextureFormatBits(bool (*supported)(int32_t format))
{
    static constexpr int32_t kFormats[] = {99, 111, 116, 122, 134, 52, 48, 49};
    static constexpr int32_t kBits[] = {1, 2, 3, 5, 6, 7, 8, 9};
    return BitsFor(supported, kFormats, kBits, 8);
}

uint32_t RenderTargetFormatBits(bool (*supported)(int32_t format), bool capability8)
{
    static constexpr int32_t kFormats[] = {142, 143, 48, 52, 53, 49, 46};
    static constexpr int32_t kBits[] = {1, 2, 3, 4, 5, 6, 7};
    return BitsFor(supported, kFormats, kBits, 7) | (capability8 ? 1u << 8 : 0u);
}

DeviceInfoEvent::DeviceInfoEvent(const DeviceIdentity& identity)
    : CloudServiceEvent("deviceInfo", kEventWriteNow), m_Identity(identity), m_Hash(HashDeviceIdentity(identity))
{
}

DeviceInfoEvent::DeviceInfoEvent(const EngineString& adsId, bool trackingEnabled)
    : CloudServiceEvent("deviceInfo", kEventWriteNow), m_ShortForm(true), m_AdsId(adsId),
      m_TrackingEnabled(trackingEnabled)
{
}

void DeviceInfoEvent::WriteFields(JsonDocumentWrite& writer)
{
    WriteTimeStamp(writer);
    if (m_ShortForm)
    {
        writer.Transfer("adsid", m_AdsId);
        writer.Transfer("ads_tracking", m_TrackingEnabled);
        return;
    }
    DeviceDetails& d = m_Details;
    writer.Transfer("os_ver", m_Identity.osVersion);
    writer.Transfer("app_ver", m_Identity.appVersion);
    writer.Transfer("debug_build", m_Identity.debugBuild);
    WriteIfNotEmpty(writer, "vr_device_name", m_Identity.vrDeviceName);
    WriteIfNotEmpty(writer, "vr_device_model", m_Identity.vrDeviceModel);
    WriteIfNotEmpty(writer, "vr_devices", d.vrDevices);
    WriteIfNotEmpty(writer, "build_tags", d.buildTags);
    if (m_Identity.arPluginLoaded)
        writer.Transfer("ar_plugin_loaded", m_Identity.arPluginLoaded);
    writer.Transfer("device_info_hash", m_Hash);
    writer.Transfer("model", d.model);
    writer.Transfer("device_name", d.deviceName);
    EngineString cpu = d.cpu.empty() ? EngineString("UNKNOWN") : d.cpu;
    writer.Transfer("cpu", cpu);
    writer.Transfer("cpu_count", d.cpuCount);
    uint32_t frequency = 0;
    writer.Transfer("cpu_freq", frequency);
    writer.Transfer("ram", d.ramMiB);
    writer.Transfer("vram", d.vramMiB);
    EngineString screen = FormatString("%u x %u", d.screenWidth, d.screenHeight);
    writer.Transfer("screen", screen);
    writer.Transfer("dpi", d.dpi);
    writer.Transfer("lang", d.language);
    writer.Transfer("sensors", d.sensors);
    writer.Transfer("flags", d.flags);
    writer.Transfer("app_name", d.appName);
    EngineString installMode = AppInstallModeName(d.appInstallMode);
    writer.Transfer("app_install_mode", installMode);
    EngineString installStore = d.appInstallStore;
    writer.Transfer("app_install_store", installStore);
    writer.Transfer("app_build_ver", d.appBuildVersion);
    writer.Transfer("gfx_device_id", d.gfxDeviceId);
    writer.Transfer("gfx_device_vendor_id", d.gfxDeviceVendorId);
    writer.Transfer("gfx_name", d.gfxName);
    writer.Transfer("gfx_vendor", d.gfxVendor);
    EngineString version = VersionWithoutDriver(d.gfxVersion, d.gfxDriver);
    writer.Transfer("gfx_ver", version);
    writer.Transfer("gfx_driver", d.gfxDriver);
    writer.Transfer("gfx_shader", d.gfxShader);
    writer.Transfer("gfx_api", d.gfxApi);
    writer.Transfer("gfx_tex", d.gfxTex);
    writer.Transfer("gfx_rt", d.gfxRt);
    writer.Transfer("gfx_flags", d.gfxFlags);
    writer.Transfer("max_texture_size", d.maxTextureSize);
    writer.Transfer("copy_texture_support", d.copyTextureSupport);
    writer.Transfer("max_cubemap_size", d.maxCubemapSize);
    writer.Transfer("render_target_count", d.renderTargetCount);
}
