#pragma once
// The tests' client: made through device creation in a boot mode, over a recording device.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

// A client over a recording device made through device creation in the given boot mode.
class GfxDeviceClientTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetRealGfxDeviceCreator(kGfxRendererMetal, &RecordingGfxDevice::CreateForRenderer);
        GetBootConfigData().Clear();
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        SetRealGfxDeviceCreator(kGfxRendererMetal, nullptr);
        GetBootConfigData().Clear();
    }
    GfxDeviceClient& Create(const char* mode)
    {
        GetBootConfigData().Set(mode, "");
        GfxDevice* device = CreateGfxDevice(4);
        EXPECT_NE(device, nullptr);
        client = dynamic_cast<GfxDeviceClient*>(device);
        EXPECT_NE(client, nullptr);
        return *client;
    }
    RecordingGfxDevice& Real() { return static_cast<RecordingGfxDevice&>(*client->GetRealDevice()); }
    // Waits until the worker has run everything written so far; the main thread then holds the
    // device until Resume.
    void Drain() { client->AcquireThreadOwnership(); }
    void Resume() { client->ReleaseThreadOwnership(); }
    uint32_t Written() const { return client->GetCurrentStream()->GetWritePosition(); }

    GfxDeviceClient* client = nullptr;
};

// A creator for SetRealGfxDeviceCreator making a test's own kind of recording device, set up as
// RecordingGfxDevice::CreateForRenderer sets up its own.
template <typename Device> GfxDevice* CreateRecordingDevice(GfxDeviceRenderer renderer)
{
    auto* device = VORUN_NEW(Device, kMemGfxDevice)();
    device->SetRendererKind(renderer);
    device->SetShaderActive(kShaderVertex, true);
    return device;
}
