/*
 * Exercises the path from posted connection events to listeners, device states and tracking slots,
 * along with the device definition and state classes, the callback hub's hooks and the default
 * providers. TestProvider and Listener stand at the two ends: one supplies device features and
 * states, the other records what the registry reports. Tests that touch the registry or hub use
 * the XRInputTest fixture, which destroys both afterwards so that no registration reaches the next
 * test. Recording graphics devices let one test count thread-ownership calls with and without a
 * render thread.
 */
#include "Modules/XR/XRCallbacks.h"
#include "Modules/XR/XRInputDevices.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/BootConfigData.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>

namespace
{
// A provider that gives each device number the features the test sets, from any thread's events.
class TestProvider : public IVorunXRInputProvider
{
  public:
    struct Feature
    {
        const char* name;
        uint32_t usage;
        int32_t type;
    };
    // Role 1 matches the rows of the tracking table that the connection test relies on.
    uint32_t role = 1;
    std::vector<Feature> features;
    int updates = 0;

    void FillDeviceDefinition(uint32_t deviceNumber, IVorunXRInputDeviceDefinition& definition) override
    {
        definition.SetName(("device " + std::to_string(deviceNumber)).c_str());
        definition.SetRole(role);
        // Features are added in vector order, so a position in features is also the feature index
        // expected in a tracking slot.
        for (const Feature& f : features)
            definition.AddFeature(f.name, f.usage, f.type);
    }
    int32_t UpdateDeviceState(uint32_t, IVorunXRInputDeviceState& state) override
    {
        ++updates;
        const uint8_t pressed = 1;
        // Writes to feature 0, so a test that expects the state to change must put a one-byte
        // binary feature (type 0) first.
        return state.SetBinary(0, &pressed);
    }
};

class Listener : public IXRInputSubsystemListener
{
  public:
    std::vector<std::string> events;
    // The thread that delivered the latest connection, compared with the test's own thread to show
    // where the queue was drained.
    std::thread::id thread;
    void OnDeviceConnected(const XRInputDevice& device) override
    {
        events.push_back(std::string("connected ") + device.definition.m_Name.c_str());
        thread = std::this_thread::get_id();
    }
    void OnDeviceDisconnected(const XRInputDevice& device) override
    {
        events.push_back(std::string("disconnected ") + device.definition.m_Name.c_str());
    }
};

class XRInputTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        // The registry goes first because its Destroy reaches into the hub to unregister
        // UpdateAll.
        XRInputDevices::Destroy();
        XRCallbacks::Destroy();
    }
};

