/*
 * Checks the connect module's class table and its invokers. One test resolves the table against
 * the real assembly; the others put methods of a small recording class into the live table's
 * slots, call the invokers and read back what arrived. The recorded values are statics shared by
 * the tests, so a test either sets them first, compares against an earlier count, or checks them
 * right after the call that writes them.
 */
#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The module's library links its assembly, so every slot resolves and nothing is logged.
TEST(VorunConnectScriptingClassesTest, EverySlotResolvesInTheCompiledAssembly)
{
    // The helper works on tables of differing record types, so the getter is wrapped in a lambda
    // that returns an untyped pointer.
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetVorunConnectScriptingClassesDescriptor(),
        [] { return static_cast<void*>(GetVorunConnectScriptingClasses()); }, InitVorunConnectScriptingClasses);
}

} // namespace

namespace Managed::ModuleInvokerTests
{
// Plays the managed side of the calls. Its methods keep just the last values received, and
// s_Changed is written by StateChanged, UpdateCompleted and Updated alike, so it must be checked
// before the next of these calls.
struct ConnectCalls : System::Object
{
    static inline int32_t s_State = 0;
    static inline int64_t s_SessionId = 0;
    static inline int64_t s_Elapsed = 0;
    static inline bool s_Changed = false;
    static inline int32_t s_Response = 0;
    static inline int32_t s_Fetches = 0;

    static void StateChanged(int32_t state, int64_t sessionId, int64_t elapsed, bool changed)
    {
        s_State = state;
        s_SessionId = sessionId;
        s_Elapsed = elapsed;
        s_Changed = changed;
    }
    static void BeforeFetch() { ++s_Fetches; }
    static void UpdateCompleted(bool fromServer, bool changed, int32_t response)
    {
        // Only (true, false) stores true. If the invoker swapped its two booleans, the same call
        // would arrive as (false, true) and store false.
        s_Changed = fromServer && !changed;
        s_Response = response;
    }
    static void Updated(bool fromServer) { s_Changed = fromServer; }
    static void Throws() { TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "offline"); }
};

TORVIC_CLASS(kModuleInvokerTestAssembly, ConnectCalls, System::Object, "Tests", "ConnectCalls", kTorvicTypePublic)
{
    // The names given here are the ones the tests pass to ModuleInvokerTestMethod, so both must
    // change together.
    Method<&ConnectCalls::StateChanged>("StateChanged");
    Method<&ConnectCalls::BeforeFetch>("BeforeFetch");
    Method<&ConnectCalls::UpdateCompleted>("UpdateCompleted");
    Method<&ConnectCalls::Updated>("Updated");
    Method<&ConnectCalls::Throws>("Throws");
}
} // namespace Managed::ModuleInvokerTests

