#include "Classes/WebRequests/WWWConnection.h"

#include "Classes/WebRequests/TestSupport/WWWConnectionTestSupport.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Foundation/URLLoading/NSOperationQueue.h"
#include "Platform/Foundation/URLLoading/NSURLError.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace
{
using Fixture = BridgeTestFixture;
} // namespace

TEST(WWWConnection, TakesCredentialsOutOfTheUrlAndOffersThemOnce)
{
    Fixture f(false);
    testing::internal::CaptureStderr();
    VorunWWWConnectionDelegate* c =
        VorunCreateWebRequest(&f.transport, "GET", nullptr, f.Url("user:secret@", "/private/a?q=1#frag").c_str());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(VorunWWWConnectionDelegate::kClearTextWarning), std::string::npos);
    EXPECT_EQ(c->Url(), f.server.BaseUrl() + "/private/a?q=1#frag");
    EXPECT_EQ(c->User(), "user");
    EXPECT_EQ(c->Password(), "secret");
    EXPECT_EQ(c->Request()->url, c->Url());
    EXPECT_EQ(c->Request()->cachePolicy, NSURLRequestReloadIgnoringLocalCacheData);
    VorunSendWebRequest(c, nullptr, 0, 30, false);
    EXPECT_TRUE(f.transport.WaitForFinish());
    VorunDestroyWebRequest(c);
    EXPECT_EQ(f.transport.events, (std::vector<std::string>{"status 200", "response 7", "finished"}));
    EXPECT_EQ(f.transport.body, "welcome");
    const std::vector<LoopbackRequest> requests = f.server.Requests();
    ASSERT_EQ(requests.size(), 2u) << "the 401, then the answer";
    EXPECT_EQ(requests[0].target, "/private/a?q=1");
    EXPECT_EQ(requests[0].Find("Authorization"), nullptr);

    // Credentials the server refuses: offered once, then the challenge is cancelled. A user
    // without a password is never offered.
    for (const char* userInfo : {"user:wrong@", "user:@", "user@"})
    {
        RecordingTransport transport;
        VorunWWWConnectionDelegate* refused =
            VorunCreateWebRequest(&transport, "GET", nullptr, f.Url(userInfo, "/private").c_str());
        VorunSendWebRequest(refused, nullptr, 0, 30, false);
        EXPECT_TRUE(transport.WaitForFinish());
        EXPECT_EQ(refused->RetryCount(), std::string(userInfo) == "user:wrong@" ? 2 : 1) << userInfo;
        VorunDestroyWebRequest(refused);
        EXPECT_EQ(transport.events, (std::vector<std::string>{
                                        "error " + std::to_string(NSURLErrorUserCancelledAuthentication), "finished"}))
            << userInfo;
    }
}

TEST(WWWConnection, WarnsAboutClearTextForAnyLetterCase)
{
    RecordingTransport transport;
    for (const auto& [url, warns] : {std::pair{"http://h/", true}, std::pair{"HTTP://h/", true},
                                     std::pair{"HtTp://u:p@h/", true}, std::pair{"https://h/", false}})
    {
        testing::internal::CaptureStderr();
        VorunWWWConnectionDelegate* c = VorunCreateWebRequest(&transport, "GET", nullptr, url);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("You are using download over http.") != std::string::npos, warns) << url;
        VorunDestroyWebRequest(c);
    }
}

TEST(WWWConnection, ReportsARedirectWithAnAbsoluteLocationAndCancels)
{
    Fixture f(false);
    VorunWWWConnectionDelegate* c = f.Run("GET", f.server.BaseUrl() + "/moved", nullptr, 0);
    EXPECT_TRUE(f.transport.WaitForEvent("response 0"));
    // The bridge cancels right after the report, in the same callback.
    while (!c->ConnectionCancelled())
        std::this_thread::yield();
    VorunDestroyWebRequest(c);
    EXPECT_EQ(f.transport.events, (std::vector<std::string>{"status 302", "response 0"}))
        << "no data, failure or finish after the redirect";
    EXPECT_EQ(f.transport.headers["Location"], f.server.BaseUrl() + "/target?b=2");
    EXPECT_EQ(f.transport.headers["Content-Length"], "4");
    EXPECT_EQ(f.server.Requests().size(), 1u) << "not followed";
}

TEST(WWWConnection, ReportsAnUnknownLengthAsZero)
{
    Fixture f(false);
    VorunWWWConnectionDelegate* c = f.Run("GET", f.server.BaseUrl() + "/chunked", nullptr, 0);
    EXPECT_TRUE(f.transport.WaitForFinish());
    VorunDestroyWebRequest(c);
    EXPECT_EQ(f.transport.events, (std::vector<std::string>{"status 200", "response 0", "finished"}));
    EXPECT_EQ(f.transport.body, "hello");
    EXPECT_EQ(f.transport.dataExpectedLength, 0u);
}

