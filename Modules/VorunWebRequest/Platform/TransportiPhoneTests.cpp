/*
 * Drives whole requests through the shell's bridge against a loopback HTTP server, and checks the
 * error code mapping by itself. The fixture installs the transport and a redirect resolver around
 * each test; NewRequest and AttachBody build a request, and Run sends it and copies the result
 * into an Outcome. Answer supplies the server's replies by path. The tests cover normal and
 * redirected responses, header folding, certificate decisions, time-out, abort, a refused
 * connection and an absent bridge.
 */
#include "Modules/VorunWebRequest/Platform/TransportiPhone.h"

#include "Classes/WebRequests/ShellWebRequestTransport.h"
#include "Modules/VorunWebRequest/CertificateHandler.h"
#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"
#include "Modules/VorunWebRequest/Transport/WebConnectionBridge.h"
#include "Modules/VorunWebRequest/UploadHandlerRaw.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Modules/VorunWebRequest/WebRequestTestCompletion.h"
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Chooses the reply by path. "/echo" returns the method, a space and the received body, so a GET
// without a body gives "GET " with the space kept. "/moved" points to "/echo", and any path not
// named here gets a 200 announcing 3000 bytes.
LoopbackResponse Answer(const LoopbackRequest& request)
{
    if (request.target == "/missing")
        return {LoopbackHttpServer::Head(404, "Not Found", {"Content-Length: 9"}), Bytes("not here!"), 0};
    if (request.target == "/moved")
        return {LoopbackHttpServer::Head(302, "Found", {"Location: /echo", "Content-Length: 0"}), {}, 0};
    if (request.target == "/echo")
    {
        const std::string body = request.method + " " + std::string(request.body.begin(), request.body.end());
        return {LoopbackHttpServer::Head(200, "OK",
                                         {"Content-Type: text/plain", "Set-Cookie: a=1", "Set-Cookie: b=2",
                                          "Content-Length: " + std::to_string(body.size())}),
                Bytes(body), 0};
    }
    return {LoopbackHttpServer::Head(200, "OK", {"Content-Length: 3000"}), {}, 3000};
}

EngineString ResolveAgainstHost(const EngineString& url, const EngineString& location)
{
    if (location.c_str()[0] != '/')
        return location;
    const std::string base(url.c_str());
    return EngineString((base.substr(0, base.find('/', base.find("//") + 2)) + location.c_str()).c_str());
}

// Gives a fixed verdict without looking at the certificate and counts how often it was asked. The
// counter is atomic because the bridge asks on its worker threads while the test reads on its own.
class AnsweringCertificateHandler : public CertificateHandler
{
  public:
    explicit AnsweringCertificateHandler(bool trust) : m_Trust(trust) {}
    bool ValidateCertificate(const mbedtls_x509_crt&) override
    {
        ++asked;
        return m_Trust;
    }
    std::atomic<int> asked{0};

  private:
    bool m_Trust;
};

// Holds copies, so the values stay usable after the request and its download buffer are released.
struct Outcome
{
    VorunWebRequestState state;
    int64_t error;
    int64_t status;
    std::string body;
};

class TransportiPhoneTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }
    void SetUp() override
    {
        GetVorunWebRequestManager().Initialize();
        // Installed anew before each test, because one of them removes the bridge.
        InstallShellWebRequestTransport();
        VorunWebRequestProto::SetRedirectResolver(&ResolveAgainstHost);
    }
    void TearDown() override
    {
        // The resolver and the transport factory are global hooks; clearing them keeps this
        // fixture's setup out of tests that run later in the same process.
        VorunWebRequestProto::SetRedirectResolver(nullptr);
        VorunWebRequest::SetPlatformTransportFactory(nullptr);
        GetVorunWebRequestManager().Shutdown();
    }

    // The caller owns the returned request and must release it.
    static VorunWebRequest* NewRequest(const std::string& url, VorunWebRequestMethod method)
    {
        VorunWebRequest* request = VorunWebRequest::Create();
        EXPECT_EQ(request->SetUrl(url.c_str()), kWebErrorNone);
        EXPECT_EQ(request->SetMethod(method), kWebErrorNone);
        DownloadHandlerBuffer* buffer = DownloadHandlerBuffer::Create();
        EXPECT_EQ(request->SetDownloadHandler(buffer), kWebErrorNone);
        // Drops only the local reference; the request keeps the handler, which Run reads after
        // completion.
        buffer->Release();
        return request;
    }
    static void AttachBody(VorunWebRequest& request, const std::string& body, bool chunked)
    {
        UploadHandlerRaw* raw = UploadHandlerRaw::Create(body.data(), body.size());
        EXPECT_EQ(request.SetUploadHandler(raw), kWebErrorNone);
        // As with the download buffer, the request holds on to the upload handler after this
        // release.
        raw->Release();
        EXPECT_EQ(request.SetChunked(chunked), kWebErrorNone);
    }
    // Expects a request from NewRequest, since the download handler is used without a null check.
    static Outcome Run(VorunWebRequest& request)
    {
        bool completed = false;
        EXPECT_EQ(WebRequestTest::SendAndWaitForCompletion(request, completed), kWebErrorNone);
        EXPECT_TRUE(completed);
        DownloadHandler* download = request.GetDownloadHandler();
        return {request.GetState(), request.GetError(), request.GetResponseCode(),
                std::string(reinterpret_cast<const char*>(download->GetData()), download->GetDataSize())};
    }
};

