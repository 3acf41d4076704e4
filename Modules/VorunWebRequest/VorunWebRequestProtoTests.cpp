/*
 * Drives whole web requests against a scripted transport and checks the state, result, headers and
 * handler effects they leave behind. Each test fills a shared log with the responses to play,
 * builds a request, calls Begin and then reads both the request and what the log recorded as sent,
 * closed, cleaned up or aborted. Except in the last test no job system is started, so the steps
 * run on the calling thread and results can be checked as soon as a call returns. Asynchronous
 * requests stay suspended until the test finishes the transport by hand, while the last test uses
 * real workers and waits for handler destruction instead.
 */
#include "Modules/VorunWebRequest/VorunWebRequestProto.h"

#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"
#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/UploadHandlerRaw.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace VorunWebRequestProtoTests
{
using namespace WebRequestTest;

// Stands in for the managed resolver. A location that does not begin with a slash, including an
// empty one, is returned as it is; one that does replaces everything after the host.
EngineString ResolveAgainstHost(const EngineString& url, const EngineString& location)
{
    if (location.c_str()[0] != '/')
        return location;
    const std::string base(url.c_str());
    const size_t path = base.find('/', base.find("//") + 2);
    return EngineString((base.substr(0, path) + location.c_str()).c_str());
}

// Gives each test a running manager, a redirect resolver and a fresh log. Requests are locals of
// the test bodies, so they let go of their transports before the log goes away.
class VorunWebRequestProtoTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        GetVorunWebRequestManager().Initialize();
        VorunWebRequestProto::SetRedirectResolver(ResolveAgainstHost);
    }
    void TearDown() override
    {
        // The resolver is static, so it would otherwise stay installed for tests outside this
        // fixture.
        VorunWebRequestProto::SetRedirectResolver(nullptr);
        GetVorunWebRequestManager().Shutdown();
    }

    // With synchronous set, the scripted transport ends its transmission during the send, and
    // Begin returns with the request finished. Without it, a send that starts well leaves the
    // request executing until the test calls Finish on the transport.
    RequestPtr MakeRequest(const char* url, bool synchronous = true)
    {
        RequestPtr request(TestRequest::Create(m_Log, synchronous));
        EXPECT_EQ(request->SetUrl(url), kWebErrorNone);
        return request;
    }
    // The returned pointer is borrowed: the creator's reference is dropped here and the request's
    // own keeps the buffer alive, so it may be used only as long as the request lives.
    DownloadHandlerBuffer* AttachBuffer(VorunWebRequestProto& request)
    {
        DownloadHandlerBuffer* buffer = DownloadHandlerBuffer::Create();
        EXPECT_EQ(request.SetDownloadHandler(buffer), kWebErrorNone);
        buffer->Release();
        return buffer;
    }
    // The body may contain null bytes, since its size is passed along. As in AttachBuffer, the
    // request ends up as the handler's only owner.
    void AttachBody(VorunWebRequestProto& request, const std::string& body, const char* contentType = "")
    {
        UploadHandlerRaw* raw = UploadHandlerRaw::Create(body.data(), body.size());
        raw->SetContentType(contentType);
        EXPECT_EQ(request.SetUploadHandler(raw), kWebErrorNone);
        raw->Release();
    }
    // Names are compared exactly, case included, unlike the request's own response header lookup.
    // The marker text for a missing header keeps it apart from one sent with an empty value.
    static std::string Header(const SentRequest& sent, const char* name)
    {
        for (const auto& [n, v] : sent.headers)
            if (n == name)
                return v;
        return "<absent>";
    }

    // Shared by all requests of one test, so its counters add up across them unless the test
    // clears them.
    TransportLog m_Log;
};