TEST(XRInputDevice, LaysOutFeaturesBackToBackAndRefusesWrongSizes)
{
    XRInputDeviceDefinition definition;
    EXPECT_EQ(definition.AddFeature("trigger", 0, 0), 0u);
    EXPECT_EQ(definition.AddFeature("hand", 1, 5), 1u);
    EXPECT_EQ(definition.AddFeature("custom", 2, 7), 2u);
    XRInputDeviceState state(definition);
    // The binary feature takes 1 byte and the hand 7 floats, 28 bytes, so the offsets run 0, 1, 1
    // + 28 = 29. Type 7 adds nothing, which leaves the buffer at 29 bytes.
    EXPECT_EQ(std::vector<uint32_t>(state.m_Offsets.begin(), state.m_Offsets.end()), (std::vector<uint32_t>{0, 1, 29}));
    EXPECT_EQ(state.m_BufferSize, 29u);
    EXPECT_EQ(std::vector<uint8_t>(state.m_Buffer.begin(), state.m_Buffer.end()), std::vector<uint8_t>(29, 0));
    const uint8_t on = 1;
    const float values[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(state.SetBinary(0, &on), 0);
    EXPECT_EQ(state.SetHand(1, values), 0);
    EXPECT_EQ(state.m_Buffer[0], 1);
    // Two floats do not match the hand's 28 bytes, so the call returns 1 for refusal.
    EXPECT_EQ(state.SetAxis2D(1, values), 1) << "not the feature's size";
    EXPECT_EQ(state.SetBinary(2, &on), 1) << "a type-7 feature has no storage";
    EXPECT_EQ(state.SetHand(2, values), 1);
    EXPECT_EQ(state.SetBinary(3, &on), 1) << "no such feature";
}

TEST(XRInputDevice, RefusesBadProviderInputWithItsWarning)
{
    LogCapture log;
    XRInputDeviceDefinition definition;
    // 127 characters is the longest name accepted. The two refused calls that follow must leave
    // this one in place.
    EXPECT_EQ(definition.SetName(std::string(127, 'n').c_str()), 0);
    EXPECT_EQ(definition.SetName(std::string(128, 'x').c_str()), 1);
    EXPECT_EQ(definition.SetName(nullptr), 1);
    EXPECT_EQ(definition.m_Name.c_str(), std::string(127, 'n'));
    EXPECT_EQ(log.CountMessage("XRInput Plugin SDK: XRInputDeviceDefinition::SetName Failed. deviceName was invalid."),
              2u);
    EXPECT_EQ(definition.SetRole(3), 0);
    EXPECT_EQ(definition.SetRole(4), 1);
    EXPECT_EQ(definition.m_Role, 3);
    // Name, usage and type are all bad here, yet only the type message is expected, which fixes
    // the type check as the first one.
    EXPECT_EQ(definition.AddFeature(nullptr, 9, -1), XRInputDeviceDefinition::kInvalidFeature);
    EXPECT_EQ(definition.AddFeature(nullptr, 0, 1), XRInputDeviceDefinition::kInvalidFeature);
    EXPECT_EQ(definition.AddFeature("f", 7, 1), XRInputDeviceDefinition::kInvalidFeature);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    // Two name failures, one role failure and three feature failures make six, so the role message
    // sits at index 2 and the feature messages at 3 to 5.
    ASSERT_EQ(entries.size(), 6u) << "one message per failure";
    EXPECT_EQ(entries[2].message, "XRInput Plugin SDK: XRInputDeviceDefinition::SetRole Failed. deviceRole was out of "
                                  "range. See VorunXRInputDeviceRole.");
    EXPECT_EQ(entries[3].message, "XRInput Plugin SDK: XRInputDeviceDefinition::AddFeature Failed.  featureType was "
                                  "out of range. See VorunXRInputFeatureType.");
    EXPECT_EQ(entries[4].message,
              "XRInput Plugin SDK: XRInputDeviceDefinition::AddFeature Failed. The name was invalid.");
    EXPECT_EQ(entries[5].message,
              "XRInput Plugin SDK: XRInputDeviceDefinition::AddFeature Failed. usageHint was out of "
              "range. See VorunXRInputFeatureUsage.");
    // A refused feature leaves no partial entry behind.
    EXPECT_TRUE(definition.m_Features.empty());
    EXPECT_EQ(definition.FindFeatureByUsage(7), -1);
}

TEST_F(XRInputTest, TheHooksRunTheirEmptyLists)
{
    // Making the registry also brings up the hub, and with it the player-loop hooks checked below.
    GetXRInputDevices();
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    ASSERT_NE(callbacks.updateFunctions[kInitializationXREarlyUpdate], nullptr);
    ASSERT_NE(callbacks.frameStartedCallback, nullptr);
    callbacks.updateFunctions[kInitializationXREarlyUpdate]();
    callbacks.updateFunctions[kEarlyUpdateXRUpdate]();
    callbacks.updateFunctions[kFixedUpdateXRFixedUpdate]();
    callbacks.frameStartedCallback();
    callbacks.frameCompleteCallback();
    callbacks.postPresentCallback(0);
    EXPECT_EQ(XRCallbacks::Get().beforeFrameStarted.GetCount(), 0u);
    EXPECT_EQ(XRCallbacks::Get().update.GetCount(), 1u) << "the registry's update only";
    EXPECT_TRUE(GetXRInputDevices().DeviceIds().empty());

    // Static, so the lambda can set it without a capture.
    static bool s_Paused = false;
    XRCallbacks::Get().pauseChange.Register([](bool paused) { s_Paused = paused; });
    GlobalCallbacks::Get().pauseStateChanged.Invoke(true);
    EXPECT_TRUE(s_Paused);
    XRCallbacks::Destroy();
    // Destroying the hub must also take its hooks out of the player loop, or the loop would call
    // into a hub that is gone.
    EXPECT_EQ(callbacks.frameStartedCallback, nullptr);
}

// The main device, recording its thread-ownership calls too.
class OwnershipRecordingDevice : public RecordingGfxDevice
{
  public:
    void AcquireThreadOwnership() override { Record("AcquireThreadOwnership", std::tie()); }
    void ReleaseThreadOwnership() override { Record("ReleaseThreadOwnership", std::tie()); }
};

GfxDevice* CreateOwnershipRecordingDevice(GfxDeviceRenderer renderer)
{
    auto* device = VORUN_NEW(OwnershipRecordingDevice, kMemGfxDevice)();
    device->SetRendererKind(renderer);
    return device;
}

GfxDevice* CreateOwnershipRecordingClient(GfxDeviceRenderer renderer, int32_t, bool)
{
    return CreateOwnershipRecordingDevice(renderer);
}

// The list before the frame start runs holding the device's thread ownership only with a render
// thread, and not at all while it is empty.
TEST_F(XRInputTest, TheListBeforeTheFrameStartHoldsTheDeviceOnlyWithARenderThread)
{
    static size_t s_OwnershipsInside = 0;
    static int s_Runs = 0;
    for (const char* option : {"force-gfx-mt", "force-gfx-direct"})
    {
        SCOPED_TRACE(option);
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateOwnershipRecordingDevice);
        // The client device is a recording one as well, so the cast of GetGfxDevice below holds in
        // both threading modes.
        SetClientGfxDeviceCreator(&CreateOwnershipRecordingClient);
        // Clears the options first so that only this pass's option decides the threading mode.
        GetBootConfigData().Clear();
        GetBootConfigData().Set(option, "");
        ASSERT_NE(CreateGfxDevice(4), nullptr);
        const bool threaded = GetGfxThreadingMode() == kGfxThreadingModeThreaded;
        EXPECT_EQ(threaded, option == std::string("force-gfx-mt"));
        auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());

        XRCallbacks::FrameStarted();
        EXPECT_EQ(device.CountCalls("AcquireThreadOwnership"), 0u) << "an empty list takes nothing";
        s_Runs = 0;
        XRCallbacks::Get().beforeFrameStarted.Register(
            [](int32_t)
            {
                ++s_Runs;
                // Counted from inside the callback: 1 here means ownership was taken before the
                // list ran, and the release count checked afterwards shows it was given back.
                s_OwnershipsInside =
                    static_cast<RecordingGfxDevice&>(GetGfxDevice()).CountCalls("AcquireThreadOwnership");
            });
        XRCallbacks::FrameStarted();
        EXPECT_EQ(s_Runs, 1);
        EXPECT_EQ(s_OwnershipsInside, threaded ? 1u : 0u);
        EXPECT_EQ(device.CountCalls("ReleaseThreadOwnership"), threaded ? 1u : 0u);

        // Drops the callback registered in this pass, so the next pass starts with the empty list
        // its first check needs.
        XRCallbacks::Destroy();
        DestroyGfxDevice();
        SetRealGfxDeviceCreator(kGfxRendererMetal, nullptr);
        SetClientGfxDeviceCreator(nullptr);
        GetBootConfigData().Clear();
    }
}