TEST_F(TransportiPhoneTest, RequestsOverTheBridgeEndByTheirResponses)
{
    LoopbackHttpServer server(false, &Answer);
    struct Case
    {
        const char* path;
        VorunWebRequestMethod method;
        const char* upload;
        bool chunked;
        Outcome expected;
        std::vector<size_t> chunks;
    };
    // Long enough to need several chunks: 3000 bytes leave as 1024, 1024 and a last one of 952.
    const std::string large(3000, 'u');
    // The expected body of "/download" is left empty because only its size is checked below. The
    // chunk list stays empty for each upload that is not chunked.
    const Case cases[] = {
        {"/download", kWebRequestGet, nullptr, false, {kWebRequestDone, 0, 200, std::string()}, {}},
        {"/missing", kWebRequestGet, nullptr, false, {kWebRequestHttpError, 10, 404, "not here!"}, {}},
        {"/echo", kWebRequestPost, "raw bytes", false, {kWebRequestDone, 0, 200, "POST raw bytes"}, {}},
        {"/echo", kWebRequestPut, large.c_str(), true, {kWebRequestDone, 0, 200, "PUT " + large}, {1024, 1024, 952}},
        // 302 turns the POST into a GET without its body.
        {"/moved", kWebRequestPost, "dropped", false, {kWebRequestDone, 0, 200, "GET "}, {}},
    };
    for (const Case& test : cases)
    {
        // The server's list grows over all cases, so this count marks where the current case
        // begins. A redirect adds two entries: served[before] is then the POST to "/moved" and
        // served.back() the GET to "/echo".
        const size_t before = server.Requests().size();
        VorunWebRequest* request = NewRequest(server.BaseUrl() + test.path, test.method);
        if (test.upload != nullptr)
            AttachBody(*request, test.upload, test.chunked);
        const Outcome outcome = Run(*request);
        EXPECT_EQ(outcome.state, test.expected.state) << test.path;
        EXPECT_EQ(outcome.error, test.expected.error) << test.path;
        EXPECT_EQ(outcome.status, test.expected.status) << test.path;
        if (std::string(test.path) == "/download")
            EXPECT_EQ(outcome.body.size(), 3000u);
        else
            EXPECT_EQ(outcome.body, test.expected.body) << test.path;
        const std::vector<LoopbackRequest> served = server.Requests();
        // Also guards the access to served[before], which would be out of range if no request had
        // arrived.
        ASSERT_GT(served.size(), before);
        EXPECT_EQ(served.back().chunkSizes, test.chunks) << test.path;
        // Looked up on the first request of the case, so for the redirect it is the original POST
        // that must carry the header.
        const std::string* version = served[before].Find("X-Vorun-Version");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(*version, VorunWebRequestProto::kEngineVersion);
        request->Release();
    }
}

// The reply holds two Set-Cookie fields, a=1 and b=2, which the request must offer as one joined
// value.
TEST_F(TransportiPhoneTest, RepeatedResponseHeadersAndTheContentTypeReachTheRequest)
{
    LoopbackHttpServer server(false, &Answer);
    VorunWebRequest* request = NewRequest(server.BaseUrl() + "/echo", kWebRequestGet);
    Run(*request);
    EngineString value;
    ASSERT_TRUE(request->GetResponseHeader("Set-Cookie", value));
    // The URL loading folds a repeated field before the bridge sees it.
    EXPECT_STREQ(value.c_str(), "a=1, b=2");
    EXPECT_STREQ(request->GetDownloadHandler()->GetContentType().c_str(), "text/plain");
    request->Release();
}

// Runs the same request twice over a TLS server, changing only the handler's verdict, so the
// difference in outcome comes from that answer.
TEST_F(TransportiPhoneTest, ACertificateHandlerDecidesOverTheTestServersCertificate)
{
    LoopbackHttpServer server(true, &Answer);
    for (const bool trust : {true, false})
    {
        VorunWebRequest* request = NewRequest(server.BaseUrl() + "/echo", kWebRequestGet);
        AnsweringCertificateHandler* handler = VORUN_NEW(AnsweringCertificateHandler, kMemWebRequest)(trust);
        EXPECT_EQ(request->SetCertificateHandler(handler), kWebErrorNone);
        const Outcome outcome = Run(*request);
        // At least one call is required, not exactly one, so a repeated question does not fail the
        // test.
        EXPECT_GE(handler->asked.load(), 1) << trust;
        // The test's own reference lasts until here, which keeps the counter readable after the
        // request has ended.
        handler->Release();
        if (trust)
        {
            EXPECT_EQ(outcome.state, kWebRequestDone);
            EXPECT_EQ(outcome.body, "GET ");
        }
        else
        {
            EXPECT_EQ(outcome.state, kWebRequestNetworkError);
            // A refused certificate must give some web request error; the exact code is printed on
            // failure but not fixed.
            EXPECT_TRUE(IsWebRequestError(outcome.error)) << outcome.error;
        }
        request->Release();
    }
}

