#include "Modules/VorunConnect/Client/ConnectDeviceFacts.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/VRDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderLevel.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ApplicationInfo.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/PlatformFacts.h"
#include "Runtime/Utilities/SystemInfo.h"
#include "Runtime/Utilities/SystemInfoDevice.h"
#include "Runtime/Utilities/VersionNumber.h"

#include <algorithm>

namespace
{
// Graphics format numbers of the engine, usage 0 (sampling or rendering).
bool IsFormatSupported(int32_t format)
{
    return GetGraphicsCaps().IsFormatSupported(static_cast<uint32_t>(format), 0, 0);
}

EngineString TextOrEmpty(const char* text) { return text != nullptr ? EngineString(text) : EngineString(); }
} // namespace

DeviceIdentity CollectDeviceIdentity()
{
    DeviceIdentity identity;
    identity.osVersion = GetOperatingSystem();
    identity.appVersion = GetApplicationVersion();
    identity.engineVersion = kEngineVersionString;
    const BuildSettings* build = GetBuildSettingsPtr();
    identity.debugBuild = build != nullptr && build->isDebugBuild;
    identity.arPluginLoaded = IsARKitLoaded();
    if (const VRDevice* device = GetVRDevice())
    {
        identity.vrDeviceName = device->GetDeviceName();
        identity.vrDeviceModel = device->GetDeviceModel();
    }
    return identity;
}

uint32_t GraphicsFeatureBits(const GraphicsCaps& caps)
{
    const bool features[] = {caps.hasAnisotropicFiltering,
                             caps.hasMipMaxLevel,
                             caps.hasMultisample,
                             caps.hasPerTargetBlend,
                             caps.hasBlendMinMax,
                             caps.supports32BitIndexBuffer,
                             caps.hasTimerQuery,
                             caps.has3DTextures,
                             caps.npotTextureSupport == 2,
                             caps.supportsLinearRendering,
                             caps.hasShadowComparison,
                             caps.hasDepthTextures,
                             caps.hasGPUSkinning,
                             caps.SupportsComputeShaders(),
                             caps.supportsShadowMaps,
                             caps.supportsRandomWriteTargets,
                             caps.hasNativeShadowMap,
                             caps.hasRenderTextureMips,
                             caps.hasRenderToCubemap,
                             caps.hasRenderTo2DArray,
                             caps.hasRenderTo3D,
                             caps.supportsDeferredShading,
                             caps.usesReverseZ};
    uint32_t bits = 0;
    for (size_t i = 0; i < sizeof(features) / sizeof(features[0]); ++i)
        if (features[i])
            bits |= 1u << i;
    return bits;
}

void CollectDeviceDetails(DeviceDetails& details)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build != nullptr)
    {
        details.vrDevices = build->enabledVRDevices;
        details.buildTags = build->buildTags;
        details.appBuildVersion = build->m_Version;
    }
    details.model = TextOrEmpty(GetDeviceModel());
    details.deviceName = TextOrEmpty(GetDeviceName());
    details.cpu = GetProcessorType();
    details.cpuCount = static_cast<uint32_t>(GetProcessorCount());
    details.ramMiB = GetPhysicalMemoryMB();
    details.language = SystemLanguageToCode(GetSystemLanguage());
    const ScreenManager& screen = GetScreenManager();
    const Resolution resolution = screen.GetCurrentResolution();
    details.screenWidth = static_cast<uint32_t>(std::max(resolution.width, 0));
    details.screenHeight = static_cast<uint32_t>(std::max(resolution.height, 0));
    details.dpi = static_cast<uint32_t>(std::max(screen.GetDPI(), 0.0f));
    SensorFacts sensors;
    sensors.gyroscope = IsGyroAvailable();
    sensors.compassHeading = IsCompassHeadingAvailable();
    sensors.multipleTouch = IsMultipleTouchEnabled();
    sensors.platformCapability = IsTouchPressureSupported();
    sensors.iPhoneModel = SupportsVibration();
    details.sensors = SensorBits(sensors);
    details.appName = GetBundleIdentifier();
    details.appInstallMode = GetInstallMode();
    details.appInstallStore = GetInstallerName();

    const GraphicsCaps& caps = GetGraphicsCaps();
    details.flags = DeviceFlagBits(build != nullptr, build != nullptr && build->hasSoftShadows,
                                   caps.SupportsComputeShaders(), caps.hasMultisampleAutoResolve);
    details.vramMiB = static_cast<uint32_t>(caps.videoMemoryMB);
    details.gfxDeviceId = caps.deviceID;
    details.gfxDeviceVendorId = caps.vendorID;
    details.gfxName = caps.deviceName;
    details.gfxVendor = caps.deviceVendor;
    details.gfxVersion = VersionWithoutDriver(caps.deviceVersion, caps.driverText);
    details.gfxDriver = caps.driverText;
    // The shader level (20 … 50) the capability bits give, as scripts see it.
    details.gfxShader =
        static_cast<uint32_t>(ShaderModelFromCapabilityBits(static_cast<int32_t>(caps.shaderCapabilityBits)));
    details.gfxApi = IsGfxDevice() ? static_cast<uint32_t>(GetGfxDevice().GetRenderer()) : 0;
    details.gfxTex = TextureFormatBits(&IsFormatSupported);
    details.gfxRt = RenderTargetFormatBits(&IsFormatSupported, caps.hasRenderToCubemap);
    details.gfxFlags = GraphicsFeatureBits(caps);
    details.maxTextureSize = caps.maxTextureSize;
    details.copyTextureSupport = caps.copyTextureSupport;
    details.maxCubemapSize = caps.maxCubemapSize;
    details.renderTargetCount = caps.maxRenderTargets;
}

void CollectXRDeviceFacts(XRDeviceFacts& facts)
{
    facts = XRDeviceFacts();
    const VRDevice* device = GetVRDevice();
    if (device == nullptr)
        return;
    facts.deviceName = device->GetDeviceName();
    facts.deviceModel = device->GetDeviceModel();
    facts.refreshRate = device->GetRefreshRate();
    facts.playAreaDimension = device->GetPlayAreaDimensions();
    facts.trackedAreaDimension = device->GetTrackedAreaDimensions();
    facts.playAreaGeometry = device->GetPlayAreaGeometry();
    facts.trackedAreaGeometry = device->GetTrackedAreaGeometry();
    facts.renderScale = device->GetRenderScale();
    facts.aspectRatio = device->GetAspectRatio();
    facts.fieldOfView = device->GetFieldOfView();
    facts.userDeviceIpd = device->GetUserIPD();
    facts.mirrorMode = device->GetMirrorMode();
}
