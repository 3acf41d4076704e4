// Web requests from a written scene, end to end: the data writer writes a behaviour whose server
// address is a serialized field; the real loop runs it frame after frame. Through WWW it fetches
// JSON and reads it with JsonUtility.FromJson, posts raw bytes that a 302 with a relative
// "Location" sends on, and reads a 404. Remote URLs go to the in-process test transport, which
// records what each request sent; the player's log shows what the script saw.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleResources.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Modules/JSONSerialize/Bindings/JSONSerializeModule.h"
#include "Modules/VorunWebRequest/Bindings/VorunWebRequestModule.h"
#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Managed::WebScene
{
// Must equal the "m_AssemblyName" in the scene description, through which the MonoScript names its
// class.
inline constexpr char kAssembly[] = "WebSceneTests.dll";

using namespace Managed::VorunEngine;

TorvicString* Text(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
// Null becomes a visible marker, so a missing string shows up in the log lines instead of failing
// the conversion.
std::string Utf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "<null>"; }

// The field names registered below match the keys of the JSON response.
struct Payload : System::Object
{
    TorvicString* name;
    int32_t count;
};

// One request after another, each started once the last is done: the JSON, the post, the 404.
struct WebFetcher : MonoBehaviour
{
    // Filled from the scene data. It ends with a slash there, so Open just appends the path.
    TorvicString* m_ServerUrl;
    // 0 before anything is sent, then 1, 2 and 3 while the JSON, the post and the 404 are under
    // way, and 4 when all are done.
    int32_t m_Step;
    WWW* m_Current;

    // Replaces m_Current without disposing the old one, so Update does that first. A null body
    // picks the constructor that takes only a URL.
    void Open(const std::string& path, TorvicArrayOf<uint8_t>* body)
    {
        // This only allocates the object; one of the Construct calls below has to follow before it
        // is used.
        m_Current = reinterpret_cast<WWW*>(torvic_object_new(TorvicClassOf<WWW>()));
        const std::string url = Utf8(m_ServerUrl) + path;
        if (body == nullptr)
            m_Current->Construct(Text(url));
        else
            m_Current->Construct(Text(url), body, WWW::Headers::New());
    }
    void Report(const std::string& line) { Debug::Log(reinterpret_cast<System::Object*>(Text(line))); }
    // Called only after the request is done and before it is disposed.
    std::string Status() const { return Utf8(m_Current->get_responseHeaders()->get_Item(Text("STATUS"))); }

    void Update()
    {
        if (m_Step == 0)
        {
            Open("data.json", nullptr);
            m_Step = 1;
            return;
        }
        // The null check also ends the sequence: after the last report m_Current is null, so later
        // frames return here.
        if (m_Current == nullptr || !m_Current->get_isDone())
            return;
        if (m_Step == 1)
        {
            auto* type = reinterpret_cast<System::Type*>(ScriptingClassGetSystemType(TorvicClassOf<Payload>()));
            auto* payload = reinterpret_cast<Payload*>(JsonUtility::FromJson(m_Current->get_text(), type));
            // Reported before the Dispose below, because Status still reads from the current
            // request.
            Report("json " + Status() + " name " + Utf8(payload->name) + " count " + std::to_string(payload->count));
            m_Current->Dispose();
            // The zero in the middle and the unprintable last byte would expose any step that
            // treated the body as text. The five bytes have no terminator.
            const char raw[] = {'r', 'a', 'w', '\0', '\x7f'};
            auto* body = System::Collections::Generic::TorvicNewArrayOf<uint8_t>(sizeof(raw));
            std::memcpy(reinterpret_cast<TorvicArray*>(body)->elements, raw, sizeof(raw));
            Open("upload", body);
        }
        else if (m_Step == 2)
        {
            // The URL is read after the redirect, so it shows the final address rather than
            // "upload".
            Report("post " + Status() + " url " + Utf8(m_Current->get_url()) + " text " + Utf8(m_Current->get_text()));
            m_Current->Dispose();
            Open("missing", nullptr);
        }
        else if (m_Step == 3)
        {
            Report("missing " + Status() + " error " + Utf8(m_Current->get_error()) + " text " +
                   Utf8(m_Current->get_text()));
            m_Current->Dispose();
            m_Current = nullptr;
        }
        // Reached only when a request has finished. Step 0 returns earlier, having set the step to
        // 1 itself.
        ++m_Step;
    }
};

// Marked serializable, as JsonUtility fills only such plain classes.
TORVIC_CLASS(kAssembly, Payload, System::Object, "Game", "Payload", kTorvicSerializableClass)
{
    Field("name", &Payload::name);
    Field("count", &Payload::count);
}
TORVIC_CLASS(kAssembly, WebFetcher, MonoBehaviour, "Game", "WebFetcher", kTorvicTypePublic)
{
    // Registered without the private flag the other two carry, since the scene data supplies this
    // value.
    Field("m_ServerUrl", &WebFetcher::m_ServerUrl);
    Field("m_Step", &WebFetcher::m_Step, kTorvicFieldPrivate);
    Field("m_Current", &WebFetcher::m_Current, kTorvicFieldPrivate);
    Method<&WebFetcher::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::WebScene

namespace
{
using namespace WebRequestTest;

// Added during static initialisation, before the tests run. GoogleTest owns the object and deletes
// it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new DataFolderLoopObjectModel());

// Shared by the factory, which is a plain function and cannot capture a log, and by the test that
// scripts and reads it.
TransportLog& Server()
{
    static TransportLog s_Log;
    return s_Log;
}
VorunWebRequestTransport* NewServerTransport() { return VORUN_NEW(ScriptedTransport, kMemWebRequest)(Server(), true); }

// Gives the first match; the name is compared with its exact case.
std::string HeaderOf(const SentRequest& sent, const char* name)
{
    for (const auto& [n, v] : sent.headers)
        if (n == name)
            return v;
    return "<absent>";
}

class WebRequestSceneEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        RegisterAllInternalCalls();
        // Before the script manager starts: it builds the JSON handler table then.
        InitializeJSONSerializeModule();
        // The base fixture starts the script manager, so what that needs comes before this line
        // and the request module after it.
        DataFolderLoopTest::SetUp();
        InitializeVorunWebRequestModule();
        // The log outlives a single test, so leftover responses and records are dropped before the
        // factory can use it.
        Server() = TransportLog();
        ::VorunWebRequest::SetPlatformTransportFactory(&NewServerTransport);
    }
    void TearDown() override
    {
        // The operations the requests made give their engine objects back when collected.
        torvic_gc_collect();
        // The finalisers have to be through before the clean-up below stops the manager and the
        // scripting runtime goes.
        torvic_gc_wait_for_pending_finalizers();
        ::VorunWebRequest::SetPlatformTransportFactory(nullptr);
        CleanupJSONSerializeModule();
        CleanupVorunWebRequestModule();
        DataFolderLoopTest::TearDown();
    }

    const char* Description() const override
    {
        // Ids count per file: the script reference to id 2 names "sharedassets0.assets" and means
        // the MonoScript there, not the Transform with id 2 in the scene. The MonoBehaviour's own
        // field, "m_ServerUrl", stands beside the engine's fields.
        return R"({
            "scenes": [
                {"path": "Assets/Scenes/Web.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Fetcher", "m_IsActive": true, "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2},
                                "m_ServerUrl": "http://127.0.0.1:8123/api/"}}],
                 "assets": [
                    {"class": "MonoScript", "id": 2,
                     "fields": {"m_Name": "WebFetcher", "m_ClassName": "WebFetcher", "m_Namespace": "Game",
                                "m_AssemblyName": "WebSceneTests.dll"}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return Managed::WebScene::kAssembly; }
    // The script assembly is linked in and defines its classes itself.
    void DefineScriptClasses() override {}
    std::vector<const char*> ModuleAssemblies() const override
    {
        return {"VorunEngine.VorunWebRequestModule.dll", "VorunEngine.VorunWebRequestWWWModule.dll"};
    }
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings, kTimeManager, kDelayedCallManager};
    }
};

