/*
 * Tests the notification finalisers and the delivery of culling-group events without an engine.
 * Stub functions registered as internal calls write the handles they receive to a global log, and
 * a managed listener class writes the events it hears to a static one. The tests then compare
 * these logs with the expected text, so both content and order are checked. The fixture registers
 * the stubs once for the suite and empties both logs before each test.
 */
#include "Managed/EngineApi/core/CoreModuleCullingGroup.h"
#include "Managed/EngineApi/core/CoreModuleNotifications.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::NotificationTests
{
// Notes the events of a culling group's callback.
struct Listener : System::Object
{
    // Static, so a test can read the log without keeping the listener that the callback targets.
    static inline std::vector<std::string> s_Heard;
    // Must be set before a callback on OnStateChangedOnce runs, because that method writes through
    // it.
    static inline VorunEngine::CullingGroup* s_Clearing = nullptr;
    void OnStateChanged(VorunEngine::CullingGroupEvent event)
    {
        // The event {4, 0x00, 0x81} becomes "4:0>129": the index, then the previous and the new
        // state in decimal.
        s_Heard.push_back(std::to_string(event.m_Index) + ":" + std::to_string(event.m_PrevState) + ">" +
                          std::to_string(event.m_ThisState));
    }
    // Hears one event and takes the group's callback away.
    void OnStateChangedOnce(VorunEngine::CullingGroupEvent event)
    {
        // Logged before the callback is removed, so the log proves that the first event was
        // delivered.
        OnStateChanged(event);
        s_Clearing->stateChanged = nullptr;
    }
};

// The callbacks need a runtime method for the listener, which this registration provides through
// TorvicMethodOf.
TORVIC_CLASS("NotificationTests.dll", Listener, System::Object, "NotificationTests", "Listener", kTorvicTypePublic)
{
    Method<&Listener::OnStateChanged>("OnStateChanged");
    Method<&Listener::OnStateChangedOnce>("OnStateChangedOnce");
}
} // namespace Managed::NotificationTests

namespace CoreModuleNotificationsTests
{
using namespace Managed::VorunEngine;
using Managed::NotificationTests::Listener;

std::vector<std::string> g_Destroyed;
void DestroyLocalNative(void* handle)
{
    // The prefix tells the two stubs apart in the shared log; handle 0x10 is written as "local
    // 16".
    g_Destroyed.push_back("local " + std::to_string(reinterpret_cast<uintptr_t>(handle)));
}
void DestroyRemoteNative(void* handle)
{
    g_Destroyed.push_back("remote " + std::to_string(reinterpret_cast<uintptr_t>(handle)));
}

class NativeWrapperTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The runtime has to exist before internal calls are registered and classes are looked up.
        EnsureTestScriptingRuntime();
        // Registered by name alone, while DestroyLocal asks for the name with its parameter list;
        // the test relies on the lookup matching the two.
        torvic_add_internal_call("VorunEngine.iOS.NotificationHelper::DestroyLocal",
                                 reinterpret_cast<const void*>(&DestroyLocalNative));
        torvic_add_internal_call("VorunEngine.iOS.NotificationHelper::DestroyRemote",
                                 reinterpret_cast<const void*>(&DestroyRemoteNative));
    }
    void SetUp() override
    {
        // Both logs are static and would otherwise carry entries from one test into the next.
        g_Destroyed.clear();
        Listener::s_Heard.clear();
    }
};

TEST_F(NativeWrapperTest, NotificationFinalisersPassTheirHandlesOnAndTheReferenceDateIs2001)
{
    auto* local = reinterpret_cast<iOS::LocalNotification*>(torvic_object_new(TorvicClassOf<iOS::LocalNotification>()));
    auto* remote =
        reinterpret_cast<iOS::RemoteNotification*>(torvic_object_new(TorvicClassOf<iOS::RemoteNotification>()));
    // Made-up addresses will do, because the stubs print the handle and never read through it.
    local->notificationHandle = reinterpret_cast<void*>(0x10);
    remote->notificationHandle = reinterpret_cast<void*>(0x20);
    // Finalize is called directly, which makes the moment and the order of the two releases
    // certain.
    local->Finalize();
    remote->Finalize();
    EXPECT_EQ(g_Destroyed, (std::vector<std::string>{"local 16", "remote 32"}));

    // Runs the static constructor, without which the ticks could still be 0.
    torvic_class_init(TorvicClassOf<iOS::LocalNotification>());
    // 2001-01-01T00:00:00Z in 100-nanosecond ticks since 0001-01-01.
    EXPECT_EQ(iOS::LocalNotification::s_ReferenceDateTicks, 631139040000000000LL);
}

TEST_F(NativeWrapperTest, CullingGroupEventsReachTheCallbackOncePerEventInOrder)
{
    auto* group = reinterpret_cast<CullingGroup*>(torvic_object_new(TorvicClassOf<CullingGroup>()));
    CullingGroupEvent events[3] = {{4, 0x00, 0x81}, {9, 0x81, 0x80}, {1, 0x00, 0x82}};
    CullingGroup::SendEvents(group, events, 3) /* no callback: nothing */;
    auto* callback = reinterpret_cast<CullingGroupStateChangedHandler*>(
        torvic_object_new(TorvicClassOf<CullingGroupStateChangedHandler>()));
    callback->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Listener>()));
    callback->method = TorvicMethodOf<&Listener::OnStateChanged>();
    group->stateChanged = callback;
    // A count of zero must not reach the callback even though one is set; an extra entry would
    // break the comparison below.
    CullingGroup::SendEvents(group, events, 0);
    CullingGroup::SendEvents(group, events, 3);
    EXPECT_EQ(Listener::s_Heard, (std::vector<std::string>{"4:0>129", "9:129>128", "1:0>130"}));
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { CullingGroup::SendEvents(nullptr, events, 3); }),
              "NullReferenceException");
}

// Pins down that the callback is read afresh for each event: the first of two events clears it, so
// the second finds null and raises.
TEST_F(NativeWrapperTest, ACallbackClearedByAnEarlierEventRaisesAtTheNextEvent)
{
    auto* group = reinterpret_cast<CullingGroup*>(torvic_object_new(TorvicClassOf<CullingGroup>()));
    CullingGroupEvent events[2] = {{4, 0x00, 0x81}, {9, 0x81, 0x80}};
    auto* callback = reinterpret_cast<CullingGroupStateChangedHandler*>(
        torvic_object_new(TorvicClassOf<CullingGroupStateChangedHandler>()));
    callback->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Listener>()));
    callback->method = TorvicMethodOf<&Listener::OnStateChangedOnce>();
    group->stateChanged = callback;
    Listener::s_Heard.clear();
    Listener::s_Clearing = group;
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { CullingGroup::SendEvents(group, events, 2); }),
              "NullReferenceException");
    // Only the first event was heard; the second raised before reaching the listener.
    EXPECT_EQ(Listener::s_Heard, std::vector<std::string>{"4:0>129"});
}

TEST_F(NativeWrapperTest, TheCullingGroupsFieldsAndCallbackTypeCarryTheirManagedNames)
{
    TorvicClass* klass = TorvicClassOf<CullingGroup>();
    EXPECT_NE(torvic_class_get_field_from_name(klass, "nativeGroup"), nullptr);
    EXPECT_NE(torvic_class_get_field_from_name(klass, "stateChanged"), nullptr);
    // The managed name lacks the group's prefix that the native struct carries.
    EXPECT_STREQ(TorvicClassOf<CullingGroupStateChangedHandler>()->name, "StateChangedHandler");
}
} // namespace CoreModuleNotificationsTests
