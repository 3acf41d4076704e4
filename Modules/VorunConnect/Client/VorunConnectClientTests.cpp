/*
 * Runs the real service, client and cloud manager against a scripted transport, a scripted clock
 * and a temporary home folder. A test scripts the answer for the configuration, changes the
 * session state and calls Pump until the work handed over is done. It then looks at the client's
 * state, the requests in the log, the files on disk and the calls that reached the managed side.
 * Launch and Quit stand for one process run, so calling them twice in a test gives a second run on
 * the same preferences and files.
 */
#include "Modules/VorunConnect/Client/VorunConnectClient.h"

#include "Managed/EngineApi/vorunconnect/VorunConnectRemoteSettings.h"
#include "Modules/CloudWebServices/AppLifecycleEvents.h"
#include "Modules/CloudWebServices/CloudTestTransport.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Modules/VorunConnect/Client/ConnectClientState.h"
#include "Modules/VorunConnect/RemoteConfig/ConfigHandler.h"
#include "Modules/VorunConnect/Session/VorunConnectService.h"
#include "Modules/VorunConnect/VorunConnectModule.h"
#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"
#include "Modules/VorunConnect/VorunConnectSettings.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Files/WellKnownFolders.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Misc/DeferredMainThreadCallbacks.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Runtime/Utilities/AnalyticsRecords.h"
#include "Runtime/Utilities/ApplicationInfo.h"
#include "Runtime/Utilities/SystemInfo.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace WebRequestTest;

namespace Managed::ModuleInvokerTests
{
// What the native side tells the managed session information and remote settings, in order.
// Without a job system the configuration's calls come from the container's scheduler while the
// session's come from the test's thread.
struct ConnectClientCalls : System::Object
{
    // Guards s_Calls, which is written from two threads; the fixture takes it too when it clears
    // the list.
    static inline std::mutex s_Lock;
    static inline std::vector<std::string> s_Calls;
    static void Record(std::string call)
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        s_Calls.push_back(std::move(call));
    }
    // Returns a copy made under the lock, so a test can search and edit it while calls may still
    // arrive.
    static std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        return s_Calls;
    }
    // The two 64-bit arguments are left out of the record, so the expected texts do not depend on
    // a session id or a time.
    static void StateChanged(int32_t state, int64_t, int64_t, bool changed)
    {
        Record("session " + std::to_string(state) + (changed ? " changed" : ""));
    }
    static void BeforeFetch() { Record("before fetch"); }
    static void UpdateCompleted(bool fetched, bool changed, int32_t code)
    {
        // The two flags are written as digits side by side: fetched and changed with code 200 give
        // "completed 11 200".
        Record("completed " + std::to_string(fetched) + std::to_string(changed) + " " + std::to_string(code));
    }
    static void Updated(bool fetched) { Record("updated " + std::to_string(fetched)); }
};

TORVIC_CLASS(kModuleInvokerTestAssembly, ConnectClientCalls, System::Object, "Tests", "ConnectClientCalls",
             kTorvicTypePublic)
{
    // The names given here are the ones SetUp looks the methods up by, so both places must change
    // together.
    Method<&ConnectClientCalls::StateChanged>("StateChanged");
    Method<&ConnectClientCalls::BeforeFetch>("BeforeFetch");
    Method<&ConnectClientCalls::UpdateCompleted>("UpdateCompleted");
    Method<&ConnectClientCalls::Updated>("Updated");
}
} // namespace Managed::ModuleInvokerTests

