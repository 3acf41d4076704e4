/*
 * Pins down how the client puts marker callbacks, debug names, the stereo mode, the depth bias and
 * the display-module pair on its command stream. The size checks compare Written() before and
 * after a call, so they fix the exact number of bytes a command takes. Where a test looks at what
 * arrived on the other side, it calls Drain() first and Resume() afterwards. The marker tests
 * share g_Marker and g_MarkerSize with the callback, so the size has to be set before the render
 * thread runs it.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using GfxDeviceClientPluginsTest = GfxDeviceClientTest;

// What the last marker callback received; written on the render thread before the worker
// signals the ownership hand-over that the test waits for.
struct MarkerSeen
{
    int32_t eventId = 0;
    const void* data = nullptr;
    std::vector<uint8_t> bytes;
};
MarkerSeen g_Marker;
// The callback receives no length, so the test states here how many bytes RememberMarker copies.
size_t g_MarkerSize = 0;

void RememberMarker(int32_t eventId, void* data)
{
    g_Marker.eventId = eventId;
    g_Marker.data = data;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Null data gives an empty range, which also clears the bytes of an earlier marker.
    g_Marker.bytes.assign(bytes, bytes + (data != nullptr ? g_MarkerSize : 0));
}

TEST_F(GfxDeviceClientPluginsTest, MarkerDataTravelsAsACopyAndAddressesOnlyWithoutData)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    g_MarkerSize = sizeof(data);
    device.InsertCustomMarkerCallbackAndData(RememberMarker, 7, data, sizeof(data));
    const uint32_t afterTen = Written();
    // The first command only sets the baseline. This one and the next are measured against each
    // other: 9 and 10 bytes both round up to 12.
    device.InsertCustomMarkerCallbackAndData(RememberMarker, 7, data, 9);
    const uint32_t nineBytes = Written() - afterTen;
    device.InsertCustomMarkerCallbackAndData(RememberMarker, 7, data, sizeof(data));
    EXPECT_EQ(Written() - afterTen - nineBytes, nineBytes); // both in a 12-byte reservation
    data[0] = 99;                                           // the copies are already taken
    Drain();
    // All three callbacks have run by now and each overwrote g_Marker, so these checks see the
    // third. Its first byte is 1 and not 99 because the change to data came after the call.
    EXPECT_EQ(g_Marker.eventId, 7);
    EXPECT_NE(g_Marker.data, static_cast<const void*>(data));
    EXPECT_EQ(g_Marker.bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    Resume();

    // With size 0 nothing is copied and the pointer itself arrives. The callback still reads ten
    // bytes through it, so the array has to live until Drain() returns.
    device.InsertCustomMarkerCallbackAndData(RememberMarker, 8, data, 0);
    Drain();
    EXPECT_EQ(g_Marker.eventId, 8);
    EXPECT_EQ(g_Marker.data, static_cast<const void*>(data));
    Resume();
}

TEST_F(GfxDeviceClientPluginsTest, MarkerDataTheRingCannotHoldIsRefused)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    // One byte over the limit. The 4194305 in the expected message therefore fixes the largest
    // inline block at 4194304 bytes.
    std::vector<uint8_t> large(device.GetCurrentStream()->GetLargestInlineBlock() + 1, 1);
    // Clears what an earlier test left behind, so that an eventId of 0 at the end shows that no
    // callback ran.
    g_Marker = MarkerSeen{};
    LogCapture log;
    const uint32_t before = Written();
    device.InsertCustomMarkerCallbackAndData(RememberMarker, 9, large.data(), static_cast<int32_t>(large.size()));
    device.InsertCustomMarkerCallbackAndData(RememberMarker, 9, large.data(), -1);
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(log.CountMessage("InsertCustomMarkerCallbackAndData: 4194305 bytes of data do not fit the command "
                               "stream; the callback is not queued"),
              1u);
    Drain();
    EXPECT_EQ(g_Marker.eventId, 0);
    Resume();
}

TEST_F(GfxDeviceClientPluginsTest, NamesCarryTheirTerminatingZeroInWholeWords)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    uint32_t before = Written();
    device.SetTextureName(TextureID(3), "");
    EXPECT_EQ(Written(), before + 4 + 4 + 4 + 4); // id, texture, length 1, one word
    before = Written();
    device.SetTextureName(TextureID(3), "hello");
    EXPECT_EQ(Written(), before + 4 + 4 + 4 + 8); // length 6 in two words
    GfxBufferDesc desc{};
    desc.size = 16;
    GfxBuffer* buffer = device.CreateBuffer(desc, nullptr, 0);
    before = Written();
    device.SetBufferName(buffer, "abc");
    // The id, 4 bytes to reach 8-alignment from here, the record, "abc" and its zero.
    ASSERT_EQ(before % 8, 0u);
    EXPECT_EQ(Written(), before + 4 + 4 + 16 + 4);
    device.DeleteBuffer(buffer);
}

TEST_F(GfxDeviceClientPluginsTest, AnUnchangedStereoModeAndTheMarkersWriteNothing)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const uint32_t before = Written();
    device.SetSinglePassStereo(device.GetSinglePassStereo());
    device.BeforeDrawCall();
    device.ResetActiveTargetsContentState();
    RenderSurfaceHandle none;
    device.ResetSurfaceContentState(none);
    EXPECT_EQ(Written(), before);
    device.SetGlobalDepthBias(1.5f, 2.5f);
    float bias = 0;
    float slope = 0;
    // Asked without a Drain(): the client answers from its own copy, and the 12 bytes counted
    // below are the setter's alone.
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 1.5f);
    EXPECT_EQ(slope, 2.5f);
    EXPECT_EQ(Written(), before + 12);
}

// Logs the display-module pair, which the recording device's base body ignores.
class DisplayModuleDevice : public RecordingGfxDevice
{
  public:
    void NotifyOptionalDisplayModule(int32_t first, int32_t second) override
    {
        Record("NotifyOptionalDisplayModule", std::tie(first, second));
    }
};

TEST_F(GfxDeviceClientPluginsTest, TheDisplayModulePairTravelsAsTwoWordsOnEveryPath)
{
    // The creator has to be in place before Create() makes the real device.
    SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<DisplayModuleDevice>);
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        const bool streamed = device.IsSerializing();
        // Without a serializing client there is no stream to measure, so only the arguments that
        // arrive are compared.
        const uint32_t before = streamed ? Written() : 0;
        device.NotifyOptionalDisplayModule(-3, 0x7FFFFFFF);
        if (streamed)
        {
            EXPECT_EQ(Written(), before + 4 + 8);
        }
        Drain();
        EXPECT_EQ(Real().GetCallsNamed("NotifyOptionalDisplayModule").at(0).arguments, "-3,2147483647");
        Resume();
        // Both the device and the boot configuration are reset, so the second mode does not start
        // from the first one's settings.
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
}
} // namespace
