#include "Platform/Foundation/URLLoading/NSURLConnection.h"

#include "Platform/Foundation/URLLoading/NSOperationQueue.h"
#include "Platform/Foundation/URLLoading/NSURLError.h"
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

using namespace std::chrono_literals;

namespace
{
// Records what the connection tells it; answers challenges and redirects as set.
class RecordingDelegate : public NSURLConnectionDataDelegate
{
  public:
    std::function<void(NSURLAuthenticationChallenge&)> answer = [](NSURLAuthenticationChallenge& c)
    { c.PerformDefaultHandling(); };
    bool followRedirects = true;

    std::optional<NSMutableURLRequest> WillSendRequest(NSURLConnection&, NSMutableURLRequest request,
                                                       const NSHTTPURLResponse* redirect) override
    {
        Add("redirect " + std::to_string(redirect->statusCode) + " " + request.url);
        if (!followRedirects)
        {
            End();
            return std::nullopt;
        }
        return request;
    }
    void WillSendRequestForAuthenticationChallenge(NSURLConnection&, NSURLAuthenticationChallenge& c) override
    {
        Add("challenge " + c.AuthenticationMethod() + " " + std::to_string(c.PreviousFailureCount()));
        if (c.ServerTrust() != nullptr)
            leaf = *SecTrustLeafCertificateData(c.ServerTrust());
        answer(c);
    }
    void DidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& r) override
    {
        Add("response " + std::to_string(r.statusCode) + " " + std::to_string(r.expectedContentLength));
    }
    void DidReceiveData(NSURLConnection&, const uint8_t* bytes, size_t count) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        body.append(reinterpret_cast<const char*>(bytes), count);
    }
    void DidSendBodyData(NSURLConnection&, int64_t written, int64_t total, int64_t expected) override
    {
        Add("sent " + std::to_string(written) + " " + std::to_string(total) + " " + std::to_string(expected));
    }
    void DidFailWithError(NSURLConnection&, int32_t code) override
    {
        Add("fail " + std::to_string(code));
        End();
    }
    void DidFinishLoading(NSURLConnection&) override
    {
        Add("finish");
        End();
    }

    std::vector<std::string> WaitForEnd()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // A bound only against a hang; the load ends long before.
        EXPECT_TRUE(m_Changed.wait_for(lock, 60s, [&] { return m_Ended; }));
        return events;
    }

    std::vector<std::string> events;
    std::string body;
    std::vector<uint8_t> leaf;

  private:
    void Add(std::string event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        events.push_back(std::move(event));
    }
    void End()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Ended = true;
        m_Changed.notify_all();
    }
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Ended = false;
};

NSMutableURLRequest Request(const std::string& url, const std::string& method = "GET")
{
    NSMutableURLRequest request;
    request.url = url;
    request.httpMethod = method;
    return request;
}

std::vector<std::string> Load(NSMutableURLRequest request, RecordingDelegate& delegate, NSOperationQueue& queue)
{
    NSURLConnection connection(std::move(request), &delegate, false);
    connection.SetDelegateQueue(&queue);
    connection.Start();
    return delegate.WaitForEnd();
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
} // namespace