namespace
{
using Managed::ModuleInvokerTests::ConnectCalls;

TEST(VorunConnectScriptingClassesTest, InvokersPassTheirArgumentsInOrder)
{
    EnsureTestScriptingRuntime();
    // The guard wraps the same record the invokers read, which is why assigning a slot here
    // redirects the invoker.
    ScopedClassTableSlots<VorunConnectScriptingClasses> slots(GetVorunConnectScriptingClasses());
    slots->AnalyticsSessionInfo_CallSessionStateChanged = ModuleInvokerTestMethod("ConnectCalls", "StateChanged");
    slots->RemoteSettings_RemoteSettingsBeforeFetchFromServer = ModuleInvokerTestMethod("ConnectCalls", "BeforeFetch");
    slots->RemoteSettings_RemoteSettingsUpdateCompleted = ModuleInvokerTestMethod("ConnectCalls", "UpdateCompleted");
    slots->RemoteSettings_RemoteSettingsUpdated = ModuleInvokerTestMethod("ConnectCalls", "Updated");
    LogCapture log;

    // The values differ so that a mix-up shows: 0x123456789 does not fit in 32 bits and would lose
    // its top digit if narrowed, and -5 checks that the sign survives.
    InvokeAnalyticsSessionInfoCallSessionStateChanged(3, 0x123456789, -5, true);
    EXPECT_EQ(ConnectCalls::s_State, 3);
    EXPECT_EQ(ConnectCalls::s_SessionId, 0x123456789);
    EXPECT_EQ(ConnectCalls::s_Elapsed, -5);
    EXPECT_TRUE(ConnectCalls::s_Changed);
    // The counter is never set back to zero, so the test looks for a rise of one and not for a
    // fixed number.
    const int32_t fetchesBefore = ConnectCalls::s_Fetches;
    InvokeRemoteSettingsBeforeFetchFromServer();
    EXPECT_EQ(ConnectCalls::s_Fetches, fetchesBefore + 1);
    InvokeRemoteSettingsUpdateCompleted(true, false, 304);
    EXPECT_TRUE(ConnectCalls::s_Changed);
    EXPECT_EQ(ConnectCalls::s_Response, 304);
    // s_Changed is still true from the call before, so reading false proves that Updated ran.
    InvokeRemoteSettingsUpdated(false);
    EXPECT_FALSE(ConnectCalls::s_Changed);
    EXPECT_EQ(log.GetCount(), 0u);
}

// With the caller's slot the exception is handed back and not logged; without one it is logged.
TEST(VorunConnectScriptingClassesTest, AnExceptionGoesToTheCallersSlotOrToTheLog)
{
    EnsureTestScriptingRuntime();
    ScopedClassTableSlots<VorunConnectScriptingClasses> slots(GetVorunConnectScriptingClasses());
    slots->RemoteSettings_RemoteSettingsBeforeFetchFromServer = ModuleInvokerTestMethod("ConnectCalls", "Throws");
    LogCapture log;
    ScriptingObjectPtr exception = nullptr;
    // With the slot given, the exception object comes back here and the log count stays 0. The
    // second call passes no slot, so the same throw raises the count to 1.
    InvokeRemoteSettingsBeforeFetchFromServer(&exception);
    EXPECT_EQ(ManagedExceptionMessage(exception), "offline");
    EXPECT_EQ(log.GetCount(), 0u);
    InvokeRemoteSettingsBeforeFetchFromServer();
    EXPECT_EQ(log.GetCount(), 1u);
}
// A player whose scripts do not use the module has not loaded its assembly: the session and
// settings notifications call nothing and log nothing.
TEST(VorunConnectScriptingClassesTest, WithoutTheLoadedAssemblyNothingIsCalledOrLogged)
{
    EnsureTestScriptingRuntime();
    ScopedClassTableSlots<VorunConnectScriptingClasses> slots(GetVorunConnectScriptingClasses());
    slots->AnalyticsSessionInfo_CallSessionStateChanged = ModuleInvokerTestMethod("ConnectCalls", "StateChanged");
    slots->RemoteSettings_RemoteSettingsBeforeFetchFromServer = ModuleInvokerTestMethod("ConnectCalls", "BeforeFetch");
    ConnectCalls::s_State = 0;
    const int32_t fetchesBefore = ConnectCalls::s_Fetches;
    // Makes the lookup behind the invokers' assembly question answer null. It is installed after
    // the slots are filled, because the table getter may build the table on first access with that
    // same lookup.
    SetScriptingClassInAssemblyFinder([](const char*, const char*, const char*) -> ScriptingClassPtr
                                      { return nullptr; });
    LogCapture log;
    InvokeAnalyticsSessionInfoCallSessionStateChanged(2, 1, 1, false);
    InvokeRemoteSettingsBeforeFetchFromServer();
    InvokeRemoteSettingsUpdateCompleted(true, true, 200);
    InvokeRemoteSettingsUpdated(true);
    // Passing null ends the override. The final call then reaches StateChanged and stores 2, which
    // shows that the slot worked all along and that the assembly question alone held back the
    // earlier calls.
    SetScriptingClassInAssemblyFinder(nullptr);
    EXPECT_EQ(ConnectCalls::s_State, 0);
    EXPECT_EQ(ConnectCalls::s_Fetches, fetchesBefore);
    EXPECT_EQ(log.GetCount(), 0u);
    InvokeAnalyticsSessionInfoCallSessionStateChanged(2, 1, 1, false);
    EXPECT_EQ(ConnectCalls::s_State, 2);
}
} // namespace