TEST_F(VorunWebRequestProtoTest, AGetRunsPrepareSendAndFinishAndCarriesTheEngineVersion)
{
    m_Log.responses.push_back({200, {{"Content-Type", "text/plain"}, {"X-A", "1"}, {"x-a", "2"}}, "hello"});
    RequestPtr request = MakeRequest("http://127.0.0.1/a");
    DownloadHandlerBuffer* buffer = AttachBuffer(*request);
    EXPECT_EQ(request->GetDownloadProgress(), 0.0f);
    EXPECT_EQ(request->GetResponseCode(), 0);
    EngineString value;
    // Before Begin there is no response, so the lookup fails and the key list is empty.
    EXPECT_FALSE(request->GetResponseHeader("X-A", value));
    EXPECT_TRUE(request->GetResponseHeaderKeys().empty());
    ASSERT_EQ(request->Begin(), kWebErrorNone);

    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->GetError(), kWebErrorNone);
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(request->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(request->GetDownloadedBytes(), 5u);
    EXPECT_TRUE(buffer->IsDone());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), 5), "hello");
    ASSERT_TRUE(request->GetResponseHeader("x-A", value));
    // The lookup ignores case, and the two headers that differ only in case were joined in order
    // of arrival: "1" and "2" become "1,2".
    EXPECT_STREQ(value.c_str(), "1,2");
    EXPECT_FALSE(request->GetResponseHeader("X-B", value));
    const dynamic_array<EngineString> keys = request->GetResponseHeaderKeys();
    // Three header lines give two keys, because the joined one counts once and keeps the spelling
    // that came first.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_STREQ(keys[0].c_str(), "Content-Type");
    EXPECT_STREQ(keys[1].c_str(), "X-A");
    ASSERT_EQ(m_Log.sent.size(), 1u);
    EXPECT_EQ(m_Log.sent[0].method, kWebRequestGet);
    EXPECT_FALSE(m_Log.sent[0].hasBody);
    EXPECT_EQ(Header(m_Log.sent[0], "X-Vorun-Version"), "2018.1.6f1");
    // A content type is added only for an upload, and this request has no body.
    EXPECT_EQ(Header(m_Log.sent[0], "Content-Type"), "<absent>");
    EXPECT_EQ(m_Log.closes, 1);
    EXPECT_EQ(m_Log.cleanups, 1);
    // Drops the last reference, which must take the transport with it.
    request.reset();
    EXPECT_TRUE(m_Log.destroyed);
}

TEST_F(VorunWebRequestProtoTest, A404EndsAsAnHttpErrorWithItsBodyKept)
{
    m_Log.responses.push_back({404, {}, "not here"});
    RequestPtr request = MakeRequest("http://127.0.0.1/missing");
    DownloadHandlerBuffer* buffer = AttachBuffer(*request);
    // Begin reports only whether the request could be started; the HTTP failure shows up in the
    // state and the result.
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    EXPECT_EQ(request->GetState(), kWebRequestHttpError);
    EXPECT_TRUE(request->IsHttpError());
    EXPECT_EQ(request->GetError(), kWebErrorGenericHttpError);
    EXPECT_EQ(request->GetResponseCode(), 404);
    EXPECT_TRUE(buffer->IsDone());
    EXPECT_EQ(buffer->GetDataSize(), 8u);
    // A response that ends in an HTTP error is cleaned up but not closed, whereas the successful
    // GET counts one of each.
    EXPECT_EQ(m_Log.closes, 0);
    EXPECT_EQ(m_Log.cleanups, 1);
}

TEST_F(VorunWebRequestProtoTest, AfterSendingSettersGive31AndASecondBeginGives35)
{
    RequestPtr request = MakeRequest("http://127.0.0.1/");
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    EXPECT_EQ(request->Begin(), kWebErrorAlreadySent);
    EXPECT_EQ(request->SetUrl("http://other/"), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetMethod(kWebRequestPost), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetCustomMethod("PATCH"), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetChunked(true), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRequestHeader("X-A", "1"), kWebErrorCannotModifyRequest);
    // Null is refused like any other handler: what counts is that the request was sent, not the
    // argument.
    EXPECT_EQ(request->SetDownloadHandler(nullptr), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetUploadHandler(nullptr), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRedirectLimit(3), kWebErrorCannotModifyRequest);
    // A refused setter leaves the old value in place.
    EXPECT_STREQ(request->GetUrl().c_str(), "http://127.0.0.1/");
    EXPECT_EQ(m_Log.sent.size(), 1u);
}

