#include "Modules/VorunConnect/RemoteConfig/RemoteConfigSettings.h"

#include "Modules/VorunConnect/RemoteConfig/ConfigHandler.h"
#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/DeferredMainThreadCallbacks.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Managed::ModuleInvokerTests
{
// Records what the settings objects tell the managed RemoteSettings.
struct RemoteCalls : System::Object
{
    static inline std::vector<std::string> s_Calls;
    static void BeforeFetch() { s_Calls.push_back("before"); }
    static void UpdateCompleted(bool fetched, bool changed, int32_t response)
    {
        s_Calls.push_back("completed " + std::to_string(fetched) + std::to_string(changed) + " " +
                          std::to_string(response));
    }
};

TORVIC_CLASS(kModuleInvokerTestAssembly, RemoteCalls, System::Object, "Tests", "RemoteCalls", kTorvicTypePublic)
{
    Method<&RemoteCalls::BeforeFetch>("BeforeFetch");
    Method<&RemoteCalls::UpdateCompleted>("UpdateCompleted");
}
} // namespace Managed::ModuleInvokerTests

namespace
{
using Managed::ModuleInvokerTests::RemoteCalls;

void CountUpdate(RemoteConfigSettings& settings, void* userData)
{
    static_cast<std::vector<std::string>*>(userData)->push_back(settings.GetSection().c_str());
}

class RemoteConfigSettingsTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        m_Slots.emplace(GetVorunConnectScriptingClasses());
        (*m_Slots)->RemoteSettings_RemoteSettingsBeforeFetchFromServer =
            ModuleInvokerTestMethod("RemoteCalls", "BeforeFetch");
        (*m_Slots)->RemoteSettings_RemoteSettingsUpdateCompleted =
            ModuleInvokerTestMethod("RemoteCalls", "UpdateCompleted");
        RemoteCalls::s_Calls.clear();
        m_Handler = VORUN_NEW(ConfigHandler, kMemCloudService)();
    }
    void TearDown() override
    {
        ExecuteMainThreadJobs();
        m_Handler->Release();
        m_Slots.reset();
    }

    ConfigHandler* m_Handler = nullptr;
    std::vector<std::string> m_Updates;
    std::optional<ScopedClassTableSlots<VorunConnectScriptingClasses>> m_Slots;
};

// Without a job system: documents applied on the container's scheduler thread still call back on
// the main thread.
class RemoteConfigSettingsWithoutJobsTest : public RemoteConfigSettingsTest
{
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
};

void CountUpdateAndItsThread(RemoteConfigSettings& settings, void* userData)
{
    static_cast<std::vector<std::string>*>(userData)->push_back(
        std::string(settings.GetSection().c_str()) +
        (CurrentThread::IsMainThread() ? " on the main thread" : " elsewhere"));
}
} // namespace

TEST_F(RemoteConfigSettingsTest, AnObjectSectionBecomesTypedValuesAndTheUpdateRunsOnTheMainThread)
{
    RemoteConfigSettings settings("prefs", &CountUpdate, &m_Updates);
    settings.Attach(m_Handler);
    settings.Attach(m_Handler);
    m_Handler->ApplyDocument(R"({"prefs":{"i":-5,"big":5000000000,"huge":18446744073709551615,"d":1.5,
        "b":true,"s":"text","n":null,"o":{},"a":[1]},"other":{"x":1}})",
                             true, true, 200);
    EXPECT_TRUE(m_Updates.empty());
    ExecuteMainThreadJobs();
    EXPECT_EQ(m_Updates, std::vector<std::string>{"prefs"});
    EXPECT_TRUE(settings.IsUpdatedFromServer());

    const std::map<EngineString, RemoteConfigValue> values = settings.GetValues();
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values.at("i").type, RemoteConfigValue::kInt);
    EXPECT_EQ(values.at("i").intValue, -5);
    EXPECT_EQ(values.at("big").type, RemoteConfigValue::kLong);
    EXPECT_EQ(values.at("big").longValue, 5000000000);
    EXPECT_EQ(values.at("huge").type, RemoteConfigValue::kUnsignedLong);
    EXPECT_EQ(values.at("huge").unsignedLongValue, UINT64_MAX);
    EXPECT_EQ(values.at("d").type, RemoteConfigValue::kDouble);
    EXPECT_EQ(values.at("d").doubleValue, 1.5);
    EXPECT_EQ(values.at("b").type, RemoteConfigValue::kBool);
    EXPECT_TRUE(values.at("b").boolValue);
    EXPECT_EQ(values.at("s").type, RemoteConfigValue::kString);
    EXPECT_EQ(values.at("s").stringValue, "text");

    // A section that is missing or not an object changes nothing.
    for (const char* document : {R"({"prefs":[1,2]})", R"({"prefs":3})", R"({"other":{}})"})
    {
        m_Handler->ApplyDocument(document, false, true, 200);
        ExecuteMainThreadJobs();
        EXPECT_EQ(settings.GetValues().size(), 6u) << document;
        EXPECT_TRUE(settings.IsUpdatedFromServer());
    }
    EXPECT_EQ(m_Updates.size(), 1u);
    // Attached once: one listener, one reference.
    settings.Detach();
    m_Handler->ApplyDocument(R"({"prefs":{}})", false, true, 200);
    ExecuteMainThreadJobs();
    EXPECT_EQ(settings.GetValues().size(), 6u);
}