TEST_F(WebRequestSceneEndToEndTest, AScriptFetchesJsonPostsThroughARedirectAndReadsANotFound)
{
    // Responses are used up in order, one per request sent. The redirect takes two, so the
    // script's three fetches need four.
    Server().responses.push_back({200, {{"Content-Type", "application/json"}}, R"({"name":"crate","count":7})"});
    // The relative location makes the engine resolve it against the upload's URL.
    Server().responses.push_back({302, {{"Location", "stored?id=4"}}, ""});
    Server().responses.push_back({200, {{"Content-Type", "text/plain"}}, "stored"});
    Server().responses.push_back({404, {{"Server", "loopback"}}, "no such page"});

    LogCapture log;
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    // Ends as soon as the three reports are in. The limit of 40 frames makes a stalled request
    // fail the comparison below instead of hanging, and an unexpected log line also counts and
    // would show up there.
    for (int frame = 0; frame < 40 && log.GetCount() < 3; ++frame)
        RunFrame(0.02);
    ASSERT_TRUE(load->IsDone());
    // Gives back the test's reference to the operation once it is done.
    load->Release();

    std::vector<std::string> lines;
    for (const CapturedLogEntry& entry : log.GetEntries())
        lines.push_back(entry.message);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "json HTTP/1.1 200 OK name crate count 7",
                         "post HTTP/1.1 200 OK url http://127.0.0.1:8123/api/stored?id=4 text stored",
                         "missing HTTP/1.1 404 Not Found error 404 Not Found text no such page",
                     }));

    // The server's records: the URL from the serialized field, the raw body with WWW's content
    // type, the redirect resolved against the upload's URL and fetched with GET and no body.
    const std::vector<SentRequest>& sent = Server().sent;
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].url, "http://127.0.0.1:8123/api/data.json");
    EXPECT_EQ(sent[0].method, kWebRequestGet);
    EXPECT_EQ(sent[1].url, "http://127.0.0.1:8123/api/upload");
    EXPECT_EQ(sent[1].method, kWebRequestPost);
    // The length is given because the literal contains a zero, at which a plain C string would end
    // after "raw".
    EXPECT_EQ(sent[1].body, std::string("raw\0\x7f", 5));
    EXPECT_EQ(HeaderOf(sent[1], "Content-Type"), "application/x-www-form-urlencoded");
    // "stored?id=4" took the place of the last path segment, "upload"; the "api" part stayed.
    EXPECT_EQ(sent[2].url, "http://127.0.0.1:8123/api/stored?id=4");
    EXPECT_EQ(sent[2].method, kWebRequestGet);
    EXPECT_FALSE(sent[2].hasBody);
    EXPECT_EQ(sent[3].url, "http://127.0.0.1:8123/api/missing");
    // Covers the request made by the redirect too, so the header has to be present on that one as
    // well.
    for (const SentRequest& request : sent)
        EXPECT_EQ(HeaderOf(request, "X-Vorun-Version"), "2018.1.6f1") << request.url;
}
} // namespace
