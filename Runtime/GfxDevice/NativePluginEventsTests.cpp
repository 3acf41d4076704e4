/*
 * Records plug-in callbacks and the device's before and after steps in one shared log, so that a
 * single comparison proves both who was called and in which order.
 */
#include "Runtime/GfxDevice/NativePluginEvents.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// The platform device: says when plug-ins are let in and out.
class PluginWatchingDevice : public RecordingGfxDevice
{
  public:
    void BeforePluginRender() override { Heard().push_back("before"); }
    void AfterPluginRender() override { Heard().push_back("after"); }
};

void FirstPlugin(int32_t eventId) { Heard().push_back("first " + std::to_string(eventId)); }
void SecondPlugin(int32_t eventId) { Heard().push_back("second " + std::to_string(eventId)); }
void DeviceEventHandler(int32_t eventType) { Heard().push_back("device event " + std::to_string(eventType)); }

// The lists are process-wide, so the test removes everything it adds.
TEST(NativePluginRenderEvents, EveryPluginHearsTheEventInLoadOrderBetweenTheRealDevicesSteps)
{
    AddNativePluginRenderEventCallback(&FirstPlugin);
    AddNativePluginRenderEventCallback(&SecondPlugin);
    // A plug-in's device-event handler is not a rendering-event callback.
    AddNativePluginEventHandler(&DeviceEventHandler);
    Heard().clear();
    DispatchPluginRenderEvent(7);
    EXPECT_TRUE(Heard().empty()) << "nothing without a main device";
    {
        ScopedMainRecordingDevice mainDevice;
        PluginWatchingDevice realDevice;
        // The watching device takes the real device's place while the main device stays another
        // object; the logged steps therefore show that dispatch goes to the real one.
        SetRealGfxDevice(&realDevice);
        DispatchPluginRenderEvent(7);
        RemoveNativePluginRenderEventCallback(&FirstPlugin);
        DispatchPluginRenderEvent(8);
        // Must come before the scope closes: realDevice is destroyed first, and the pointer to it
        // would outlive it.
        SetRealGfxDevice(&mainDevice.Get());
    }
    RemoveNativePluginRenderEventCallback(&SecondPlugin);
    RemoveNativePluginEventHandler(&DeviceEventHandler);
    // Event 7 reaches both plug-ins, each within its own before and after pair. Event 8 reaches
    // only the second, and no device event appears.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"before", "first 7", "after", "before", "second 7", "after", "before",
                                                 "second 8", "after"}));
}
} // namespace