namespace
{
using Managed::ModuleInvokerTests::ConnectClientCalls;

// The two addresses differ, so that Sent can tell configuration requests from event posts.
constexpr const char* kConfigUrl = "http://127.0.0.1:9/config";
constexpr const char* kEventUrl = "http://127.0.0.1:9/events";
constexpr int64_t kMinute = 60 * 1000;

EngineString TestAppVersion() { return EngineString("1.2"); }
// Only the version is answered; it comes back as "app_ver" in the install event.
const ApplicationInfoSource kAppInfo{nullptr, &TestAppVersion, nullptr};

// Milliseconds. The clock stands still until a test moves it, so the length of a pause is exact.
int64_t g_Now = 0;
int64_t ScriptedWallClock() { return g_Now; }

void RegisterClientTestClasses(TypeRegistry& registry)
{
    RegisterCloudWebServicesClasses(registry);
    RegisterVorunConnectClasses(registry);
}

// The object model and a home folder of this run for the preferences and documents. Without a
// job system web requests run at once on the thread that starts them, and the client's work for
// the main thread waits for the end of the test's frame: the order of a frame, on any machine.
class ClientEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The home folder is set before the object model starts, so that preferences and documents
        // go to the temporary directory. If this fails, the rest of the set-up is skipped.
        ASSERT_TRUE(SetPlatformHomeFolder(m_Home.Path().c_str()));
        InitializeObjectModel(&RegisterClientTestClasses);
        SetApplicationInfoSource(&kAppInfo);
    }
    void TearDown() override
    {
        SetApplicationInfoSource(nullptr);
        CleanupObjectModel();
    }

  private:
    ScopedTemporaryDirectory m_Home;
};
// Made during static initialization, so it is registered before the tests run. Googletest owns the
// object and deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ClientEnvironment);

// Preferences outlive a test within the process. Deleting these keys makes the next launch look
// like a first run.
constexpr const char* kPreferenceKeys[] = {"vorun.player_sessionid", "vorun.player_session_elapsed_time",
                                           "vorun.player_session_background_time", "vorun.cloud_userid",
                                           "vorun.analytics_values"};

// The type is "?" when the text is no JSON object or has no "type", so a malformed event shows up
// in a comparison and is not lost.
struct PostedEvent
{
    std::string type;
    std::string text;
};