TEST_F(VorunWebRequestProtoTest, AbortBeforeSendingMakesBeginReturn17AndSendsNothing)
{
    RequestPtr request = MakeRequest("http://127.0.0.1/");
    // The abort is recorded on a request that has not started; Begin then finds the error and
    // gives up before any transport sends.
    request->Abort();
    EXPECT_EQ(request->GetError(), kWebErrorAborted);
    EXPECT_EQ(request->Begin(), kWebErrorAborted);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_TRUE(m_Log.sent.empty());
    // The failed Begin still used up the request's one send, so the second reports the repeat
    // rather than the abort.
    EXPECT_EQ(request->Begin(), kWebErrorAlreadySent);
}

// The cases run from weakest to strongest source: the default type, then the upload handler's
// type, then a header set on the request.
TEST_F(VorunWebRequestProtoTest, UploadsGetAContentTypeUnlessOneIsSet)
{
    struct Case
    {
        const char* handlerType;
        const char* header;
        const char* expected;
    };
    const Case cases[] = {
        {"", nullptr, "application/octet-stream"},
        {"application/json", nullptr, "application/json"},
        {"application/json", "text/csv", "text/csv"},
    };
    for (const Case& c : cases)
    {
        // The log outlives each pass, and the checks below expect this pass's request at index 0.
        m_Log.sent.clear();
        RequestPtr request = MakeRequest("http://127.0.0.1/up");
        ASSERT_EQ(request->SetMethod(kWebRequestPut), kWebErrorNone);
        AttachBody(*request, "payload", c.handlerType);
        if (c.header != nullptr)
        {
            ASSERT_EQ(request->SetRequestHeader("content-type", c.header), kWebErrorNone);
        }
        ASSERT_EQ(request->Begin(), kWebErrorNone);
        ASSERT_EQ(m_Log.sent.size(), 1u);
        const SentRequest& sent = m_Log.sent[0];
        // A header set by the caller keeps its lower-case spelling on the way out, while the added
        // one is "Content-Type", so the exact lookup needs the matching name.
        EXPECT_EQ(c.header != nullptr ? Header(sent, "content-type") : Header(sent, "Content-Type"), c.expected);
        EXPECT_EQ(sent.body, "payload");
        EXPECT_EQ(request->GetUploadProgress(), 1.0f);
        EXPECT_EQ(request->GetUploadedBytes(), 7u);
    }
}

TEST_F(VorunWebRequestProtoTest, CustomVerbsMustBeHttpTokens)
{
    RequestPtr request = MakeRequest("http://127.0.0.1/");
    // The spaces and line breaks would end the verb early and turn the rest into further request
    // text, so the whole string is refused.
    EXPECT_EQ(request->SetCustomMethod("GET / HTTP/1.1\r\nHost: x\r\n\r\nGET"), kWebErrorInvalidMethod);
    EXPECT_EQ(request->SetCustomMethod(""), kWebErrorInvalidMethod);
    EXPECT_EQ(request->SetCustomMethod("DE LETE"), kWebErrorInvalidMethod);
    // The three refused verbs must not have switched the request to the custom method.
    EXPECT_EQ(request->GetMethod(), kWebRequestGet);
    ASSERT_EQ(request->SetCustomMethod("PATCH"), kWebErrorNone);
    EXPECT_EQ(request->GetMethod(), kWebRequestCustom);
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    EXPECT_EQ(m_Log.sent[0].method, kWebRequestCustom);
    EXPECT_EQ(m_Log.sent[0].customMethod, "PATCH");
}

