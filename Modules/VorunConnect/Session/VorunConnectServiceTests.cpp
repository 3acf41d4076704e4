/*
 * Drives the session service with a scripted clock and checks its state, its stored preferences
 * and what its listeners are told. Native notifications land in g_NativeCalls and managed ones in
 * SessionCalls::s_Calls, through a test method placed in the scripting class table. The fixture
 * clears preferences, legacy files and both records before it creates the service, so each test
 * begins stopped with nothing stored. Table tests call TearDown and SetUp themselves to give each
 * row the same fresh beginning.
 */
#include "Modules/VorunConnect/Session/VorunConnectService.h"

#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Files/WellKnownFolders.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Managed::ModuleInvokerTests
{
// Records what the service tells the managed AnalyticsSessionInfo.
struct SessionCalls : System::Object
{
    struct Call
    {
        int32_t state;
        int64_t sessionId;
        int64_t elapsed;
        bool changed;
    };
    // Static because the recorded method is static and has no object to write to; SetUp empties
    // it.
    static inline std::vector<Call> s_Calls;
    static void StateChanged(int32_t state, int64_t sessionId, int64_t elapsed, bool changed)
    {
        s_Calls.push_back({state, sessionId, elapsed, changed});
    }
};

// The class and method names given here must match the ones SetUp passes to
// ModuleInvokerTestMethod.
TORVIC_CLASS(kModuleInvokerTestAssembly, SessionCalls, System::Object, "Tests", "SessionCalls", kTorvicTypePublic)
{
    Method<&SessionCalls::StateChanged>("StateChanged");
}
} // namespace Managed::ModuleInvokerTests

namespace
{
using Managed::ModuleInvokerTests::SessionCalls;

// The preferences and the documents folder live in a home of this run.
class SessionEnvironment : public testing::Environment
{
  public:
    void SetUp() override { ASSERT_TRUE(SetPlatformHomeFolder(m_Home.Path().c_str())); }

  private:
    // A member, so the folder lasts as long as the environment, which outlives the tests.
    ScopedTemporaryDirectory m_Home;
};
// Registered during static initialisation, so the home folder is set before the first test runs.
// GoogleTest owns the environment and deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new SessionEnvironment);

// Time stands still unless a test adds to it, which makes the expected durations exact.
int64_t g_Now = 0;
int64_t ScriptedWallClock() { return g_Now; }

// Has no flag for a new session, because the native callback does not carry one;
// SessionCalls::Call does.
struct NativeCall
{
    int32_t state;
    uint64_t sessionId;
    int64_t elapsed;
};
std::vector<NativeCall> g_NativeCalls;
void RecordNativeCall(int32_t state, uint64_t sessionId, int64_t elapsed)
{
    g_NativeCalls.push_back({state, sessionId, elapsed});
}

// SetUp deletes these entries. A key the service stores but this list lacks would carry its value
// from one test into the next.
constexpr const char* kSessionKeys[] = {"vorun.player_sessionid", "vorun.player_session_elapsed_time",
                                        "vorun.player_session_background_time", "vorun.cloud_userid"};

class VorunConnectServiceTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // Held for the length of the test: the service calls the managed method on each accepted
        // state change, so the slot must be filled before the first one.
        m_Slots.emplace(GetVorunConnectScriptingClasses());
        (*m_Slots)->AnalyticsSessionInfo_CallSessionStateChanged =
            ModuleInvokerTestMethod("SessionCalls", "StateChanged");
        for (const char* key : kSessionKeys)
            PlayerPrefs::DeleteKey(key);
        std::filesystem::remove_all(std::string(GetPersistentDataPath().c_str()) + "/Vorun");
        // Must not be 0, since the service takes a resume time of 0 as no reading and would count
        // no elapsed time.
        g_Now = 1'700'000'000'000;
        VorunConnectService::SetWallClock(&ScriptedWallClock);
        GlobalCallbacks::Get().sessionStateChanged.Register(&RecordNativeCall);
        g_NativeCalls.clear();
        SessionCalls::s_Calls.clear();
        VorunConnectService::Create();
    }
    void TearDown() override
    {
        // The service goes first, while the scripted clock and the class table slot it uses are
        // still in place. A test that has already destroyed it is fine, as Destroy then returns at
        // once.
        VorunConnectService::Destroy();
        GlobalCallbacks::Get().sessionStateChanged.Unregister(&RecordNativeCall);
        VorunConnectService::SetWallClock(nullptr);
        m_Slots.reset();
    }

    // Valid between Create and Destroy; Get returns null outside that span.
    static VorunConnectService& Service() { return *VorunConnectService::Get(); }
    // A restart of the process: the preferences stay.
    static void Restart()
    {
        // No stop is sent first, so the stored session is not cleared. The new instance begins
        // with zeroed members and knows just what the preferences hold.
        VorunConnectService::Destroy();
        VorunConnectService::Create();
    }
    // The default tells a missing entry from a stored 0, which a quit leaves behind.
    static std::string Preference(const char* key) { return PlayerPrefs::GetString(key, "absent").c_str(); }

    std::optional<ScopedClassTableSlots<VorunConnectScriptingClasses>> m_Slots;
};
} // namespace