TEST(NSURLConnection, LoadsSizedAndChunkedBodiesAndSendsBodies)
{
    LoopbackHttpServer server(
        false,
        [](const LoopbackRequest& request)
        {
            if (request.target == "/chunked")
                return LoopbackResponse{LoopbackHttpServer::Head(200, "OK", {"Transfer-Encoding: chunked"}),
                                        Bytes("4\r\nabcd\r\n0\r\n\r\n"), 0};
            return LoopbackResponse{LoopbackHttpServer::Head(200, "OK", {"Content-Length: 6"}), Bytes("sized!"), 0};
        });
    NSOperationQueue queue("test", 2);
    {
        RecordingDelegate delegate;
        EXPECT_EQ(Load(Request(server.BaseUrl() + "/sized?q=1"), delegate, queue),
                  (std::vector<std::string>{"response 200 6", "finish"}));
        EXPECT_EQ(delegate.body, "sized!");
    }
    {
        RecordingDelegate delegate;
        NSMutableURLRequest request = Request(server.BaseUrl() + "/chunked", "POST");
        request.httpBody = Bytes("payload");
        request.headers.Set("X-Test", "1");
        EXPECT_EQ(Load(request, delegate, queue),
                  (std::vector<std::string>{"sent 7 7 7", "response 200 -1", "finish"}));
        EXPECT_EQ(delegate.body, "abcd");
    }
    {
        RecordingDelegate delegate;
        CFStreamPair pair = CFStreamCreateBoundPair(1024);
        pair.writeStream->Open();
        const std::vector<uint8_t> part = Bytes("streamed");
        ASSERT_EQ(pair.writeStream->Write(part.data(), part.size()), 8);
        pair.writeStream->Close();
        NSMutableURLRequest request = Request(server.BaseUrl() + "/upload", "PUT");
        request.httpBodyStream = pair.readStream;
        EXPECT_EQ(Load(request, delegate, queue),
                  (std::vector<std::string>{"sent 8 8 -1", "response 200 6", "finish"}));
    }
    const std::vector<LoopbackRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/sized?q=1");
    EXPECT_EQ(*requests[0].Find("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(std::string(requests[1].body.begin(), requests[1].body.end()), "payload");
    EXPECT_EQ(*requests[1].Find("Content-Length"), "7");
    EXPECT_EQ(*requests[1].Find("X-Test"), "1");
    EXPECT_TRUE(requests[2].chunked);
    EXPECT_EQ(requests[2].chunkSizes, std::vector<size_t>{8});
}

TEST(NSURLConnection, OffersRedirectsAndBasicChallengesToTheDelegate)
{
    LoopbackHttpServer server(
        false,
        [](const LoopbackRequest& request)
        {
            if (request.target == "/old")
                return LoopbackResponse{
                    LoopbackHttpServer::Head(302, "Found", {"Location: new", "Content-Length: 0"}), {}, 0};
            const std::string* authorization = request.Find("Authorization");
            if (authorization == nullptr || *authorization != "Basic dTpw")
                return LoopbackResponse{
                    LoopbackHttpServer::Head(401, "Unauthorized",
                                             {"WWW-Authenticate: Basic realm=\"r\"", "Content-Length: 4"}),
                    Bytes("deny"), 0};
            return LoopbackResponse{LoopbackHttpServer::Head(200, "OK", {"Content-Length: 2"}), Bytes("in"), 0};
        });
    NSOperationQueue queue("test", 2);
    const std::string target = server.BaseUrl() + "/new";
    {
        RecordingDelegate delegate;
        delegate.answer = [](NSURLAuthenticationChallenge& c)
        { c.UseCredential(NSURLCredential::CredentialWithUser("u", "p", NSURLCredentialPersistenceNone)); };
        EXPECT_EQ(Load(Request(server.BaseUrl() + "/old"), delegate, queue),
                  (std::vector<std::string>{"redirect 302 " + target, "challenge NSURLAuthenticationMethodHTTPBasic 0",
                                            "response 200 2", "finish"}));
        EXPECT_EQ(delegate.body, "in");
    }
    {
        RecordingDelegate delegate;
        delegate.followRedirects = false;
        EXPECT_EQ(Load(Request(server.BaseUrl() + "/old"), delegate, queue),
                  (std::vector<std::string>{"redirect 302 " + target}));
    }
    {
        RecordingDelegate delegate;
        EXPECT_EQ(
            Load(Request(target), delegate, queue),
            (std::vector<std::string>{"challenge NSURLAuthenticationMethodHTTPBasic 0", "response 401 4", "finish"}))
            << "default handling delivers the 401";
    }
    {
        RecordingDelegate delegate;
        delegate.answer = [](NSURLAuthenticationChallenge& c) { c.CancelAuthenticationChallenge(); };
        EXPECT_EQ(Load(Request(target), delegate, queue),
                  (std::vector<std::string>{"challenge NSURLAuthenticationMethodHTTPBasic 0",
                                            "fail " + std::to_string(NSURLErrorUserCancelledAuthentication)}));
    }
}

TEST(NSURLConnection, HandsTheServerChainToTheTrustChallenge)
{
    LoopbackHttpServer server(
        true,
        [](const LoopbackRequest&) {
            return LoopbackResponse{LoopbackHttpServer::Head(200, "OK", {"Content-Length: 6"}), Bytes("secure"), 0};
        });
    NSOperationQueue queue("test", 2);
    const std::string challenge = "challenge NSURLAuthenticationMethodServerTrust 0";
    {
        RecordingDelegate delegate;
        SecTrustResultType result = kSecTrustResultInvalid;
        delegate.answer = [&](NSURLAuthenticationChallenge& c)
        {
            SecTrustEvaluate(c.ServerTrust(), &result);
            c.UseCredential(NSURLCredential::CredentialForTrust(c.ServerTrust()));
        };
        EXPECT_EQ(Load(Request(server.BaseUrl() + "/"), delegate, queue),
                  (std::vector<std::string>{challenge, "response 200 6", "finish"}));
        EXPECT_EQ(delegate.body, "secure");
        EXPECT_EQ(delegate.leaf, server.CertificateDer());
        EXPECT_EQ(result, kSecTrustResultRecoverableTrustFailure) << "a self-signed chain";
    }
    {
        RecordingDelegate delegate;
        EXPECT_EQ(
            Load(Request(server.BaseUrl() + "/"), delegate, queue),
            (std::vector<std::string>{challenge, "fail " + std::to_string(NSURLErrorServerCertificateUntrusted)}));
    }
    {
        RecordingDelegate delegate;
        delegate.answer = [](NSURLAuthenticationChallenge& c) { c.CancelAuthenticationChallenge(); };
        EXPECT_EQ(
            Load(Request(server.BaseUrl() + "/"), delegate, queue),
            (std::vector<std::string>{challenge, "fail " + std::to_string(NSURLErrorUserCancelledAuthentication)}));
    }
    EXPECT_EQ(server.Requests().size(), 1u) << "refused chains send no request";
}

TEST(SecTrust, MapsVerificationToTrustResults)
{
    EXPECT_EQ(SecTrustResultForVerificationFlags(0), kSecTrustResultUnspecified);
    EXPECT_EQ(SecTrustResultForVerificationFlags(0x08 | 0x04), kSecTrustResultRecoverableTrustFailure);
    EXPECT_EQ(SecTrustResultForVerificationFlags(0x02), kSecTrustResultFatalTrustFailure) << "revoked";
    SecTrustResultType result = kSecTrustResultInvalid;
    EXPECT_NE(SecTrustEvaluate(nullptr, &result), 0);
    const SecTrust empty;
    EXPECT_NE(SecTrustEvaluate(&empty, &result), 0);
    EXPECT_EQ(SecTrustLeafCertificateData(&empty), nullptr);
}

TEST(NSURLConnection, TimesOutAndCancelsAWaitingLoad)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    LoopbackHttpServer server(
        false,
        [released](const LoopbackRequest&)
        {
            released.wait();
            return LoopbackResponse{LoopbackHttpServer::Head(200, "OK", {"Content-Length: 0"}), {}, 0};
        });
    NSOperationQueue queue("test", 2);
    {
        RecordingDelegate delegate;
        NSMutableURLRequest request = Request(server.BaseUrl() + "/slow");
        request.timeoutInterval = 0.05;
        EXPECT_EQ(Load(request, delegate, queue),
                  (std::vector<std::string>{"fail " + std::to_string(NSURLErrorTimedOut)}));
    }
    {
        RecordingDelegate delegate;
        NSURLConnection connection(Request(server.BaseUrl() + "/slow"), &delegate, false);
        connection.SetDelegateQueue(&queue);
        connection.Cancel();
        connection.Start();
        EXPECT_TRUE(delegate.events.empty()) << "a cancelled connection never starts";
    }
    release.set_value();
    {
        RecordingDelegate delegate;
        EXPECT_EQ(Load(Request("ftp://127.0.0.1/"), delegate, queue),
                  (std::vector<std::string>{"fail " + std::to_string(NSURLErrorUnsupportedURL)}));
    }
}