TEST_F(VorunWebRequestProtoTest, RedirectsChangeTheMethodAndBodyByStatus)
{
    struct Case
    {
        int64_t status;
        VorunWebRequestMethod secondMethod;
        bool secondHasBody;
    };
    // Each request starts as a POST with a body. 302 and 303 turn it into a GET, the others keep
    // POST, and of these five only 307 sends the body a second time.
    const Case cases[] = {
        {302, kWebRequestGet, false},  {303, kWebRequestGet, false}, {301, kWebRequestPost, false},
        {308, kWebRequestPost, false}, {307, kWebRequestPost, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        m_Log.sent.clear();
        m_Log.responses = {{c.status, {{"Location", "/next"}}, ""}, {200, {}, "done"}};
        RequestPtr request = MakeRequest("http://127.0.0.1:8080/first?q=1");
        ASSERT_EQ(request->SetMethod(kWebRequestPost), kWebErrorNone);
        AttachBody(*request, "form=1");
        DownloadHandlerBuffer* buffer = AttachBuffer(*request);
        ASSERT_EQ(request->Begin(), kWebErrorNone);
        EXPECT_EQ(request->GetState(), kWebRequestDone);
        EXPECT_EQ(request->GetResponseCode(), 200);
        EXPECT_EQ(request->GetRedirectCount(), 1);
        // The request's own URL moves to the redirect's target, and the old path and query are
        // gone.
        EXPECT_STREQ(request->GetUrl().c_str(), "http://127.0.0.1:8080/next");
        ASSERT_EQ(m_Log.sent.size(), 2u);
        EXPECT_EQ(m_Log.sent[0].body, "form=1");
        EXPECT_EQ(m_Log.sent[1].url, "http://127.0.0.1:8080/next");
        EXPECT_EQ(m_Log.sent[1].method, c.secondMethod);
        EXPECT_EQ(m_Log.sent[1].hasBody, c.secondHasBody);
        EXPECT_EQ(m_Log.sent[1].body, c.secondHasBody ? "form=1" : "");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetDataSize()), "done");
    }
}

TEST_F(VorunWebRequestProtoTest, RedirectFailuresEndTheRequest)
{
    // Without a Location there is nowhere to go. The request ends as a network error, yet the 301
    // stays readable as the response code.
    m_Log.responses = {{301, {}, ""}};
    RequestPtr missing = MakeRequest("http://127.0.0.1/");
    ASSERT_EQ(missing->Begin(), kWebErrorNone);
    EXPECT_EQ(missing->GetError(), kWebErrorInvalidRedirect);
    EXPECT_EQ(missing->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(missing->GetResponseCode(), 301);

    m_Log.sent.clear();
    // Forty responses are more than the limit lets through, so it is the limit that ends the loop
    // and not the end of the script.
    m_Log.responses.assign(40, ScriptedResponse{302, {{"Location", "/again"}}, ""});
    RequestPtr looping = MakeRequest("http://127.0.0.1/");
    ASSERT_EQ(looping->Begin(), kWebErrorNone);
    EXPECT_EQ(looping->GetError(), kWebErrorTooManyRedirects);
    // The first transmission does not count as a redirect: 32 redirects are followed, making 33
    // sends, and the redirect asked for by the 33rd response fails. With a limit of 2 below, the
    // same count gives 3.
    EXPECT_EQ(m_Log.sent.size(), 33u);
    EXPECT_EQ(looping->GetState(), kWebRequestNetworkError);

    m_Log.sent.clear();
    m_Log.responses.assign(40, ScriptedResponse{302, {{"Location", "/again"}}, ""});
    RequestPtr limited = MakeRequest("http://127.0.0.1/");
    ASSERT_EQ(limited->SetRedirectLimit(2), kWebErrorNone);
    ASSERT_EQ(limited->Begin(), kWebErrorNone);
    EXPECT_EQ(limited->GetError(), kWebErrorTooManyRedirects);
    EXPECT_EQ(m_Log.sent.size(), 3u);
}

TEST_F(VorunWebRequestProtoTest, AFailedStartStillFinishesAndAbortsTheDownloadHandler)
{
    m_Log.responses = {{0, {}, "", kWebErrorCannotConnectToHost}};
    for (bool synchronous : {true, false})
    {
        RequestPtr request = MakeRequest("http://127.0.0.1:1/", synchronous);
        DownloadHandlerBuffer* buffer = AttachBuffer(*request);
        ASSERT_EQ(request->Begin(), kWebErrorNone);
        // In the asynchronous pass too, the result is there without a call to Finish: a
        // transmission that fails to start must not leave the run suspended.
        EXPECT_EQ(request->GetError(), kWebErrorCannotConnectToHost);
        EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
        EXPECT_FALSE(buffer->IsDone());
        // The log is shared by both passes, so one cleanup per request adds up to 1 and then 2.
        EXPECT_EQ(m_Log.cleanups, synchronous ? 1 : 2);
        m_Log.responses = {{0, {}, "", kWebErrorCannotConnectToHost}};
    }
}

TEST_F(VorunWebRequestProtoTest, AnAsynchronousTransportSuspendsTheRunUntilItFinishes)
{
    m_Log.responses = {{302, {{"Location", "/b"}}, ""}, {200, {}, "ok"}};
    RequestPtr request = MakeRequest("http://127.0.0.1/a", false);
    DownloadHandlerBuffer* buffer = AttachBuffer(*request);
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    EXPECT_EQ(request->GetState(), kWebRequestExecuting);
    EXPECT_FALSE(request->IsDone());
    // The transport is created on the first send and reused for the redirect, so this pointer
    // serves both transmissions.
    ScriptedTransport* transport = request->GetTransport();
    ASSERT_TRUE(transport->IsPending());
    // Ending the first transmission resumes the steps on this thread. By the time the call
    // returns, the redirect has been resolved and the second transmission is already pending.
    transport->Finish();
    EXPECT_EQ(request->GetState(), kWebRequestExecuting);
    ASSERT_EQ(m_Log.sent.size(), 2u);
    EXPECT_EQ(m_Log.sent[1].url, "http://127.0.0.1/b");
    ASSERT_TRUE(transport->IsPending());
    transport->Finish();
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetDataSize()), "ok");
}