class VorunConnectClientTest : public testing::Test
{
  protected:
    // Launch comes last because the service and client start on what is prepared before it: the
    // managed slots, empty storage, the transport, the settings and the clock. Two tests also call
    // TearDown and SetUp themselves between cases, so the pair must work repeatedly on one
    // fixture.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The optional lets the scope of the replaced slots begin here and end in TearDown, not
        // with the fixture object.
        m_Slots.emplace(GetVorunConnectScriptingClasses());
        (*m_Slots)->AnalyticsSessionInfo_CallSessionStateChanged =
            ModuleInvokerTestMethod("ConnectClientCalls", "StateChanged");
        (*m_Slots)->RemoteSettings_RemoteSettingsBeforeFetchFromServer =
            ModuleInvokerTestMethod("ConnectClientCalls", "BeforeFetch");
        (*m_Slots)->RemoteSettings_RemoteSettingsUpdateCompleted =
            ModuleInvokerTestMethod("ConnectClientCalls", "UpdateCompleted");
        (*m_Slots)->RemoteSettings_RemoteSettingsUpdated = ModuleInvokerTestMethod("ConnectClientCalls", "Updated");
        {
            // The block ends the lock before the set-up goes on, since calls recorded during
            // Launch need the same mutex.
            std::lock_guard<std::mutex> lock(ConnectClientCalls::s_Lock);
            ConnectClientCalls::s_Calls.clear();
        }
        for (const char* key : kPreferenceKeys)
            PlayerPrefs::DeleteKey(key);
        CreateFileSystem();
        // Removes the cached configuration, stored values and archived events of an earlier test;
        // with them the client would not act as on a first run.
        std::filesystem::remove_all(std::string(GetPersistentDataPath().c_str()) + "/Vorun");
        // Emptied before the transport is made on it, so that neither old answers nor old requests
        // carry over.
        m_Log = TransportLog();
        m_Transport = std::make_unique<ScopedScriptedCloudTransport>(m_Log);
        m_Player.cloudProjectId = "cloud-project";
        SetManagerPtrInContext(kPlayerSettings, &m_Player);
        m_Settings.m_TestMode = true;
        m_Settings.m_TestConfigUrl = kConfigUrl;
        m_Settings.m_TestEventUrl = kEventUrl;
        SetManagerPtrInContext(kVorunConnectSettings, &m_Settings);
        g_Now = 1'700'000'000'000;
        VorunConnectService::SetWallClock(&ScriptedWallClock);
        Launch();
    }
    // Quit runs first, while the settings, clock and transport are still in place, because
    // stopping the session still produces events. The settings objects are members of the fixture,
    // so the context must let go of them before it is destroyed.
    void TearDown() override
    {
        Quit();
        SetManagerPtrInContext(kVorunConnectSettings, nullptr);
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        VorunConnectService::SetWallClock(nullptr);
        m_Transport.reset();
        DestroyFileSystem();
        m_Slots.reset();
    }

    // A process start: the cloud manager, then the connect module's service and client.
    void Launch()
    {
        // The manager is put into the context before the client exists, because the client looks
        // it up there when it creates its container.
        m_Manager = static_cast<CloudWebServicesManager*>(
            Object::Produce(CloudWebServicesManager::GetClassType(), CloudWebServicesManager::GetClassType(),
                            kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(kCloudWebServicesManager, m_Manager);
        VorunConnectService::Create();
        VorunConnectClient::Create();
    }
    // The player quits: the session stops, the module goes, then the managers.
    void Quit()
    {
        // Lets TearDown follow a test that has already quit: the second call finds no manager and
        // returns.
        if (m_Manager == nullptr)
            return;
        // The stop is announced while the client is still registered, and pumped before anything
        // is destroyed, so its last events can be posted or written to disk.
        VorunConnectService::Get()->ChangeSessionState(kSessionStopped);
        Pump();
        VorunConnectClient::Destroy();
        VorunConnectService::Destroy();
        DestroySingleObject(m_Manager);
        SetManagerPtrInContext(kCloudWebServicesManager, nullptr);
        m_Manager = nullptr;
    }
    static void ChangeSession(int32_t state) { VorunConnectService::Get()->ChangeSessionState(state); }
    static VorunConnectClient& Client() { return *VorunConnectClient::Get(); }

    // Frames until nothing is left: every wait is for work already handed over.
    void Pump()
    {
        // One step can hand work to another, such as a finished request to a main-thread callback
        // that starts the next request. A round passes through each of these queues once, and the
        // fixed number of rounds lets such chains run out without a timed wait.
        for (int round = 0; round < 12; ++round)
        {
            m_Manager->GetOrCreateContainer(kCloudServiceAnalytics)->WaitForJobs();
            ExecuteMainThreadJobs();
            ExecuteDeferredMainThreadCallbacks();
            GetVorunWebRequestManager().Update();
            m_Manager->Update();
        }
    }

    // Answers are handed out in the order they were added, whatever the request. Script one just
    // before the step that asks for the configuration, or an event post may take it.
    void AnswerConfiguration(int64_t status, const std::string& body, const char* etag = nullptr)
    {
        ScriptedResponse response;
        response.status = status;
        response.body = body;
        if (etag != nullptr)
            response.headers.emplace_back("ETag", etag);
        m_Log.responses.push_back(response);
    }

    // The pointers lead into the log, so use them before more requests are sent or the log is
    // replaced.
    std::vector<const SentRequest*> Sent(const char* url) const
    {
        std::vector<const SentRequest*> found;
        for (const SentRequest& sent : m_Log.sent)
            if (sent.url == url)
                found.push_back(&sent);
        return found;
    }

    // Every event of every post, in order: kind-2 bodies are lines behind the common line, kind-1
    // bodies an object with the events in an array.
    std::vector<PostedEvent> PostedEvents() const
    {
        std::vector<PostedEvent> events;
        for (const SentRequest* sent : Sent(kEventUrl))
        {
            std::vector<std::string> texts;
            rapidjson::Document whole;
            // The body is tried as one JSON document first. A body of several lines fails here,
            // because rapidjson reports an error when more text follows the root value, and is
            // then read line by line.
            if (!whole.Parse(sent->body.c_str()).HasParseError() && whole.IsObject() && whole.HasMember("events"))
            {
                for (const auto& event : whole["events"].GetArray())
                {
                    // Written out again without spaces, so that text comparisons work the same for
                    // both kinds of body.
                    rapidjson::StringBuffer buffer;
                    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                    event.Accept(writer);
                    texts.push_back(buffer.GetString());
                }
            }
            else
            {
                std::istringstream lines(sent->body);
                std::string line;
                // Reads the common line and drops it: it is the header, not an event.
                std::getline(lines, line);
                while (std::getline(lines, line))
                    texts.push_back(line);
            }
            for (const std::string& text : texts)
            {
                rapidjson::Document event;
                event.Parse(text.c_str());
                events.push_back({event.IsObject() && event.HasMember("type") ? event["type"].GetString() : "?", text});
            }
        }
        return events;
    }

    std::vector<std::string> PostedTypes() const
    {
        std::vector<std::string> types;
        for (const PostedEvent& event : PostedEvents())
            types.push_back(event.type);
        return types;
    }

    // The events of the groups still on disk: "e" lines, each after its flags in parentheses.
    static std::vector<PostedEvent> ArchivedEvents()
    {
        std::vector<PostedEvent> events;
        // The iterator throws when this folder does not exist, so call this only after a run with
        // the "cloud-project" id has created it.
        const std::string archive =
            std::string(GetPersistentDataPath().c_str()) + "/Vorun/cloud-project/Analytics/ArchivedEvents";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(archive))
        {
            if (entry.path().filename() != "e")
                continue;
            std::istringstream lines(ReadTestFile(entry.path().string()));
            std::string line;
            while (std::getline(lines, line))
            {
                // Cuts off the flags in front of the JSON. A line without a brace would make
                // substr throw.
                const std::string text = line.substr(line.find('{'));
                rapidjson::Document event;
                event.Parse(text.c_str());
                events.push_back({event.IsObject() && event.HasMember("type") ? event["type"].GetString() : "?", text});
            }
        }
        return events;
    }
    static std::vector<std::string> ArchivedTypes()
    {
        std::vector<std::string> types;
        for (const PostedEvent& event : ArchivedEvents())
            types.push_back(event.type);
        // The order in which a directory is walked is unspecified, so the types are sorted before
        // a comparison.
        std::sort(types.begin(), types.end());
        return types;
    }

    std::string ServiceFile(const char* name) const
    {
        return ReadTestFile(std::string(GetPersistentDataPath().c_str()) + "/Vorun/cloud-project/Analytics/" + name);
    }

    // The name must match exactly, including case. "(none)" keeps a missing header apart from one
    // with an empty value.
    static std::string Header(const SentRequest& sent, const char* name)
    {
        for (const auto& [header, value] : sent.headers)
            if (header == name)
                return value;
        return "(none)";
    }

    std::optional<ScopedClassTableSlots<VorunConnectScriptingClasses>> m_Slots;
    TransportLog m_Log;
    std::unique_ptr<ScopedScriptedCloudTransport> m_Transport;
    CloudWebServicesManager* m_Manager = nullptr;
    PlayerSettings m_Player{kMemBaseObject, kCreateObjectDefault};
    VorunConnectSettings m_Settings{kMemBaseObject, kCreateObjectDefault};
};
} // namespace