TEST(WWWConnection, SendsWholeAndStreamedBodies)
{
    Fixture f(false);
    const std::vector<uint8_t> whole = Bytes("0123456789");
    VorunWWWConnectionDelegate* c = f.Run("POST", f.server.BaseUrl() + "/whole", whole.data(), whole.size());
    EXPECT_TRUE(f.transport.WaitForFinish());
    VorunDestroyWebRequest(c);
    EXPECT_EQ(f.transport.events, (std::vector<std::string>{"sent 10", "status 200", "response 10", "finished"}));

    struct Case
    {
        size_t size;
        // Asks of the upload handler: a stream kept open after a full chunk asks once more.
        size_t asks;
        std::vector<size_t> chunks;
    };
    for (const Case& test :
         {Case{300, 1, {300}}, Case{1024, 2, {1024}}, Case{3000, 3, {1024, 1024, 952}}, Case{0, 1, {}}})
    {
        RecordingTransport transport;
        transport.upload.assign(test.size, 'u');
        VorunWWWConnectionDelegate* streamed =
            VorunCreateWebRequest(&transport, "PUT", nullptr, (f.server.BaseUrl() + "/streamed").c_str());
        // A length without a body pointer streams from the upload handler.
        VorunSendWebRequest(streamed, nullptr, 5000, 30, false);
        EXPECT_TRUE(transport.WaitForFinish());
        EXPECT_EQ(transport.asked.size(), test.asks) << test.size;
        VorunDestroyWebRequest(streamed);
        const LoopbackRequest request = f.server.Requests().back();
        EXPECT_EQ(request.chunkSizes, test.chunks) << test.size;
        EXPECT_EQ(request.body.size(), test.size);
        EXPECT_EQ(request.chunked, test.size > 0) << "an empty first chunk sends no body";
        EXPECT_EQ(request.Find("Transfer-Encoding") != nullptr, test.size > 0);
        for (size_t asked : transport.asked)
            EXPECT_EQ(asked, 1024u);
        EXPECT_EQ(transport.consumed, test.chunks);
        std::vector<std::string> expected;
        size_t total = 0;
        for (size_t chunk : test.chunks)
            expected.push_back("sent " + std::to_string(total += chunk));
        for (const char* e : {"status 200", "response 11", "finished"})
            expected.push_back(e);
        if (test.size >= 1000)
            expected[expected.size() - 2] = "response 12";
        if (test.size < 10)
            expected[expected.size() - 2] = "response 9";
        EXPECT_EQ(transport.events, expected) << test.size;
    }
}

TEST(WWWConnection, AFailedStreamWriteConsumesNothing)
{
    RecordingTransport transport;
    transport.upload.assign(4096, 'x');
    // The connection fails at once (no such scheme to load), leaving the stream open.
    VorunWWWConnectionDelegate* c = VorunCreateWebRequest(&transport, "PUT", nullptr, "ftp://127.0.0.1/");
    VorunSendWebRequest(c, nullptr, 4096, 30, false);
    EXPECT_TRUE(transport.WaitForFinish());
    ASSERT_TRUE(c->HasOutputStream());
    // The cancel closes the read end: the next write fails.
    VorunCancelWebRequest(c);
    std::shared_ptr<NSURLConnection> connection = c->Connection();
    c->DidSendBodyData(*connection, 1024, 1024, -1);
    EXPECT_EQ(transport.consumed, std::vector<size_t>{1024});
    EXPECT_TRUE(c->HasOutputStream());
    VorunDestroyWebRequest(c);
}

TEST(WWWConnection, ContentLengthHoldsTheWholeUnsignedLength)
{
    EXPECT_EQ(VorunWWWContentLength(7), "7");
    EXPECT_EQ(VorunWWWContentLength(0x80000001ull), "2147483649");
    EXPECT_EQ(VorunWWWContentLength(0x100000005ull), "4294967301");
}

TEST(WWWConnection, ACancelBeforeSendingNeverStarts)
{
    Fixture f(false);
    VorunWWWConnectionDelegate* c =
        VorunCreateWebRequest(&f.transport, "GET", nullptr, (f.server.BaseUrl() + "/").c_str());
    VorunCancelWebRequest(c);
    VorunSendWebRequest(c, nullptr, 0, 30, false);
    EXPECT_FALSE(c->ConnectionStarted() && !c->ConnectionCancelled());
    ASSERT_NE(c->Connection(), nullptr) << "the connection is made";
    VorunDestroyWebRequest(c);
    EXPECT_TRUE(f.transport.events.empty());
    EXPECT_TRUE(f.server.Requests().empty());
}