TEST_F(VorunWebRequestProtoTest, WhileRunningResponseHeadersShowOnlyAfterTheHandlerSawTheResponseStart)
{
    for (bool withHandler : {false, true})
    {
        SCOPED_TRACE(withHandler);
        m_Log.responses = {{200, {{"X-Answer", "42"}}, "x"}};
        RequestPtr request = MakeRequest("http://127.0.0.1/", false);
        if (withHandler)
            AttachBuffer(*request);
        ASSERT_EQ(request->Begin(), kWebErrorNone);
        ASSERT_TRUE(request->IsExecuting());
        EngineString value;
        // The transport has already delivered the response start at this point, but only a
        // download handler that saw it makes the headers visible during the run.
        EXPECT_EQ(request->GetResponseHeader("X-Answer", value), withHandler);
        EXPECT_EQ(request->GetResponseHeaderKeys().size(), withHandler ? 1u : 0u);
        request->GetTransport()->Finish();
        ASSERT_TRUE(request->IsDone());
        // Once the request is done the headers are visible with or without a handler.
        ASSERT_TRUE(request->GetResponseHeader("x-answer", value));
        EXPECT_STREQ(value.c_str(), "42");
    }
}

TEST_F(VorunWebRequestProtoTest, AbortWhileExecutingEndsWith17)
{
    RequestPtr request = MakeRequest("http://127.0.0.1/", false);
    DownloadHandlerBuffer* buffer = AttachBuffer(*request);
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    ASSERT_TRUE(request->IsExecuting());
    // The abort itself brings the request to its end, with no Finish from the test.
    request->Abort();
    EXPECT_EQ(request->GetError(), kWebErrorAborted);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(m_Log.aborts, 1);
    EXPECT_FALSE(buffer->IsDone());
    // A finished request has nothing left to stop, so the second abort does not reach the
    // transport.
    request->Abort();
    EXPECT_EQ(m_Log.aborts, 1);
}

// Like the bridge's cancellation, the transport's abort waits for the completion another thread
// is delivering, and that delivery takes the request's mutex.
TEST_F(VorunWebRequestProtoTest, AnAbortMeetingADeliveryUnderWayWaitsForItWithoutHoldingTheRequest)
{
    RequestPtr request = MakeRequest("http://127.0.0.1/", false);
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    ASSERT_TRUE(request->IsExecuting());
    // The three semaphores fix the order between the threads: "taken" says the delivery has begun,
    // "deliver" lets it go on, and "delivered" says that Finish has returned.
    std::binary_semaphore taken(0);
    std::binary_semaphore deliver(0);
    std::binary_semaphore delivered(0);
    // Runs inside Finish on the transport thread and holds the delivery just before it reaches the
    // request.
    m_Log.beforeDelivery = [&]
    {
        taken.release();
        deliver.acquire();
    };
    bool deliveryEnded = false;
    // Plays a transport abort that waits for the delivery. If Abort held the request's mutex here,
    // the delivery could not get it, the wait would run out and deliveryEnded would stay false.
    m_Log.onAbort = [&]
    {
        deliver.release();
        // A bound only against a hang.
        deliveryEnded = delivered.try_acquire_for(std::chrono::seconds(30));
    };
    std::thread transportThread(
        [&]
        {
            request->GetTransport()->Finish();
            delivered.release();
        });
    // Without this wait the abort could come before the delivery and end the request as aborted.
    taken.acquire();
    request->Abort();
    transportThread.join();
    EXPECT_TRUE(deliveryEnded) << "the delivery waited for the request's mutex, held by the abort";
    // The delivery came first: the request ends by it, and the abort finds nothing to complete.
    EXPECT_EQ(m_Log.aborts, 1);
    // The transmission was closed as a successful one, and the late abort leaves no trace in the
    // state or the result.
    EXPECT_EQ(m_Log.closes, 1);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->GetError(), kWebErrorNone);
}