TEST_F(XRInputTest, ConnectionsPostedFromAnotherThreadArriveOnTheMainThread)
{
    TestProvider provider;
    provider.features = {{"trigger", 0, 0}, {"position", 4, 3}, {"pointer", 6, 4}, {"hand", 5, 5}};
    XRInputSubsystem subsystem(provider, 2);
    XRInputDevices& devices = GetXRInputDevices();
    // Slot 2 matches the index given to the subsystem; FindDevice picks the subsystem by the index
    // held in the id, so the two must agree.
    devices.SetSubsystem(2, &subsystem);
    Listener listener;
    devices.AddListener(&listener);
    std::thread poster(
        [&]
        {
            // Four events, one visible result: the second connection of 7 is a duplicate, 9 was
            // never connected, and kind 5 is neither connect nor disconnect.
            subsystem.PostConnectionEvent(7, 0);
            subsystem.PostConnectionEvent(7, 0);
            subsystem.PostConnectionEvent(9, 1);
            subsystem.PostConnectionEvent(8, 5);
        });
    // Once joined, the four events are surely queued, so the empty listener shows that posting
    // alone delivers nothing.
    poster.join();
    EXPECT_TRUE(listener.events.empty()) << "nothing before the main thread drains the queue";
    XRCallbacks::XRUpdate();
    EXPECT_EQ(listener.events, std::vector<std::string>{"connected device 7"}) << "one device for a number";
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
    const uint64_t id = (2ull << 32) | 7;
    EXPECT_EQ(std::vector<uint64_t>(devices.DeviceIds().begin(), devices.DeviceIds().end()), std::vector<uint64_t>{id});
    ASSERT_NE(devices.FindDevice(id), nullptr);
    EXPECT_TRUE(GetMemoryManager().GetAllocatorForLabel(MemLabelId(kMemVR))->Owns(devices.FindDevice(id)))
        << "the device is one block under the VR label";
    // Feature 0 starts at offset 0, so its pressed value is the first byte. One XRUpdate both
    // connected the device and fetched its state.
    EXPECT_EQ(devices.FindDevice(id)->state.m_Buffer[0], 1) << "the state was updated";
    // Index 5 lies past the three subsystem entries, so the lookup gives null although device
    // number 7 exists under index 2.
    EXPECT_EQ(devices.FindDevice((5ull << 32) | 7), nullptr);

    // The tracking table: role 1 with usages 4 and 6 fills slot 2 from the later row (usage 6).
    {
        // Built after the connection, so its slots come from the constructor's pass over the
        // connected devices. The inner scope removes it from the listeners before the cleanup
        // below.
        XRInputTracking tracking;
        // Usage 4 at feature 1 fills the slot first, then usage 6 at feature 2 replaces it; 3 is
        // the index of the feature with usage 5.
        EXPECT_EQ(tracking.GetSlot(2), (XRInputTracking::Slot{id, 2, 3}));
        // Slot 0 needs usage 2, which none of the features has.
        EXPECT_EQ(tracking.GetSlot(0), XRInputTracking::Slot());
        subsystem.PostConnectionEvent(7, 1);
        // UpdateAll is on the frame-started list too, so this call drains the disconnection
        // without an XRUpdate.
        XRCallbacks::FrameStarted();
        EXPECT_EQ(tracking.GetSlot(2), XRInputTracking::Slot());
    }
    EXPECT_EQ(listener.events, (std::vector<std::string>{"connected device 7", "disconnected device 7"}));
    EXPECT_TRUE(devices.DeviceIds().empty());
    // The registry lives until TearDown, longer than these locals, so its pointers to them are
    // cleared here.
    devices.SetSubsystem(2, nullptr);
    devices.RemoveListener(&listener);
}

TEST(XRDefaultProviders, DoNothing)
{
    DefaultXRInputProvider input;
    XRInputDeviceDefinition definition;
    input.FillDeviceDefinition(0, definition);
    EXPECT_TRUE(definition.m_Features.empty());
    // With no features the state has nothing to store, and the provider's update still reports 0.
    XRInputDeviceState state(definition);
    EXPECT_EQ(input.UpdateDeviceState(0, state), 0);
    DefaultXRCameraProvider camera;
    EXPECT_EQ(camera.GetFrame(), 0);
    EXPECT_EQ(camera.AcquireCameraImage(), 0);
    DefaultXRExampleProvider example;
    EXPECT_STREQ(example.GetName(), "");
}
} // namespace
