/*
 * Checks the release queue through the device's life: made with a device that has GPU fences,
 * drained by frame maintenance, emptied when the device goes. A fake device passes fences up to a
 * number the test sets, and Release logs each record's int, so the tests can compare exact release
 * order.
 */
#include "Runtime/GfxDevice/GpuReleaseQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A device whose GPU has passed every fence up to `passed`.
class FencedDevice : public RecordingGfxDevice
{
  public:
    bool HasGPUFencePassed(uint64_t fence) override { return fence <= passed; }
    uint64_t passed = 0;
};

GfxDevice* CreateFencedDevice(GfxDeviceRenderer renderer)
{
    // Set inside the creator because the queue is made with the device only if the capabilities
    // report fences.
    GetGraphicsCaps().hasGPUFences = true;
    auto* device = VORUN_NEW(FencedDevice, kMemGfxDevice)();
    device->SetRendererKind(renderer);
    return device;
}

std::vector<int> g_Released;
void Release(void* record) { g_Released.push_back(*static_cast<int*>(record)); }

class GpuReleaseQueueTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Released.clear();
        GetBootConfigData().Clear();
        GetBootConfigData().Set("force-gfx-direct", "");
    }
    void TearDown() override
    {
        // The first test has already destroyed its device, so this call must also cope with none.
        DestroyGfxDevice();
        SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, nullptr);
        GetBootConfigData().Clear();
        // The device's destruction keeps the capabilities apart from their strings.
        GetGraphicsCaps().hasGPUFences = false;
    }
};

TEST_F(GpuReleaseQueueTest, FrameMaintenanceReleasesRecordsWhoseFencePassedInTheirOrder)
{
    SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, &CreateFencedDevice);
    auto& device = static_cast<FencedDevice&>(*CreateGfxDevice(3));
    GpuReleaseQueue* queue = GetGpuReleaseQueue();
    ASSERT_NE(queue, nullptr);
    // Must outlive the queue's pointers: 30 is read only when the device is destroyed.
    int records[] = {10, 20, 30, 40};
    const uint64_t fences[] = {3, 1, 5, 2};
    for (size_t i = 0; i < 4; ++i)
        queue->Enqueue(fences[i], &Release, &records[i]);

    // Fences 1 and 2 have passed, which frees 20 and 40; fence 3, queued first, does not hold them
    // back.
    device.passed = 2;
    device.SyncPendingJobsAndReleases();
    EXPECT_EQ(g_Released, (std::vector<int>{20, 40}));
    EXPECT_EQ(queue->GetQueuedCount(), 2u);
    device.passed = 4;
    // With this off, EndGraphicsJobsLate does the maintenance; passing 4 frees fence 3 (record 10)
    // and leaves 5 waiting.
    device.SetFrameMaintenanceAfterRendering(false);
    EndGraphicsJobsLate();
    EXPECT_EQ(g_Released, (std::vector<int>{20, 40, 10}));
    // What is still queued when the device goes is released with the queue.
    DestroyGfxDevice();
    EXPECT_EQ(GetGpuReleaseQueue(), nullptr);
    EXPECT_EQ(g_Released, (std::vector<int>{20, 40, 10, 30}));
}

TEST_F(GpuReleaseQueueTest, ADeviceWithoutGpuFencesHasNoQueue)
{
    SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, &RecordingGfxDevice::CreateForRenderer);
    ASSERT_NE(CreateGfxDevice(3), nullptr);
    EXPECT_EQ(GetGpuReleaseQueue(), nullptr);
}
} // namespace
