// The connect module's managed classes as the native side calls them: the events run their
// handlers in order, and a remote configuration settings object is released once.
#include "Managed/EngineApi/vorunconnect/VorunConnectAnalyticsSessionInfo.h"
#include "Managed/EngineApi/vorunconnect/VorunConnectRemoteSettings.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::VorunConnectTests
{
std::vector<std::string> g_Heard;

struct Listener : System::Object
{
    int32_t id;
    void OnSession(VorunEngine::Analytics::AnalyticsSessionState state, int64_t sessionId, int64_t elapsed,
                   bool changed)
    {
        g_Heard.push_back(std::to_string(id) + " session " + std::to_string(static_cast<int32_t>(state)) + " " +
                          std::to_string(sessionId) + " " + std::to_string(elapsed) + (changed ? " changed" : ""));
    }
    void OnNothing() { g_Heard.push_back(std::to_string(id) + " called"); }
    void OnCompleted(bool fetched, bool changed, int32_t code)
    {
        g_Heard.push_back(std::to_string(id) + " completed " + std::to_string(fetched) + std::to_string(changed) + " " +
                          std::to_string(code));
    }
    void OnFlag(bool flag) { g_Heard.push_back(std::to_string(id) + " flag " + std::to_string(flag)); }
};

TORVIC_CLASS("VorunConnectTests.dll", Listener, System::Object, "VorunConnectTests", "Listener", kTorvicTypePublic)
{
    Field("id", &Listener::id);
    Method<&Listener::OnSession>("OnSession");
    Method<&Listener::OnNothing>("OnNothing");
    Method<&Listener::OnCompleted>("OnCompleted");
    Method<&Listener::OnFlag>("OnFlag");
}
} // namespace Managed::VorunConnectTests

namespace
{
using namespace Managed;
using namespace Managed::VorunEngine;
using Managed::VorunConnectTests::g_Heard;
using Managed::VorunConnectTests::Listener;

template <auto Method, class Handler> Handler* Bound(TorvicClass* delegateClass, int32_t id)
{
    auto* listener = reinterpret_cast<Listener*>(torvic_object_new(TorvicClassOf<Listener>()));
    listener->id = id;
    auto* callback = reinterpret_cast<System::Delegate*>(torvic_object_new(delegateClass));
    callback->m_target = listener;
    callback->method = TorvicMethodOf<Method>();
    return static_cast<Handler*>(callback);
}

TorvicClass* Inflated(TorvicClass* definition, std::vector<TorvicClass*> arguments)
{
    return torvic_class_inflate(definition, arguments.data(), static_cast<int32_t>(arguments.size()));
}

std::vector<void*> g_Destroyed;
void RecordDestroy(void* ptr) { g_Destroyed.push_back(ptr); }

class VorunConnectManagedTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.RemoteConfigSettings::Internal_Destroy",
                                 reinterpret_cast<const void*>(&RecordDestroy));
        g_Heard.clear();
        g_Destroyed.clear();
    }
    void TearDown() override
    {
        Analytics::AnalyticsSessionInfo::s_SessionStateChangedEvent = nullptr;
        RemoteSettings::s_UpdatedEvent = nullptr;
        RemoteSettings::s_BeforeFetchEvent = nullptr;
        RemoteSettings::s_CompletedEvent = nullptr;
    }
};
} // namespace

TEST_F(VorunConnectManagedTest, EventsRunTheirHandlersInOrderAndNothingWithoutHandlers)
{
    using Analytics::AnalyticsSessionInfo;
    using Analytics::AnalyticsSessionState;
    // Nothing is subscribed: each call does nothing.
    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kSessionStarted, 1, 2, true);
    RemoteSettings::RemoteSettingsUpdated(true);
    RemoteSettings::RemoteSettingsBeforeFetchFromServer();
    RemoteSettings::RemoteSettingsUpdateCompleted(true, true, 200);
    EXPECT_TRUE(g_Heard.empty());

    using Analytics::SessionStateChangedHandler;
    TorvicClass* sessionClass = TorvicClassOf<SessionStateChangedHandler>();
    AnalyticsSessionInfo::add_SessionStateChangedEvent(
        Bound<&Listener::OnSession, SessionStateChangedHandler>(sessionClass, 1));
    SessionStateChangedHandler* second = Bound<&Listener::OnSession, SessionStateChangedHandler>(sessionClass, 2);
    AnalyticsSessionInfo::add_SessionStateChangedEvent(second);
    RemoteSettings::add_UpdatedEvent(
        Bound<&Listener::OnNothing, RemoteSettingsUpdatedHandler>(TorvicClassOf<RemoteSettingsUpdatedHandler>(), 3));
    RemoteSettings::add_BeforeFetchEvent(
        Bound<&Listener::OnNothing, System::Action>(TorvicClassOf<System::Action>(), 4));
    RemoteSettings::add_CompletedEvent(Bound<&Listener::OnCompleted, RemoteSettingsCompletedHandler>(
        TorvicClassOf<RemoteSettingsCompletedHandler>(), 5));

    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kSessionResumed, 77, 1500, false);
    RemoteSettings::RemoteSettingsBeforeFetchFromServer();
    RemoteSettings::RemoteSettingsUpdated(true);
    RemoteSettings::RemoteSettingsUpdateCompleted(true, false, 304);
    AnalyticsSessionInfo::remove_SessionStateChangedEvent(second);
    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kSessionStopped, 77, 1500, true);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"1 session 3 77 1500", "2 session 3 77 1500", "4 called", "3 called",
                                                 "5 completed 10 304", "1 session 0 77 1500 changed"}));
}

TEST_F(VorunConnectManagedTest, ASettingsObjectIsReleasedOnceAndANullOneRaises)
{
    int native = 0;
    auto* settings = reinterpret_cast<RemoteConfigSettings*>(torvic_object_new(TorvicClassOf<RemoteConfigSettings>()));
    settings->m_Ptr = &native;
    TorvicClass* flagAction = Inflated(TorvicClassOf<System::Action_1>(), {TorvicClassOf<bool>()});
    settings->add_ConfigUpdatedEvent(Bound<&Listener::OnFlag, System::Action_1>(flagAction, 6));
    RemoteConfigSettings::RemoteConfigSettingsUpdated(settings, true);
    EXPECT_EQ(g_Heard, std::vector<std::string>{"6 flag 1"});

    settings->Dispose();
    settings->Dispose();
    settings->Finalize();
    EXPECT_EQ(g_Destroyed, std::vector<void*>{&native});
    EXPECT_EQ(settings->m_Ptr, nullptr);
    EXPECT_EQ(CorlibRaisedClassName([] { RemoteConfigSettings::RemoteConfigSettingsUpdated(nullptr, false); }),
              "NullReferenceException");
}