// The server holds its answer until the test lets it go, after the request has ended.
TEST_F(TransportiPhoneTest, AStalledServerEndsInATimeoutAndAnAbortEndsWith17)
{
    std::promise<void> release;
    // A shared future can be waited on by several handler calls, and both the timed and the
    // aborted request leave one waiting.
    std::shared_future<void> released = release.get_future().share();
    LoopbackHttpServer server(false,
                              [released](const LoopbackRequest& request)
                              {
                                  released.wait();
                                  return Answer(request);
                              });
    VorunWebRequest* timed = NewRequest(server.BaseUrl() + "/echo", kWebRequestGet);
    // One whole second reaches the bridge as 1. Anything below 1000 would be replaced there by 60
    // seconds, and since the silent server triggers no data event, the test would take that long.
    timed->SetTimeout(1000);
    const Outcome timedOut = Run(*timed);
    EXPECT_EQ(timedOut.state, kWebRequestNetworkError);
    EXPECT_EQ(timedOut.error, kWebErrorTimeout);
    timed->Release();

    // Aborted from a main-thread job while it waits for the server.
    VorunWebRequest* aborted = NewRequest(server.BaseUrl() + "/echo", kWebRequestGet);
    // Queued before the send below, which returns to this thread only once waiting is over.
    GetBackgroundJobQueue()->ScheduleMainThreadJob(
        [](void* request) { static_cast<VorunWebRequest*>(request)->Abort(); }, aborted);
    bool completed = false;
    ASSERT_EQ(WebRequestTest::SendAndWaitForCompletion(*aborted, completed), kWebErrorNone);
    EXPECT_TRUE(completed);
    EXPECT_EQ(aborted->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(aborted->GetError(), kWebErrorAborted);
    aborted->Release();
    // Lets the held handlers return before the server goes out of scope. Both requests have ended
    // by now, so the late answers cannot change their outcome.
    release.set_value();
}

TEST_F(TransportiPhoneTest, ARefusedConnectionEndsWith8)
{
    std::string url;
    {
        // The server lives only in this block. Once it is gone its address is still well formed
        // but nothing listens there, so the connection is refused.
        LoopbackHttpServer closed(false, &Answer);
        url = closed.BaseUrl() + "/";
    }
    VorunWebRequest* request = NewRequest(url, kWebRequestGet);
    const Outcome outcome = Run(*request);
    EXPECT_EQ(outcome.state, kWebRequestNetworkError);
    EXPECT_EQ(outcome.error, kWebErrorCannotConnectToHost);
    request->Release();
}

TEST_F(TransportiPhoneTest, WithoutTheShellsBridgeARequestEndsWith37)
{
    LoopbackHttpServer server(false, &Answer);
    // Only the bridge is removed and the transport factory stays, so the request still reaches
    // Start, which fails before it creates a connection. The empty request list confirms that
    // nothing was sent.
    SetWebConnectionBridge(nullptr);
    VorunWebRequest* request = NewRequest(server.BaseUrl() + "/download", kWebRequestGet);
    const Outcome outcome = Run(*request);
    EXPECT_EQ(outcome.error, kWebErrorNotImplemented);
    EXPECT_TRUE(server.Requests().empty());
    request->Release();
}

TEST(MapPlatformError, NamedCodesMapAndOthersGive2)
{
    // Includes both ends of the certificate range, -1201 and -1206, and -1207 just past it, which
    // must fall to the unknown error. 0 and -1 show that common neutral values have no mapping of
    // their own.
    const std::pair<int64_t, VorunWebRequestError> cases[] = {
        {-999, kWebErrorAborted},
        {-1001, kWebErrorTimeout},
        {-72007, kWebErrorTimeout},
        {-1003, kWebErrorCannotResolveHost},
        {-1004, kWebErrorCannotConnectToHost},
        {-1007, kWebErrorTooManyRedirects},
        {-1009, kWebErrorNoInternetConnection},
        {-1010, kWebErrorInvalidRedirect},
        {-1016, kWebErrorUnrecognizedContentEncoding},
        {-1102, kWebErrorReadError},
        {-1200, kWebErrorSslCannotConnect},
        {-1201, kWebErrorSslCertificateError},
        {-1206, kWebErrorSslCertificateError},
        {-1207, kWebErrorUnknown},
        {-3003, kWebErrorWriteError},
        {122, kWebErrorLoginFailed},
        {300, kWebErrorSslNotSupported},
        {303, kWebErrorHeaderNameContainsInvalidCharacters},
        {305, kWebErrorMalformattedUrl},
        {306, kWebErrorCannotResolveProxy},
        {0, kWebErrorUnknown},
        {-1, kWebErrorUnknown},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(MapPlatformError(code), expected) << code;
}
} // namespace
