// Light-probe proxy volumes on the player's Metal device: the capabilities it reports support
// them.
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeSupport.h"

#include "Classes/Metal/ShellMetalDeviceHost.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

namespace
{
// The player's Metal device, made as the main device in direct mode.
class ProbeVolumeSupportMetalTest : public MetalDevice
{
  protected:
    void SetUp() override
    {
        MetalDevice::SetUp();
        InstallMetalGfxDeviceCreator(ShellMetalDeviceHost());
        GetBootConfigData().Set("force-gfx-direct", "");
        SetFramePresentHook(&PresentMetalDisplays);
        ASSERT_NE(CreateGfxDevice(4), nullptr);
        RecreateMainMetalSurface();
    }

    void TearDown() override
    {
        DestroyMainMetalSurfaceHandles();
        DestroyGfxDevice();
        SetRealGfxDeviceCreator(kGfxRendererMetal, nullptr);
        GetBootConfigData().Clear();
        MetalDevice::TearDown();
    }
};

TEST_F(ProbeVolumeSupportMetalTest, TheMetalDeviceSupportsVolumesWithTheCapabilitiesItReports)
{
    ASSERT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererMetal);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.has3DTextures);
    EXPECT_TRUE(caps.IsFormatSupportedForSampling(87, 0) || caps.IsFormatSupportedForSampling(52, 0));
    EXPECT_TRUE(IsProbeVolumeSupported());
}
} // namespace