TEST_F(RemoteConfigSettingsTest, AnUpdatePostedForADestroyedObjectIsDropped)
{
    std::optional<RemoteConfigSettings> settings(std::in_place, "prefs", &CountUpdate, &m_Updates);
    settings->Attach(m_Handler);
    m_Handler->ApplyDocument(R"({"prefs":{"a":1}})", true, true, 200);
    settings.reset();
    ExecuteMainThreadJobs();
    EXPECT_TRUE(m_Updates.empty());
}

TEST_F(RemoteConfigSettingsTest, OnlyAnObjectWithoutUserDataTellsTheManagedRemoteSettings)
{
    RemoteConfigSettings scripted("script", &CountUpdate, &m_Updates);
    scripted.Attach(m_Handler);
    m_Handler->GetBeforeFetchListeners().Invoke();
    m_Handler->ApplyDocument(R"({"script":{"a":1}})", true, true, 200);
    ExecuteMainThreadJobs();
    EXPECT_TRUE(RemoteCalls::s_Calls.empty());

    {
        RemoteConfigSettings prefs("prefs", nullptr, nullptr);
        prefs.Attach(m_Handler);
        m_Handler->GetBeforeFetchListeners().Invoke();
        m_Handler->ApplyDocument(R"({"prefs":{"a":1}})", false, true, 304);
        bool fetched = true;
        bool changed = false;
        int32_t code = 0;
        prefs.GetLastCompletion(fetched, changed, code);
        EXPECT_FALSE(fetched);
        EXPECT_TRUE(changed);
        EXPECT_EQ(code, 304);
        EXPECT_EQ(RemoteCalls::s_Calls, std::vector<std::string>{"before"});
        ExecuteMainThreadJobs();
        EXPECT_EQ(RemoteCalls::s_Calls, (std::vector<std::string>{"before", "completed 01 304"}));
    }
    // Destroyed, it is no longer told.
    m_Handler->GetBeforeFetchListeners().Invoke();
    EXPECT_EQ(RemoteCalls::s_Calls.size(), 2u);
}

TEST_F(RemoteConfigSettingsWithoutJobsTest, ADocumentAppliedOnAnotherThreadCallsBackOnTheMainThread)
{
    ASSERT_EQ(GetBackgroundJobQueue(), nullptr);
    RemoteConfigSettings scripted("script", &CountUpdateAndItsThread, &m_Updates);
    RemoteConfigSettings prefs("prefs", nullptr, nullptr);
    scripted.Attach(m_Handler);
    prefs.Attach(m_Handler);
    std::thread scheduler([this]
                          { m_Handler->ApplyDocument(R"({"script":{"a":1},"prefs":{"b":2}})", true, true, 200); });
    scheduler.join();
    EXPECT_TRUE(m_Updates.empty());
    EXPECT_TRUE(RemoteCalls::s_Calls.empty());
    // The main thread's end of frame.
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(m_Updates, std::vector<std::string>{"script on the main thread"});
    EXPECT_EQ(RemoteCalls::s_Calls, std::vector<std::string>{"completed 11 200"});
}
