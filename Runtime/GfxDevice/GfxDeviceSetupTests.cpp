/*
 * Checks the mode choice, device creation and teardown, the notification order and the dynamic
 * scale manager against a recording device instead of a platform one. The mode tests call plain
 * functions with their own inputs. The creation tests share a fixture that installs recording
 * creators and puts the process-wide state back afterwards, since devices, boot options and hooks
 * are all globals. Order is checked by letting callbacks append words to one string and comparing
 * the whole string.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Works on a local configuration, so these cases neither read nor change the global one the
// fixture clears.
int32_t ModeWith(std::initializer_list<const char*> keys, bool interactive, int32_t processors)
{
    BootConfigData config;
    for (const char* key : keys)
        config.Set(key, "");
    return ChooseThreadingMode(config, interactive, processors);
}

TEST(GfxThreadingMode, BootOptionsAndTheRunDecideTheMode)
{
    EXPECT_EQ(ModeWith({}, true, 1), 0);
    EXPECT_EQ(ModeWith({}, true, 4), 2);
    EXPECT_EQ(ModeWith({}, false, 4), 1);
    // Both options are set, and direct wins because it is tested first; the next case shows the
    // same for the single-threaded client.
    EXPECT_EQ(ModeWith({"force-gfx-direct", "force-gfx-mt"}, true, 4), 0);
    EXPECT_EQ(ModeWith({"force-gfx-st", "force-gfx-mt"}, true, 4), 1);
    // The forced mode is tested before the session and the processor count, so neither the
    // non-interactive run nor the single processor lowers it.
    EXPECT_EQ(ModeWith({"force-gfx-mt"}, false, 1), 2);
    EXPECT_EQ(ModeWith({"gfx-disable-mt-rendering"}, true, 8), 0);
    BootConfigData config;
    // A key that is present but says "no" counts as off, so the choice falls through to the four
    // processors and gives 2.
    config.Set("force-gfx-direct", "no");
    EXPECT_EQ(ChooseThreadingMode(config, true, 4), 2);
}

TEST(GfxThreadingMode, RenderersAdjustTheMode)
{
    // The rows cover each step of the adjustment: 16 turns mode 4 into 3 while 13 keeps it, 22
    // turns 5 into 2, and 1 and 24 lie just outside the accepted range of 2 to 23.
    const struct
    {
        int32_t mode;
        int32_t renderer;
        int32_t expected;
    } cases[] = {
        {2, 11, 0}, {2, 8, 0}, {2, 16, 2}, {1, 16, 1}, {4, 16, 3}, {4, 13, 4}, {5, 22, 2}, {2, 1, 0}, {2, 24, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustThreadingModeForRenderer(c.mode, c.renderer), c.expected) << c.mode << " " << c.renderer;
}

TEST(GfxThreadingMode, ShellApisMapToRenderers)
{
    EXPECT_EQ(RendererForShellApi(2), kGfxRendererOpenGLES20);
    EXPECT_EQ(RendererForShellApi(3), kGfxRendererOpenGLES3x);
    EXPECT_EQ(RendererForShellApi(4), kGfxRendererMetal);
    EXPECT_EQ(RendererForShellApi(5), kGfxRendererNull);
}

int g_ClientCreations = 0;
// Gives no device for a threaded request, so a test that slips into threaded mode fails at its
// creation check.
GfxDevice* CreateRecordingClient(GfxDeviceRenderer renderer, int32_t, bool threaded)
{
    ++g_ClientCreations;
    return threaded ? nullptr : RecordingGfxDevice::CreateForRenderer(renderer);
}

class GfxDeviceCreationTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, &RecordingGfxDevice::CreateForRenderer);
        SetRealGfxDeviceCreator(kGfxRendererMetal, &RecordingGfxDevice::CreateForRenderer);
        GetBootConfigData().Clear();
    }
    void TearDown() override
    {
        // Also runs after tests that destroyed the device themselves or never got one; the
        // deletion is skipped then, and the texture-id map of a failed creation is still removed.
        DestroyGfxDevice();
        SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, nullptr);
        SetRealGfxDeviceCreator(kGfxRendererMetal, nullptr);
        // Null brings back the engine's client, so a recording client does not carry over into the
        // next test.
        SetClientGfxDeviceCreator(nullptr);
        GetBootConfigData().Clear();
    }
};

TEST_F(GfxDeviceCreationTest, DirectModeMakesOneDeviceThatIsMainAndReal)
{
    GetBootConfigData().Set("force-gfx-direct", "");
    GfxDevice* device = CreateGfxDevice(3);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(&GetGfxDevice(), device);
    EXPECT_EQ(&GetRealGfxDevice(), device);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    EXPECT_EQ(GetGfxThreadingMode(), 0);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
    ASSERT_NE(GetTextureIdMap(), nullptr);
    EXPECT_EQ(GetEndGraphicsJobsLateStep(), &EndGraphicsJobsLate);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
    // The real pointer is emptied along with the main one because both held the same device.
    EXPECT_EQ(GetUncheckedRealGfxDevice(), nullptr);
    EXPECT_EQ(GetTextureIdMap(), nullptr);
}

// Follows one id through the map: registering 40 on the device makes 0xABC findable, and after
// unregistering the lookup gives 0.
TEST_F(GfxDeviceCreationTest, TheTextureIdMapOutlivesTheDevice)
{
    GetBootConfigData().Set("force-gfx-direct", "");
    GfxDevice* device = CreateGfxDevice(3);
    device->RegisterNativeTexture(TextureID(40), 0xABC, 2);
    EXPECT_EQ(GetTextureIdMap()->Find(TextureID(40)), 0xABC);
    device->UnregisterNativeTexture(TextureID(40));
    EXPECT_EQ(GetTextureIdMap()->Find(TextureID(40)), 0);
}

TEST_F(GfxDeviceCreationTest, DestructionEmptiesTheCapabilityStringsAndKeepsTheRest)
{
    GetBootConfigData().Set("force-gfx-direct", "");
    ASSERT_NE(CreateGfxDevice(3), nullptr);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.deviceName = EngineString("test renderer");
    caps.deviceVendor = EngineString("test vendor");
    caps.driverVersionText = EngineString("1.2");
    caps.deviceVersion = EngineString("ES 3.0");
    caps.driverText = EngineString("driver");
    // A value set by hand to show that destruction touches just the strings; it must still be 7 at
    // the end.
    caps.maxRenderTargets = 7;
    DestroyGfxDevice();
    for (const EngineString* text :
         {&caps.deviceName, &caps.deviceVendor, &caps.driverVersionText, &caps.deviceVersion, &caps.driverText})
        EXPECT_TRUE(text->empty());
    EXPECT_EQ(caps.maxRenderTargets, 7);
    CleanupGraphicsCaps();
}

// API 7 maps to the null renderer, number 4, which the last adjustment list accepts. Mode 1
// therefore survives, the engine's client creator is asked and returns null, and no main device is
// stored.
TEST_F(GfxDeviceCreationTest, AnUnknownApiMakesNoDevice)
{
    GetBootConfigData().Set("force-gfx-st", "");
    EXPECT_EQ(CreateGfxDevice(7), nullptr);
    EXPECT_FALSE(IsGfxDevice());
    // The mode chosen before the per-renderer adjustment stays.
    EXPECT_EQ(GetGfxThreadingMode(), 1);
}

// The forced mode 2 becomes 0 for renderer 11, so the real creator is used and the client creator
// is never called.
TEST_F(GfxDeviceCreationTest, GlesRunsDirectEvenWhenThreadingIsForced)
{
    GetBootConfigData().Set("force-gfx-mt", "");
    SetClientGfxDeviceCreator(&CreateRecordingClient);
    g_ClientCreations = 0;
    ASSERT_NE(CreateGfxDevice(3), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), 0);
    EXPECT_EQ(g_ClientCreations, 0);
}

TEST_F(GfxDeviceCreationTest, ANonThreadedClientIsAnnouncedWithItsFlag)
{
    GetBootConfigData().Set("force-gfx-st", "");
    SetClientGfxDeviceCreator(&CreateRecordingClient);
    g_ClientCreations = 0;
    // Has to exist before the creation, because the message is logged during it.
    LogCapture log;
    ASSERT_NE(CreateGfxDevice(4), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), 1);
    EXPECT_EQ(g_ClientCreations, 1);
    EXPECT_TRUE(log.Contains("GfxDevice: creating device client; threaded=0\n"));
}

TEST_F(GfxDeviceCreationTest, FrameMaintenanceRunsLateOnlyForDevicesThatAskForIt)
{
    GetBootConfigData().Set("force-gfx-direct", "");
    // The cast holds because direct mode returns the object the fixture's creator made, with no
    // client around it.
    auto& device = static_cast<RecordingGfxDevice&>(*CreateGfxDevice(3));
    // A known starting index: the late step must leave it at 1000 while the device does its
    // maintenance after rendering.
    device.GetRecordingDynamicVBO().NewFrame(1000);
    EndGraphicsJobsLate();
    EXPECT_EQ(device.GetRecordingDynamicVBO().GetFrameIndex(), 1000u);
    device.SetFrameMaintenanceAfterRendering(false);
    // Each run starts the next dynamic-buffer frame.
    EndGraphicsJobsLate();
    // NextDynamicVBOFrameIndex takes no device, so its value is not tied to the 1000 above; the
    // test reads the first index and checks the step of one.
    const uint32_t next = device.GetRecordingDynamicVBO().GetFrameIndex();
    EndGraphicsJobsLate();
    EXPECT_EQ(device.GetRecordingDynamicVBO().GetFrameIndex(), next + 1);
}

namespace
{
// Kept at namespace scope because the callbacks are plain function pointers, and a lambda that
// converts to one cannot capture a local string.
std::string g_DeviceEvents;
} // namespace

TEST_F(GfxDeviceCreationTest, TheNotificationListsRunAtCreationAndAroundALostContext)
{
    GfxDeviceCallbackLists& lists = GfxDeviceCallbackLists::Get();
    auto setUp = [] { g_DeviceEvents += "set-up "; };
    auto reset = [] { g_DeviceEvents += "reset "; };
    // The plus sign turns the lambda into a function pointer, and the same pointer is passed again
    // to unregister it.
    lists.setUp.Register(+setUp);
    lists.reset.Register(+reset);
    g_DeviceEvents.clear();
    GetBootConfigData().Set("force-gfx-direct", "");
    ASSERT_NE(CreateGfxDevice(3), nullptr);
    EXPECT_EQ(g_DeviceEvents, "set-up ");
    // A failed creation announces nothing.
    DestroyGfxDevice();
    g_DeviceEvents.clear();
    // Direct mode refuses the null renderer, and CreateGfxDevice returns before it reaches the
    // set-up list.
    EXPECT_EQ(CreateGfxDevice(7), nullptr);
    EXPECT_EQ(g_DeviceEvents, "");
    // With no flags set just the two lists run, and they do so even though no device exists at
    // this point.
    ReloadGraphicsResources(0);
    EXPECT_EQ(g_DeviceEvents, "reset set-up ");
    // The lists live as long as the process, so a callback left registered would keep writing into
    // the string during later tests.
    lists.setUp.Unregister(+setUp);
    lists.reset.Unregister(+reset);
}

TEST_F(GfxDeviceCreationTest, TheRenderTextureRecordLivesWithTheDeviceWhichStartsOnTheBackBuffer)
{
    RenderTextureDeviceHooks hooks;
    // Each of these two hooks notes whether a main device is visible: it must be when the record
    // is made, and must be gone when the record is destroyed.
    hooks.createDeviceRecord = [] { g_DeviceEvents += IsGfxDevice() ? "record " : "record-without-device "; };
    hooks.activateBackBuffer = [] { g_DeviceEvents += "back-buffer "; };
    hooks.destroyDeviceRecord = [] { g_DeviceEvents += IsGfxDevice() ? "destroy-with-device " : "destroy "; };
    hooks.releaseEveryRenderTexture = [] { g_DeviceEvents += "release "; };
    SetRenderTextureDeviceHooks(hooks);
    GfxDeviceCallbackLists& lists = GfxDeviceCallbackLists::Get();
    auto setUp = [] { g_DeviceEvents += "set-up "; };
    lists.setUp.Register(+setUp);
    g_DeviceEvents.clear();
    GetBootConfigData().Set("force-gfx-direct", "");
    ASSERT_NE(CreateGfxDevice(3), nullptr);
    EXPECT_EQ(g_DeviceEvents, "record back-buffer set-up ");
    g_DeviceEvents.clear();
    ReloadGraphicsResources(1);
    // No reset callback is registered here, so the release comes first and the set-up list closes
    // the sequence.
    EXPECT_EQ(g_DeviceEvents, "release set-up ");
    g_DeviceEvents.clear();
    DestroyGfxDevice();
    EXPECT_EQ(g_DeviceEvents, "destroy ");
    g_DeviceEvents.clear();
    EXPECT_EQ(CreateGfxDevice(7), nullptr);
    EXPECT_EQ(g_DeviceEvents, "");
    lists.setUp.Unregister(+setUp);
    // Emptied before the fixture's teardown, whose DestroyGfxDevice would otherwise call the
    // destroy hook once more.
    SetRenderTextureDeviceHooks({});
}

TEST(DynamicScaleManager, UnscaledFactorsMakeNoDeviceCalls)
{
    RecordingGfxDevice device;
    DynamicScaleManager& manager = DynamicScaleManager::Get();
    EXPECT_EQ(manager.GetWidthFactor(), 1.0f);
    RenderSurfaceBase surface{};
    // Drops whatever was recorded so far, so the final check covers just the registration calls.
    device.ClearCalls();
    manager.RegisterSurface(&surface);
    EXPECT_TRUE(manager.IsRegistered(&surface));
    manager.UnregisterSurface(&surface, true);
    // The second call finds the surface already gone and must do nothing.
    manager.UnregisterSurface(&surface, true);
    EXPECT_FALSE(manager.IsRegistered(&surface));
    EXPECT_TRUE(device.GetCalls().empty());
    // Half of 101 is 50.5, and the expected 51 rules out plain truncation.
    EXPECT_EQ(DynamicScaleManager::ScaledSize(101, 0.5f), 51);
    // Leaves no manager behind, as the first Get after this is expected to build a new one.
    DynamicScaleManager::Destroy();
}

class ScaleRecordDevice : public RecordingGfxDevice
{
  public:
    // Keeps a copy of each record before passing the call on, so the values can be compared after
    // the manager is destroyed.
    void UpdateDynamicResolutionScale(const DynamicResolutionScaleRecord* record) override
    {
        records.push_back(*record);
        RecordingGfxDevice::UpdateDynamicResolutionScale(record);
    }
    std::vector<DynamicResolutionScaleRecord> records;
};

TEST(DynamicScaleManager, TheDeviceIsToldTheFactorsWithTheQualityLevelsVSyncCount)
{
    ScaleRecordDevice device;
    // No main device exists in this test; the scope makes the local one current so the manager has
    // a device to report to. Declared after the device, it ends first.
    const RenderJobDeviceScope scope(device);
    // Removes a manager left from elsewhere; an existing one would make the next Get report
    // nothing.
    DynamicScaleManager::Destroy();
    DynamicScaleManager::SetVSyncCountSource([] { return 2; });
    DynamicScaleManager::Get();
    DynamicScaleManager::Destroy();
    DynamicScaleManager::SetVSyncCountSource(nullptr);
    DynamicScaleManager::Get();
    DynamicScaleManager::Destroy();
    // One record per Get that builds a manager, and none from Destroy. The first carries the count
    // 2 from the source, the second 0 because the source was removed.
    ASSERT_EQ(device.records.size(), 2u);
    EXPECT_EQ(device.records[0].widthFactor, 1.0f);
    EXPECT_EQ(device.records[0].heightFactor, 1.0f);
    EXPECT_EQ(device.records[0].vSyncCount, 2);
    EXPECT_EQ(device.records[1].vSyncCount, 0);
}
} // namespace