// Two runs on the same storage. The first gets a configuration with an ETag and reports start,
// install and device; the second must send the ETag back, accept a 304 and leave out the install
// and the device description. The log is not cleared between them, so the final list covers both.
TEST_F(VorunConnectClientTest, TheFirstRunSendsStartInstallAndDeviceInfoAndTheNextStartOnly)
{
    const std::string config = R"({"connect":{"enabled":true},"prefs":{"level":3}})";
    // The inner quotes belong to the value of the ETag and must come back unchanged in
    // If-None-Match.
    AnswerConfiguration(200, config, "\"v1\"");
    ChangeSession(kSessionStarted);
    Pump();
    ASSERT_EQ(Client().GetState(), kConnectStarted);
    const std::vector<const SentRequest*> requests = Sent(kConfigUrl);
    ASSERT_EQ(requests.size(), 1u);
    const SentRequest& request = *requests[0];
    EXPECT_EQ(request.method, kWebRequestPost);
    EXPECT_EQ(request.body, "{\"common\":" + std::string(Client().GetSessionHeader().ToJsonText().c_str()) + "}\n");
    EXPECT_NE(request.body.find(R"("appid":"cloud-project")"), std::string::npos) << request.body;
    EXPECT_NE(request.body.find(R"("platform":"iPhonePlayer","platformid":8,"sdk_ver":"u2018.1.6f1")"),
              std::string::npos)
        << request.body;
    EXPECT_EQ(Header(request, "Accept"), "*/*");
    EXPECT_EQ(Header(request, "Content-Type"), "application/json");
    EXPECT_EQ(Header(request, "If-None-Match"), "(none)");
    EXPECT_EQ(ServiceFile("config"), config);
    // The cached file is read first (none yet), then the downloaded one with its "prefs" section;
    // the session's call comes from this thread, in any order with the scheduler's.
    std::vector<std::string> calls = ConnectClientCalls::Calls();
    const auto session = std::find(calls.begin(), calls.end(), "session 1 changed");
    ASSERT_NE(session, calls.end()) << testing::PrintToString(calls);
    // Taken out once found, so that the remaining calls can be compared in their exact order.
    calls.erase(session);
    EXPECT_EQ(calls, (std::vector<std::string>{"completed 00 -1", "before fetch", "updated 1", "completed 11 200"}));
    EXPECT_EQ(Client().GetRemoteSettings().GetValues().at(EngineString("level")).intValue, 3);

    Quit();
    const std::vector<PostedEvent> first = PostedEvents();
    // Each of the first two closes its group and goes at once. deviceInfo opens a group written to
    // disk at once, which the quit's appRunning and appStop close: it goes now or, when the close
    // comes after dispatching stopped, from disk in a later run.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0].type, "analytics.appStart.v1");
    EXPECT_EQ(first[1].type, "analytics.appInstall.v1");
    EXPECT_NE(first[1].text.find(R"("vorun_ver":"2018.1.6f1","app_ver":"1.2")"), std::string::npos) << first[1].text;
    const std::string values = ServiceFile("values");
    EXPECT_NE(values.find(R"("config_etag":"\"v1\"")"), std::string::npos) << values;
    EXPECT_NE(values.find(R"("app_installed":true)"), std::string::npos) << values;
    // The quit leaves a written zero in the preference and does not delete the key, which would
    // read as "absent".
    EXPECT_EQ(std::string(PlayerPrefs::GetString("vorun.player_sessionid", "absent").c_str()), "0");

    // The same device and version: the configuration is asked for with its ETag, and the session
    // adds its start, running report and stop, no install and no second device description.
    const size_t sentBefore = m_Log.sent.size();
    // A 304 has no body, so the cached file has to stay as the first run wrote it; the check of
    // "config" below shows that the empty answer did not replace it.
    AnswerConfiguration(304, "");
    Launch();
    ChangeSession(kSessionStarted);
    Pump();
    ASSERT_EQ(Client().GetState(), kConnectStarted);
    ASSERT_EQ(Sent(kConfigUrl).size(), 2u);
    EXPECT_EQ(Header(*Sent(kConfigUrl)[1], "If-None-Match"), "\"v1\"");
    EXPECT_GT(m_Log.sent.size(), sentBefore);
    EXPECT_EQ(ServiceFile("config"), config);
    Quit();
    // Of both runs, posted or still on disk: nothing lost, nothing twice.
    std::vector<std::string> both = PostedTypes();
    const std::vector<std::string> archived = ArchivedTypes();
    both.insert(both.end(), archived.begin(), archived.end());
    std::sort(both.begin(), both.end());
    // Eight events in sorted order: two each of running, start and stop for the two runs, but a
    // single install and a single deviceInfo.
    EXPECT_EQ(both,
              (std::vector<std::string>{"analytics.appInstall.v1", "analytics.appRunning.v1", "analytics.appRunning.v1",
                                        "analytics.appStart.v1", "analytics.appStart.v1", "analytics.appStop.v1",
                                        "analytics.appStop.v1", "analytics.deviceInfo.v1"}));
}

TEST_F(VorunConnectClientTest, AResumeWithinTheSessionSkipsTheConfigurationAndANewSessionFetchesItAgain)
{
    AnswerConfiguration(200, R"({"connect":{}})");
    ChangeSession(kSessionStarted);
    Pump();
    ASSERT_EQ(Client().GetState(), kConnectStarted);

    g_Now += kMinute;
    ChangeSession(kSessionPaused);
    EXPECT_EQ(Client().GetState(), kConnectPaused);
    // The pause lasts 29 minutes and stays within the session: the client is started again at
    // once, without a Pump and without a second request.
    g_Now += 29 * kMinute;
    ChangeSession(kSessionResumed);
    EXPECT_EQ(Client().GetState(), kConnectStarted);
    Pump();
    EXPECT_EQ(Sent(kConfigUrl).size(), 1u);

    g_Now += kMinute;
    ChangeSession(kSessionPaused);
    // The pause's report is posted first, so that the answer scripted next goes to the request
    // for the configuration.
    Pump();
    // One millisecond more than 30 minutes is enough for a new session, so the client goes back to
    // asking for the configuration before it starts.
    g_Now += 30 * kMinute + 1;
    AnswerConfiguration(200, R"({"connect":{}})");
    ChangeSession(kSessionResumed);
    EXPECT_EQ(Client().GetState(), kConnectConfigRequested);
    Pump();
    EXPECT_EQ(Client().GetState(), kConnectStarted);
    EXPECT_EQ(Sent(kConfigUrl).size(), 2u);
    Quit();
    const std::vector<std::string> types = PostedTypes();
    // The first start and the new session count; the resume after 29 minutes adds no appStart.
    EXPECT_EQ(std::count(types.begin(), types.end(), "analytics.appStart.v1"), 2) << testing::PrintToString(types);
}

TEST_F(VorunConnectClientTest, TheRemoteConfigurationDecidesTheStartAndTheEventForm)
{
    struct Case
    {
        const char* name;
        int64_t status;
        const char* body;
        int32_t state;
        // The count right after the Pump. Two events are queued beforehand, so 0 means that they
        // were handed on, and 1 in the first row is a later report, not one of the two.
        size_t pendingAfter;
        // The first posted event's text starts so.
        const char* firstEvent;
    };
    // The last row shows that a failed download does not hold the client back: it starts, and the
    // events keep the versioned type name.
    const Case cases[] = {
        // The two queued before are dropped; the pause's own running report waits.
        {"switched off", 200, R"({"connect":{"enabled":false}})", kConnectPaused, 1, nullptr},
        {"flat events", 200, R"({"connect":{"protocol_version":0}})", kConnectStarted, 0, R"({"type":"appStart")"},
        {"a failed download", 503, "unavailable", kConnectStarted, 0, R"({"type":"analytics.appStart.v1")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnswerConfiguration(c.status, c.body);
        ChangeSession(kSessionStarted);
        // Queued before the start, so they wait with the client.
        AppRunningEvent running;
        Client().QueueEvent(running, false);
        Client().QueueEvent(running, false);
        EXPECT_EQ(Client().GetPendingEventCount(), 2u);
        Pump();
        EXPECT_EQ(Client().GetState(), c.state);
        EXPECT_EQ(Client().GetPendingEventCount(), c.pendingAfter);
        if (c.firstEvent != nullptr)
        {
            // Closes the open group, so that the queued events are posted now and can be read from
            // the log.
            Client().GetSessionContainer()->Flush();
            Pump();
            const std::vector<PostedEvent> events = PostedEvents();
            ASSERT_FALSE(events.empty());
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(events[0].text.rfind(c.firstEvent, 0), 0u) << events[0].text;
        }
        // The next case starts on a fresh device.
        TearDown();
        SetUp();
    }
}

TEST_F(VorunConnectClientTest, WithoutConnectSettingsTheClientStaysIdle)
{
    // Removed after the launch but before the session starts, since the settings have to be
    // missing when the client reacts to the start.
    SetManagerPtrInContext(kVorunConnectSettings, nullptr);
    ChangeSession(kSessionStarted);
    Pump();
    EXPECT_EQ(Client().GetState(), kConnectNone);
    EXPECT_TRUE(m_Log.sent.empty());
    AppStartEvent start;
    // Even while idle the client keeps an event it is given, so the count rises to 1 though
    // nothing is sent.
    Client().SendEvent(start);
    EXPECT_EQ(Client().GetPendingEventCount(), 1u);
}

TEST_F(VorunConnectClientTest, AnAdvertisingIdIsQueuedOnlyWithoutAnError)
{
    const struct
    {
        const char* id;
        const char* error;
        size_t queued;
    } cases[] = {{"ads-1", "", 1}, {"", "", 0}, {"ads-2", "not allowed", 0}};
    // The rows give what each call adds, while the client's count is a running total: it is 1
    // after the first row and stays 1 after the other two.
    size_t expected = 0;
    for (const auto& c : cases)
    {
        Client().OnAdsIdReceived(EngineString(c.id), true, EngineString(c.error));
        expected += c.queued;
        EXPECT_EQ(Client().GetPendingEventCount(), expected) << c.id << " " << c.error;
    }
}

bool ScriptedAdvertisingIdentifier(EngineString& identifier, bool& trackingEnabled)
{
    identifier = "ads-7";
    trackingEnabled = true;
    return true;
}

TEST_F(VorunConnectClientTest, AStartOnANewSessionAsksForTheAdvertisingIdWhenAdsAreEnabled)
{
    // The request object is shared by the process, so the scripted source is replaced by the real
    // one at the end.
    AdvertisingIdentifierRequest* request = GetAdvertisingIdentifierRequest();
    ASSERT_NE(request, nullptr);
    request->SetIdentifierSource(&ScriptedAdvertisingIdentifier);
    for (const bool adsEnabled : {true, false})
    {
        SCOPED_TRACE(adsEnabled ? "ads enabled" : "ads disabled");
        // The settings are a member of the fixture and SetUp does not reset this flag, so it is
        // set anew in each round.
        m_Settings.GetAdsSettings().SetEnabledFlag(adsEnabled);
        AnswerConfiguration(200, R"({"connect":{}})");
        ChangeSession(kSessionStarted);
        Pump();
        ASSERT_EQ(Client().GetState(), kConnectStarted);
        Quit();
        // Posted, or on disk for a later run.
        std::vector<PostedEvent> events = PostedEvents();
        // Read after the quit, when the events that were not posted have been written to the
        // archive.
        const std::vector<PostedEvent> archived = ArchivedEvents();
        events.insert(events.end(), archived.begin(), archived.end());
        size_t withId = 0;
        for (const PostedEvent& event : events)
            withId += event.text.find(R"("adsid":"ads-7")") != std::string::npos ? 1 : 0;
        // A group closed while dispatching stops may be both posted and kept on disk.
        if (adsEnabled)
            EXPECT_GE(withId, 1u);
        else
            EXPECT_EQ(withId, 0u);
        TearDown();
        SetUp();
    }
    m_Settings.GetAdsSettings().SetEnabledFlag(false);
    request->SetIdentifierSource(&GetAdvertisingIdentifier);
}

TEST_F(VorunConnectClientTest, AScriptsSettingsObjectIsDestroyedOnceAndStopsListening)
{
    // The static makes the registration run once per process, even if the test is repeated; the
    // comma expression only supplies a value to store.
    static const bool s_Registered = (RegisterVorunConnectModule(), true);
    (void)s_Registered;
    int userData = 0;
    auto* native = VORUN_NEW(RemoteConfigSettings, kMemCloudService)("level", nullptr, &userData);
    native->Attach(&Client().GetConfigHandler());
    auto* managed = reinterpret_cast<Managed::VorunEngine::RemoteConfigSettings*>(
        torvic_object_new(TorvicClassOf<Managed::VorunEngine::RemoteConfigSettings>()));
    // From here the managed object is responsible for the native one. The first Dispose destroys
    // it and clears the pointer, and the second must find null and do nothing.
    managed->m_Ptr = native;
    managed->Dispose();
    managed->Dispose();
    EXPECT_EQ(managed->m_Ptr, nullptr);
    // A listener left behind by the destroyed object would be called here.
    Client().GetConfigHandler().ApplyDocument(EngineString(R"({"level":{"a":1}})"), false, true, 200);
}