// Counts what the request calls on a background worker; its destruction, with the request's,
// tells the test that the whole sequence has run and let go of everything.
class ProbeDownloadHandler : public DownloadHandler
{
  public:
    // The semaphore is held by reference and signalled from the destructor, so it must outlive
    // each handler.
    explicit ProbeDownloadHandler(Semaphore& destroyed) : m_Destroyed(destroyed) {}
    ~ProbeDownloadHandler() override { m_Destroyed.Signal(); }

    // Accepts the whole block and only counts it; returning the full length tells the caller that
    // nothing was refused.
    uint64_t ReceiveData(const void*, uint64_t length) override
    {
        AddReceivedBytes(length);
        return length;
    }
    void ReceiveContentLength(uint64_t) override {}
    void CompleteContent() override { completed.fetch_add(1); }
    const uint8_t* GetData() const override { return nullptr; }
    uint64_t GetCapacity() const override { return 0; }
    uint64_t GetDataSize() const override { return 0; }
    float GetProgress() const override { return 0.0f; }

    // Static because the handlers are gone when the total is read, and atomic because several
    // workers may add to it at once.
    static std::atomic<int> completed;

  private:
    Semaphore& m_Destroyed;
};
std::atomic<int> ProbeDownloadHandler::completed{0};

TEST_F(VorunWebRequestProtoTest, OnTheBackgroundWorkersEachRequestRunsToItsEndAndIsFreed)
{
    // From here on Begin hands the steps to background workers, so nothing can be checked right
    // after it returns.
    InitializeJobSystem();
    constexpr int kRequests = 8;
    // The counter belongs to the process, so a repeated run of this test would otherwise start
    // from the old total.
    ProbeDownloadHandler::completed = 0;
    Semaphore destroyed;
    // A log per request: a transport is destroyed after its request's handler has signalled.
    std::vector<TransportLog> logs(kRequests);
    for (TransportLog& log : logs)
    {
        log.responses.push_back({200, {}, "body"});
        TestRequest* request = TestRequest::Create(log);
        ASSERT_EQ(request->SetUrl("http://127.0.0.1/"), kWebErrorNone);
        ProbeDownloadHandler* handler = VORUN_NEW(ProbeDownloadHandler, kMemWebRequest)(destroyed);
        ASSERT_EQ(request->SetDownloadHandler(handler), kWebErrorNone);
        handler->Release();
        ASSERT_EQ(request->Begin(), kWebErrorNone);
        // The request may still be running here. The reference held by its step sequence keeps it
        // alive, and the handler with it, until the last step lets go.
        request->Release();
    }
    // One wait for each handler destroyed. A request that hangs or leaks its handler shows up as a
    // test that does not end.
    for (int i = 0; i < kRequests; ++i)
        destroyed.WaitForSignal();
    // Comes before the logs are read, because the handler's signal is sent while a worker may
    // still be destroying the transport that writes to them.
    ShutdownJobSystem();
    EXPECT_EQ(ProbeDownloadHandler::completed.load(), kRequests);
    for (const TransportLog& log : logs)
    {
        EXPECT_EQ(log.sent.size(), 1u);
        EXPECT_EQ(log.closes, 1);
        EXPECT_TRUE(log.destroyed);
    }
}
} // namespace VorunWebRequestProtoTests