TEST(WWWConnection, DestroyReturnsOnlyWhenNoCallbackRuns)
{
    LoopbackHttpServer server(
        false,
        [](const LoopbackRequest&)
        {
            LoopbackResponse response{LoopbackHttpServer::Head(200, "OK", {"Content-Length: 67108864"}), {}, 64u << 20};
            return response;
        });
    auto transport = std::make_unique<RecordingTransport>();
    std::promise<void> entered;
    std::atomic<bool> destroying{false};
    std::atomic<bool> callbackDone{false};
    std::atomic<int> calls{0};
    transport->onData = [&]
    {
        if (calls++ == 0)
        {
            entered.set_value();
            while (!destroying)
                std::this_thread::yield();
        }
        callbackDone = true;
    };
    VorunWWWConnectionDelegate* c =
        VorunCreateWebRequest(transport.get(), "GET", nullptr, (server.BaseUrl() + "/large").c_str());
    VorunSendWebRequest(c, nullptr, 0, 30, false);
    entered.get_future().wait();
    destroying = true;
    VorunDestroyWebRequest(c);
    EXPECT_TRUE(callbackDone);
    const int after = calls;
    // Any callback after this point would reach the freed record.
    transport.reset();
    EXPECT_LT(after, 1024) << "the load stopped";
}

TEST(WWWConnection, HandlesServerTrustByTheCertificateFlag)
{
    Fixture f(true);
    // Without the flag the system checks the chain: a self-signed server fails.
    VorunWWWConnectionDelegate* c = f.Run("GET", f.server.BaseUrl() + "/", nullptr, 0, false);
    EXPECT_TRUE(f.transport.WaitForFinish());
    VorunDestroyWebRequest(c);
    EXPECT_EQ(f.transport.events,
              (std::vector<std::string>{"error " + std::to_string(NSURLErrorServerCertificateUntrusted), "finished"}));
    // With it the engine decides.
    for (bool accept : {true, false})
    {
        RecordingTransport transport;
        transport.acceptCertificate = accept;
        VorunWWWConnectionDelegate* checked =
            VorunCreateWebRequest(&transport, "GET", nullptr, (f.server.BaseUrl() + "/").c_str());
        VorunSendWebRequest(checked, nullptr, 0, 30, true);
        EXPECT_TRUE(transport.WaitForFinish());
        VorunDestroyWebRequest(checked);
        EXPECT_EQ(transport.certificate, f.server.CertificateDer());
        if (accept)
            EXPECT_EQ(transport.events,
                      (std::vector<std::string>{"certificate", "status 200", "response 9", "finished"}));
        else
            EXPECT_EQ(transport.events,
                      (std::vector<std::string>{"certificate",
                                                "error " + std::to_string(NSURLErrorUserCancelledAuthentication),
                                                "finished"}));
    }
}

TEST(WWWConnection, TrustResultsReachTheEngineOnlyWhenTheyMaySucceed)
{
    struct TrustChallenge
    {
        uint32_t flags;
        bool certificates;
        bool reachesEngine;
    };
    for (const TrustChallenge& t : {TrustChallenge{0, true, true}, TrustChallenge{0x08, true, true},
                                    TrustChallenge{0x02, true, false}, TrustChallenge{0, false, false}})
    {
        RecordingTransport transport;
        VorunWWWConnectionDelegate* c = VorunCreateWebRequest(&transport, "GET", nullptr, "https://h/");
        VorunSendWebRequest(c, nullptr, 0, 30, true);
        VorunCancelWebRequest(c);
        SecTrust trust;
        trust.verificationFlags = t.flags;
        if (t.certificates)
            trust.certificates.push_back({1, 2, 3});
        NSURLAuthenticationChallenge challenge(NSURLAuthenticationMethodServerTrust, &trust, 0, "");
        c->WillSendRequestForAuthenticationChallenge(*c->Connection(), challenge);
        EXPECT_EQ(!transport.certificate.empty(), t.reachesEngine) << t.flags;
        EXPECT_EQ(challenge.GetAnswer(), t.reachesEngine ? NSURLAuthenticationChallenge::Answer::UseCredential
                                                         : NSURLAuthenticationChallenge::Answer::PerformDefaultHandling)
            << t.flags;
        VorunDestroyWebRequest(c);
    }
}

TEST(WWWConnection, MisconfiguredClassNamesFailTheAssertion)
{
    try
    {
        VorunWWWConnectionDelegate::NewDelegateOfClass("NSObject", "https://h/", nullptr);
        ADD_FAILURE();
    }
    catch (const NSException& e)
    {
        EXPECT_STREQ(e.Reason(), "You MUST subclass VorunWWWConnectionDelegate");
    }
    try
    {
        VorunWWWConnectionDelegate::NewRequestOfProvider("NSObject", "GET", "https://h/", nullptr);
        ADD_FAILURE();
    }
    catch (const NSException& e)
    {
        EXPECT_STREQ(e.Reason(), "You MUST implement VorunWWWRequestProvider protocol");
    }
    EXPECT_EQ(VorunCreateWebRequestQueue().MaxConcurrentOperationCount(),
              5 * std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_NE(VorunCreateWebRequestQueue().Name().find(".WebOperationQueue"), std::string::npos);
}