// Runs scripts of timed steps and checks whether the id at the end is still the first one, and how
// much time was counted.
TEST_F(VorunConnectServiceTest, TheSessionOutlivesShortPausesAndRestartsButNotLongOnes)
{
    enum Step
    {
        kStart,
        kPause,
        kResume,
        kQuit,
        kRestart,
    };
    // The clock moves first and the step follows, so the time belongs to the stretch before the
    // step.
    struct Action
    {
        int64_t advanceMs;
        Step step;
    };
    // elapsedAfter is the total after the last step, in milliseconds, without background time.
    struct Case
    {
        const char* name;
        std::vector<Action> actions;
        bool sameSession;
        int64_t elapsedAfter;
    };
    constexpr int64_t kTimeout = VorunConnectService::kSessionTimeoutMs;
    // The first row counts 1000 ms, spends 600000 in the background, which is under the limit, and
    // counts 500 more, giving 1500. The next two rows sit on either side of the limit: 1800000
    // keeps the session and 1800001 replaces it. After a restart, the stored 2000 ms and pause
    // time carry the session on. A quit stores an id of 0, and a restart without a pause finds an
    // elapsed time of 0, so both lead to a new session.
    const Case cases[] = {
        {"pause and resume within the timeout",
         {{0, kStart}, {1000, kPause}, {600000, kResume}, {500, kPause}},
         true,
         1500},
        {"resume exactly at the timeout", {{0, kStart}, {1000, kPause}, {kTimeout, kResume}, {0, kPause}}, true, 1000},
        {"resume a millisecond after the timeout", {{0, kStart}, {1000, kPause}, {kTimeout + 1, kResume}}, false, 0},
        {"restart after a short pause", {{0, kStart}, {2000, kPause}, {0, kRestart}, {5000, kStart}}, true, 2000},
        {"restart after a quit", {{0, kStart}, {2000, kPause}, {0, kQuit}, {0, kRestart}, {5000, kStart}}, false, 0},
        {"restart without a pause", {{0, kStart}, {2000, kRestart}, {0, kStart}}, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row needs empty preferences and the original clock; the framework's own TearDown
        // then closes the last row.
        TearDown();
        SetUp();
        uint64_t firstId = 0;
        bool lastChanged = false;
        for (const Action& action : c.actions)
        {
            g_Now += action.advanceMs;
            switch (action.step)
            {
            case kStart: Service().ChangeSessionState(kSessionStarted); break;
            case kPause: Service().ChangeSessionState(kSessionPaused); break;
            case kResume: Service().ChangeSessionState(kSessionResumed); break;
            case kQuit: Service().ChangeSessionState(kSessionStopped); break;
            case kRestart: Restart(); break;
            }
            // Taken after the opening start and then held, since that id is not 0.
            if (firstId == 0)
                firstId = Service().GetSessionId();
            // A restart notifies nobody, so the last record would still belong to an earlier step.
            if (action.step != kRestart)
                lastChanged = SessionCalls::s_Calls.back().changed;
        }
        EXPECT_NE(Service().GetSessionId(), 0u);
        // The top bit is clear, so the id is the same number as the signed value the managed side
        // gets.
        EXPECT_LT(Service().GetSessionId(), uint64_t{1} << 63);
        EXPECT_EQ(Service().GetSessionId() == firstId, c.sameSession);
        // The flag describes the last step alone. Rows that expect a new session therefore end
        // with the step that makes it; a pause after that step would report false.
        EXPECT_EQ(lastChanged, !c.sameSession);
        EXPECT_EQ(Service().GetSessionElapsedTime(), c.elapsedAfter);
        EXPECT_EQ(Preference("vorun.player_sessionid"), std::to_string(Service().GetSessionId()));
    }
}

// Follows one session through start, pause, resume and stop, and compares both records entry by
// entry.
TEST_F(VorunConnectServiceTest, ListenersHearEveryChangeAndTheRunningStretchCounts)
{
    Service().ChangeSessionState(kSessionStarted);
    const uint64_t id = Service().GetSessionId();
    g_Now += 700;
    EXPECT_EQ(Service().GetSessionElapsedTime(), 700);
    Service().ChangeSessionState(kSessionPaused);
    g_Now += 100;
    // The 100 ms after the pause are not counted.
    EXPECT_EQ(Service().GetSessionElapsedTime(), 700);
    EXPECT_EQ(Preference("vorun.player_session_elapsed_time"), "700");
    // The pause happened 100 ms before the present scripted time.
    EXPECT_EQ(Preference("vorun.player_session_background_time"), std::to_string(g_Now - 100));
    // The gap of 100 ms is far below the limit, so the session and its 700 ms go on.
    Service().ChangeSessionState(kSessionResumed);
    Service().ChangeSessionState(kSessionStopped);

    ASSERT_EQ(g_NativeCalls.size(), 4u);
    const int32_t states[] = {kSessionStarted, kSessionPaused, kSessionResumed, kSessionStopped};
    // The clock does not move between the resume and the stop, so the total stays at 700.
    const int64_t elapsed[] = {0, 700, 700, 700};
    ASSERT_EQ(SessionCalls::s_Calls.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(g_NativeCalls[i].state, states[i]);
        // The stop, too, reports the old id: it clears the stored entry and not the member.
        EXPECT_EQ(g_NativeCalls[i].sessionId, id);
        EXPECT_EQ(g_NativeCalls[i].elapsed, elapsed[i]);
        EXPECT_EQ(SessionCalls::s_Calls[i].state, states[i]);
        EXPECT_EQ(SessionCalls::s_Calls[i].sessionId, static_cast<int64_t>(id));
        EXPECT_EQ(SessionCalls::s_Calls[i].elapsed, elapsed[i]);
        // With nothing stored, the start has to make a session; the later steps keep it.
        EXPECT_EQ(SessionCalls::s_Calls[i].changed, i == 0);
    }
    // A quit clears the stored session; the values in memory stay.
    for (const char* key :
         {"vorun.player_sessionid", "vorun.player_session_elapsed_time", "vorun.player_session_background_time"})
        EXPECT_EQ(Preference(key), "0") << key;
    EXPECT_EQ(Service().GetSessionId(), id);
}

TEST_F(VorunConnectServiceTest, OnlyAStartLeavesTheStoppedStateAndRepeatsAreIgnored)
{
    Service().ChangeSessionState(kSessionResumed);
    Service().ChangeSessionState(kSessionPaused);
    Service().ChangeSessionState(kSessionStopped);
    EXPECT_EQ(Service().GetSessionState(), kSessionStopped);
    EXPECT_TRUE(g_NativeCalls.empty());
    // An accepted stop would have written 0, so a missing entry shows that the ignored calls wrote
    // nothing.
    EXPECT_EQ(Preference("vorun.player_sessionid"), "absent");
    Service().ChangeSessionState(kSessionStarted);
    Service().ChangeSessionState(kSessionStarted);
    Service().ChangeSessionState(kSessionPaused);
    Service().ChangeSessionState(kSessionPaused);
    // One start and one pause got through; the repeat of each was dropped.
    EXPECT_EQ(g_NativeCalls.size(), 2u);
}

// The rows form a sequence: each notification acts on the state the previous row left, so their
// order matters. The unpause, for one, needs the pause before it.
TEST_F(VorunConnectServiceTest, TheEngineNotificationsDriveTheStates)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Needed to invoke the callback; the service's handler ignores it.
    PostLoadQueue objects(kMemTempAlloc);
    struct Case
    {
        const char* name;
        std::function<void()> notify;
        int32_t state;
    };
    const Case cases[] = {
        {"a load of another kind", [&] { callbacks.sceneObjectsLoaded.Invoke(1, objects, 1); }, kSessionStopped},
        {"a load of kind 2", [&] { callbacks.sceneObjectsLoaded.Invoke(1, objects, 2); }, kSessionStarted},
        {"pause", [&] { callbacks.pauseStateChanged.Invoke(true); }, kSessionPaused},
        {"unpause", [&] { callbacks.pauseStateChanged.Invoke(false); }, kSessionResumed},
        {"quit", [&] { callbacks.beforePlayerCleanup.Invoke(); }, kSessionStopped},
        {"a load of kind 4", [&] { callbacks.sceneObjectsLoaded.Invoke(1, objects, 4); }, kSessionStarted},
        {"the scripting caches freed", [&] { callbacks.beforeDomainUnload.Invoke(); }, kSessionStopped},
    };
    for (const Case& c : cases)
    {
        c.notify();
        EXPECT_EQ(Service().GetSessionState(), c.state) << c.name;
    }
    // Destroyed, the service no longer listens.
    VorunConnectService::Destroy();
    // With no instance, the notification has nothing to act on, and the service made next begins
    // stopped.
    callbacks.pauseStateChanged.Invoke(true);
    VorunConnectService::Create();
    EXPECT_EQ(Service().GetSessionState(), kSessionStopped);
}

