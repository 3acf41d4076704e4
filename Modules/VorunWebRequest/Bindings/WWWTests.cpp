// The WWW facade over file URLs and the in-process test transport. Each WWW is opened on a thread
// of its own, attached to the runtime, so that no stack of this thread holds the operation its
// send made: once the request is done, a collection finds that operation dead and its finaliser
// gives its engine object back.
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Modules/VorunWebRequest/Bindings/ScriptWebRequestTestFixture.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace WWWTests
{

namespace
{
using Managed::VorunEngine::WWW;

using WebRequestTest::BytesOf;
TorvicString* String(const char* text) { return WebRequestTest::ManagedString(text); }
std::string Text(TorvicString* text) { return WebRequestTest::TextOf(text); }
// Copies by length, so zero bytes in the text survive. Empty text gives an array of length 0,
// which is not the same as null to the WWW constructor.
TorvicArrayOf<uint8_t>* Bytes(const std::string& text)
{
    auto* array = Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(text.size()));
    std::memcpy(reinterpret_cast<TorvicArray*>(array)->elements, text.data(), text.size());
    return array;
}

class WWWTest : public WebRequestTest::ScriptWebRequestTest
{
  protected:
    // Each WWW is disposed while its handle still keeps it alive, and freeing the handle then
    // makes it collectable. Collection and finalisers must finish before the base fixture goes,
    // because the finalisers still hand engine objects back.
    void TearDown() override
    {
        for (uint32_t handle : m_Opened)
        {
            reinterpret_cast<WWW*>(torvic_gchandle_get_target(handle))->Dispose();
            torvic_gchandle_free(handle);
        }
        torvic_gc_collect();
        torvic_gc_wait_for_pending_finalizers();
        ScriptWebRequestTest::TearDown();
    }

    // Constructs a WWW on an attached thread of its own; the test disposes it.
    WWW* Open(const std::function<void(WWW*)>& construct, std::string* raised = nullptr)
    {
        // Stays 0 when no WWW is worth keeping, which Open turns into nullptr.
        uint32_t handle = 0;
        // Joined at once, so the locals captured by reference outlive the thread and handle can be
        // read afterwards without a lock.
        std::thread(
            [&]
            {
                // Comes before the first managed allocation on this thread and lasts until the
                // handle is made.
                ScopedScriptingThreadAttach attach(ScriptingDomainGet());
                auto* www = reinterpret_cast<WWW*>(torvic_object_new(TorvicClassOf<WWW>()));
                // An exception that left the thread function would end the process, so a managed
                // one stops here and only its class name is passed on. A caller that gives no
                // raised string sees just the result of Open.
                try
                {
                    construct(www);
                }
                catch (const TorvicManagedException& exception)
                {
                    if (raised != nullptr)
                        *raised = exception.GetObject()->klass->name;
                }
                // The constructor may raise before or after it sets _uwr. Without a request there
                // is nothing to dispose and no handle is made; with one, the WWW is kept even
                // after an exception, so that TearDown disposes it. The handle also keeps the
                // object alive once this thread's stack is gone.
                if (www->_uwr != nullptr)
                    handle = torvic_gchandle_new(reinterpret_cast<TorvicObject*>(www), false);
            })
            .join();
        if (handle == 0)
            return nullptr;
        m_Opened.push_back(handle);
        return reinterpret_cast<WWW*>(torvic_gchandle_get_target(handle));
    }
    // The managed string is made inside the lambda, on the opening thread, so this thread's stack
    // does not hold it.
    WWW* Get(const std::string& url)
    {
        return Open([&](WWW* www) { www->Construct(String(url.c_str())); });
    }
    // Always passes a dictionary, empty if headers is empty; a null body is passed on as null.
    // Tests that need a null dictionary call Open themselves.
    WWW* Post(const std::string& url, TorvicArrayOf<uint8_t>* body,
              std::vector<std::pair<const char*, const char*>> headers, std::string* raised = nullptr)
    {
        return Open(
            [&](WWW* www)
            {
                auto* dictionary = WWW::Headers::New();
                for (const auto& [name, value] : headers)
                    dictionary->set_Item(String(name), String(value));
                www->Construct(String(url.c_str()), body, dictionary);
            },
            raised);
    }
    // One handle for each WWW that Open returned, released in TearDown.
    std::vector<uint32_t> m_Opened;
};

TEST_F(WWWTest, ALocalFileIsReadOnAWorkerAndTheGettersWaitForIt)
{
    const std::string url = FileUrl("w.txt", "from the worker");
    // Started before the request so that the file read has a worker to run on.
    InitializeJobSystem();
    WWW* www = Get(url);
    // The worker may or may not have finished by now, so only the lower bound can be checked.
    EXPECT_GE(www->get_progress(), 0.0f);
    // No frame is run in between: the getter itself waits for the file, and the checks below rely
    // on it having done so.
    EXPECT_EQ(Text(www->get_text()), "from the worker");
    EXPECT_TRUE(www->get_isDone());
    EXPECT_FALSE(www->MoveNext());
    EXPECT_EQ(www->get_progress(), 1.0f);
    EXPECT_EQ(www->get_downloadedBytes(), 15u);
    EXPECT_EQ(Text(www->get_error()), "<null>");
    EXPECT_EQ(BytesOf(www->get_bytes()), "from the worker");
    // The completion job is queued by the time the workers have stopped.
    GetBackgroundJobQueue()->Stop();
    // No player loop runs in this test, so the queued completion is run by hand, before the job
    // system is shut down.
    ExecuteMainThreadJobs();
    ShutdownJobSystem();
}

TEST_F(WWWTest, WhileARemoteRequestRunsTheGettersGiveEmptyValuesAndSayWhy)
{
    // Keeps remote requests executing until the test calls Finish on their transport.
    RemoteSynchronous() = false;
    RemoteLog().responses.push_back({200, {{"X-A", "1"}}, "body"});
    WWW* www = Get("http://127.0.0.1/slow");
    EXPECT_FALSE(www->get_isDone());
    EXPECT_TRUE(www->get_keepWaiting());
    EXPECT_TRUE(www->MoveNext());
    EXPECT_EQ(www->get_progress(), 1.0f) << "the test transport delivered the whole body at its start";
    EXPECT_EQ(Text(www->get_error()), "<null>");
    // Kept to compare with the dictionary returned after the end.
    WWW::Headers* early = www->get_responseHeaders();
    EXPECT_EQ(early->get_Count(), 0);
    {
        // Opened only now, so the count covers just the two getters below: bytes and text log one
        // message each.
        LogCapture log;
        EXPECT_EQ(BytesOf(www->get_bytes()), "");
        EXPECT_EQ(Text(www->get_text()), "");
        EXPECT_EQ(log.GetCount(), 2u);
    }
    // Has to come before the next Get, after which LastRemoteTransport gives the newer request's
    // transport.
    LastRemoteTransport()->Finish();
    EXPECT_TRUE(www->get_isDone());
    // A running request whose body has not started counts as no progress, never below 0.
    RemoteLog().responses.push_back({200, {}, ""});
    WWW* empty = Get("http://127.0.0.1/empty");
    EXPECT_FALSE(empty->get_isDone());
    EXPECT_EQ(empty->get_progress(), 0.0f);
    LastRemoteTransport()->Finish();
    EXPECT_FALSE(www->get_keepWaiting());
    EXPECT_EQ(Text(www->get_text()), "body");
    WWW::Headers* headers = www->get_responseHeaders();
    // The empty dictionary handed out early was not cached. The one built after the end is, as the
    // second call below returns the same object.
    EXPECT_NE(headers, early);
    EXPECT_EQ(Text(headers->get_Item(String("STATUS"))), "HTTP/1.1 200 OK");
    EXPECT_EQ(Text(headers->get_Item(String("X-A"))), "1");
    EXPECT_EQ(www->get_responseHeaders(), headers);
}

TEST_F(WWWTest, AnHttpErrorKeepsItsBodyAndANetworkErrorGivesEmptyValues)
{
    // A 404 is still a complete response, so text and headers stay readable beside the error.
    RemoteLog().responses.push_back({404, {{"Server", "t"}}, "no such page"});
    WWW* missing = Get("http://127.0.0.1/missing");
    EXPECT_EQ(Text(missing->get_error()), "404 Not Found");
    EXPECT_EQ(Text(missing->get_text()), "no such page");
    EXPECT_EQ(Text(missing->get_responseHeaders()->get_Item(String("STATUS"))), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(Text(missing->get_responseHeaders()->get_Item(String("Server"))), "t");

    WebRequestTest::ScriptedResponse unreachable;
    // The transport fails at its start, so there is no status, header or body to report.
    unreachable.startError = kWebErrorCannotResolveHost;
    RemoteLog().responses.push_back(unreachable);
    WWW* failed = Get("http://127.0.0.1/gone");
    EXPECT_EQ(Text(failed->get_error()), "Cannot resolve destination host");
    EXPECT_EQ(BytesOf(failed->get_bytes()), "");
    EXPECT_EQ(Text(failed->get_text()), "");
    EXPECT_EQ(failed->get_responseHeaders()->get_Count(), 0);

    // A missing local file is reported like an HTTP 404, but with an empty body.
    WWW* localMissing = Get("file://" + m_Directory.Path() + "/none");
    EXPECT_EQ(Text(localMissing->get_error()), "404 Not Found");
    EXPECT_EQ(Text(localMissing->get_text()), "");
}

TEST_F(WWWTest, PostDataAndHeadersGoWithTheRequest)
{
    WWW* posted = Post("http://127.0.0.1/form", Bytes("a=1&b=2"), {{"X-One", "1"}, {"X-Two", "2"}});
    // Headers without post data make a GET, even through the constructor that takes a body.
    WWW* headersOnly = Post("http://127.0.0.1/get", nullptr, {{"X-One", "1"}});
    ASSERT_NE(posted, nullptr);
    ASSERT_NE(headersOnly, nullptr);
    ASSERT_EQ(RemoteLog().sent.size(), 2u);
    // Refers into the vector of sent requests, so it must be read before another request is sent
    // and the vector grows.
    const WebRequestTest::SentRequest& post = RemoteLog().sent[0];
    EXPECT_EQ(post.method, kWebRequestPost);
    EXPECT_EQ(post.body, "a=1&b=2");
    const auto header = [](const WebRequestTest::SentRequest& sent, const std::string& name)
    {
        for (const auto& [n, v] : sent.headers)
            if (n == name)
                return v;
        // Tells a header that was not sent from one sent with an empty value.
        return std::string("<absent>");
    };
    // The test gave no content type; WWW adds this one to post data.
    EXPECT_EQ(header(post, "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(header(post, "X-One"), "1");
    EXPECT_EQ(header(post, "X-Two"), "2");
    const WebRequestTest::SentRequest& get = RemoteLog().sent[1];
    EXPECT_EQ(get.method, kWebRequestGet);
    // The null body still goes out as an upload of zero bytes, so hasBody is true while the body
    // is empty.
    EXPECT_TRUE(get.hasBody);
    EXPECT_EQ(get.body, "");
    EXPECT_EQ(header(get, "X-One"), "1");
    EXPECT_TRUE(headersOnly->get_isDone());
    EXPECT_EQ(Text(headersOnly->get_error()), "<null>");

    // Reused by the three cases below. Each expects a different class name, so a case that raised
    // nothing would leave the previous name and fail.
    std::string raised;
    Post("http://127.0.0.1/x", nullptr, {{"Content-Length", "3"}}, &raised);
    EXPECT_EQ(raised, "InvalidOperationException");
    Open([](WWW* www) { www->Construct(String("http://127.0.0.1/x"), nullptr, nullptr); }, &raised);
    EXPECT_EQ(raised, "NullReferenceException");
    // An empty array is refused, whereas the null one above was accepted as a GET.
    Open([](WWW* www) { www->Construct(String("http://127.0.0.1/x"), Bytes(""), WWW::Headers::New()); }, &raised);
    EXPECT_EQ(raised, "ArgumentException");
    // Still the two from the start: each refused construction raised before anything was sent.
    EXPECT_EQ(RemoteLog().sent.size(), 2u);
}

TEST_F(WWWTest, StatusPhrasesAndEscapingHelpers)
{
    // Mixes known codes with gaps such as 207, 306 and 418 and one below 200; a code without a
    // phrase gives an empty string, not null.
    const std::pair<int64_t, const char*> phrases[] = {
        {200, "OK"},
        {206, "Partial Content"},
        {207, ""},
        {302, "Found"},
        {306, ""},
        {307, "Temporary Redirect"},
        {404, "Not Found"},
        {417, "Expectation Failed"},
        {418, ""},
        {500, "Internal Server Error"},
        {505, "HTTP Version Not Supported"},
        {199, ""},
    };
    for (const auto& [status, phrase] : phrases)
        EXPECT_EQ(Text(WWW::GetStatusText(status)), phrase) << status;
    // The space becomes a plus and the two UTF-8 bytes of the accented letter become lower-case
    // hex. The way back also accepts upper-case hex.
    EXPECT_EQ(Text(WWW::EscapeURL(String("a b\xC3\xA9"))), "a+b%c3%a9");
    EXPECT_EQ(Text(WWW::UnEscapeURL(String("a+b%C3%A9"))), "a b\xC3\xA9");
}

using ManagedTexture = Managed::VorunEngine::Texture2D;

// WWW's texture getter: the downloaded bytes go through the engine's image decoders into a new
// 2 x 2 texture.
class WWWTextureTest : public WWWTest
{
  protected:
    void SetUp() override
    {
        WWWTest::SetUp();
        GetGraphicsCaps().maxTextureSize = 16384;
        InitializeObjectModel(&RegisterTextureClasses);
        // Lets the engine find the managed class for a native texture; other native types get
        // null.
        SetScriptingClassForNativeTypeLookup(
            [](const RuntimeType* type) -> ScriptingClassPtr
            { return type == Texture2D::GetClassType() ? TorvicClassOf<ManagedTexture>() : nullptr; });
    }
    void TearDown() override
    {
        // Textures go first, while the object model and the class lookup still exist; the base
        // fixture goes last.
        for (Texture2D* texture : m_Textures)
        {
            texture->CleanupOnMainThread();
            DestroySingleObject(texture);
        }
        SetScriptingClassForNativeTypeLookup(nullptr);
        CleanupObjectModel();
        WWWTest::TearDown();
    }
    // The engine texture behind a texture the getter made; the test destroys it.
    Texture2D* Native(ManagedTexture* texture)
    {
        // Null is a valid result of the getter, after a network error, and is passed through for
        // the test to check.
        if (texture == nullptr)
            return nullptr;
        auto* native = GetNativeObjectOrRaise<Texture2D>(reinterpret_cast<ScriptingObjectPtr>(texture));
        // Call this once per texture: a second entry would be destroyed again in TearDown.
        m_Textures.push_back(native);
        return native;
    }
    // As a member it exists before SetUp and until after TearDown, so textures are created and
    // destroyed with the device in place.
    ScopedMainRecordingDevice m_Device;
    std::vector<Texture2D*> m_Textures;
};

TEST_F(WWWTextureTest, TheDownloadedImageFillsTheTextureAndFailuresGiveNullOrThePlaceholder)
{
    // 5 x 3 differs from both the initial 2 x 2 and the 8 x 8 placeholder, so the size alone shows
    // which path a texture took.
    const std::vector<uint8_t> png = WriteTestPng(5, 3, MakeTestPattern(5, 3, 4), PNG_COLOR_TYPE_RGBA);
    struct Case
    {
        const char* name;
        WebRequestTest::ScriptedResponse response;
        bool isNull;
        int32_t width;
        int32_t height;
    };
    WebRequestTest::ScriptedResponse unreachable;
    unreachable.startError = kWebErrorCannotResolveHost;
    const Case cases[] = {
        {"an image", {200, {}, std::string(png.begin(), png.end())}, false, 5, 3},
        // Not an image: the decoders leave their placeholder.
        {"garbage", {200, {}, "no image here"}, false, 8, 8},
        {"a 404 with an image body", {404, {}, std::string(png.begin(), png.end())}, false, 5, 3},
        {"a network error", unreachable, true, 0, 0},
    };
    // Only the network error gives null; the 404 decodes its body like any other response.
    for (const Case& test : cases)
    {
        RemoteLog().responses.push_back(test.response);
        WWW* www = Get("http://127.0.0.1/image");
        Texture2D* texture = Native(www->get_texture());
        ASSERT_EQ(texture == nullptr, test.isNull) << test.name;
        if (texture != nullptr)
        {
            EXPECT_EQ(texture->GetDataWidth(), test.width) << test.name;
            EXPECT_EQ(texture->GetDataHeight(), test.height) << test.name;
            EXPECT_TRUE(texture->IsReadable()) << test.name;
        }
    }
}

TEST_F(WWWTextureTest, WhileARemoteDownloadRunsTheTextureIsAnUntouched2x2AndTheFlagDropsThePixels)
{
    RemoteSynchronous() = false;
    const std::vector<uint8_t> png = WriteTestPng(5, 3, MakeTestPattern(5, 3, 4), PNG_COLOR_TYPE_RGBA);
    RemoteLog().responses.push_back({200, {}, std::string(png.begin(), png.end())});
    WWW* www = Get("http://127.0.0.1/slow");
    LogCapture log;
    // The image bytes are already delivered, but the request has not finished, so the getter logs
    // once and leaves the new texture undecoded.
    Texture2D* early = Native(www->get_texture());
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetDataWidth(), 2);
    EXPECT_EQ(log.GetCount(), 1u);
    LastRemoteTransport()->Finish();
    // Passing true gives up the readable copy of the pixels, in contrast to the getter in the test
    // above.
    Texture2D* loaded = Native(www->GetTexture(true));
    EXPECT_EQ(loaded->GetDataWidth(), 5);
    EXPECT_FALSE(loaded->IsReadable());
}
} // namespace

} // namespace WWWTests