// Saved before a reset of the preferences and written back after it: the cloud user id when it
// is set, each number when it is not 0.
TEST_F(VorunConnectServiceTest, TheIdsAndSessionEntriesOutlastAResetOfThePreferences)
{
    const char* const keys[] = {"vorun.cloud_userid", "vorun.player_sessionid", "vorun.player_session_elapsed_time",
                                "vorun.player_session_background_time"};
    PlayerPrefs::SetString(keys[0], "0123456789abcdef0123456789abcdef");
    PlayerPrefs::SetString(keys[1], "42");
    // Saved as 0, so the restore pass must leave this entry alone.
    PlayerPrefs::SetString(keys[2], "0");
    PlayerPrefs::SetString(keys[3], "7");
    FixedCallbackList<int32_t>& callbacks = PlayerPrefs::GetSaveAndRestoreCallbacks();
    // 0 asks for the copy to be taken and 1, further down, for it to be written back.
    callbacks.Invoke(0);
    for (const char* key : keys)
        PlayerPrefs::DeleteKey(key);
    // Written between the two passes; it survives because the saved number was 0.
    PlayerPrefs::SetString(keys[2], "5");
    callbacks.Invoke(1);
    EXPECT_EQ(Preference(keys[0]), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Preference(keys[1]), "42");
    EXPECT_EQ(Preference(keys[2]), "5");
    EXPECT_EQ(Preference(keys[3]), "7");

    // Destroyed, the service no longer listens.
    VorunConnectService::Destroy();
    // The saved 42 is still held after Destroy, so a handler left registered would bring the entry
    // back.
    PlayerPrefs::DeleteKey(keys[1]);
    callbacks.Invoke(1);
    EXPECT_EQ(Preference(keys[1]), "absent");
    VorunConnectService::Create();
    for (const char* key : keys)
        PlayerPrefs::DeleteKey(key);
}

// Checks where the id comes from, and that it ends up in the preferences whatever its source.
TEST_F(VorunConnectServiceTest, TheCloudUserIdComesFromThePreferencesTheLegacyFilesOrIsMade)
{
    const std::string documents = GetPersistentDataPath().c_str();
    // A null stored value or folder means that source is left out. A null expected value means the
    // service has to make an id.
    struct Case
    {
        const char* name;
        const char* stored;
        const char* legacyFolder;
        const char* legacyText;
        const char* expected;
    };
    // The project id belongs between the two slashes of the legacy folders, so these rows rely on
    // it being empty here. The cut member lacks its closing quotation mark and the last row has no
    // colon; both count as no id, so one is made.
    const Case cases[] = {
        {"stored", "0123456789abcdef0123456789abcdef", nullptr, nullptr, "0123456789abcdef0123456789abcdef"},
        {"the reserved zeros", "00000000000000000000000000000000", nullptr, nullptr, nullptr},
        {"nothing stored", nullptr, nullptr, nullptr, nullptr},
        {"legacy analytics values", nullptr, "/Vorun//Analytics", "{\"a\":1,\"userid\" : \"legacy-one\",\"x\":\"y\"}",
         "legacy-one"},
        {"legacy cloud values", nullptr, "/Vorun//Cloud/Analytics", "{\"userid\":\"legacy-two\"}", "legacy-two"},
        {"a cut legacy member", nullptr, "/Vorun//Analytics", "{\"userid\":\"cut", nullptr},
        {"a legacy member without a value", nullptr, "/Vorun//Analytics", "{\"userid\"", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        // Also removes the legacy folder, so a file written for one row cannot answer for the
        // next.
        SetUp();
        if (c.stored != nullptr)
            PlayerPrefs::SetString("vorun.cloud_userid", c.stored);
        if (c.legacyFolder != nullptr)
        {
            const std::string folder = documents + c.legacyFolder;
            std::filesystem::create_directories(folder);
            // The temporary stream closes at the end of the statement, so the text is in the file
            // before the service reads it.
            std::ofstream(folder + "/values") << c.legacyText;
        }
        // The first request has to come after the sources are prepared, because the service keeps
        // its answer.
        const std::string id = Service().GetCloudUserId().c_str();
        if (c.expected != nullptr)
            EXPECT_EQ(id, c.expected);
        else
        {
            EXPECT_EQ(id.size(), 32u);
            EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
            EXPECT_NE(id, "00000000000000000000000000000000");
        }
        // Holds for each source: a legacy or new id is written back, and the reserved zeros are
        // replaced.
        EXPECT_EQ(Preference("vorun.cloud_userid"), id);
        // Later requests keep it.
        EXPECT_EQ(std::string(Service().GetCloudUserId().c_str()), id);
    }
}
