#include "Platform/Foundation/URLLoading/NSURLConnection.h"

#include "Platform/Foundation/URLLoading/HttpResponseParser.h"
#include "Platform/Foundation/URLLoading/NSOperationQueue.h"
#include "Platform/Foundation/URLLoading/NSURLComponents.h"
#include "Platform/Foundation/URLLoading/NSURLError.h"
#include "Platform/Foundation/URLLoading/URLSocketStream.h"

#include <mbedtls/base64.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr size_t kReadBufferSize = 64 * 1024;
constexpr size_t kStreamChunkSize = 1024;

std::chrono::milliseconds TimeoutOf(double seconds)
{
    if (!(seconds > 0.0) || seconds > 1.0e9)
        return std::chrono::milliseconds(-1);
    return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0 + 0.5));
}

std::string Base64(const std::string& text)
{
    std::string out((text.size() + 2) / 3 * 4 + 1, '\0');
    size_t written = 0;
    mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &written,
                          reinterpret_cast<const unsigned char*>(text.data()), text.size());
    out.resize(written);
    return out;
}

bool IsRedirect(int32_t status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The realm of a "Basic" challenge; empty when the header asks for another scheme.
bool BasicChallengeRealm(const std::string& header, std::string& realm)
{
    if (header.size() < 5 || !EqualsIgnoringCase(header.substr(0, 5), "Basic") ||
        (header.size() > 5 && header[5] != ' '))
        return false;
    const size_t start = header.find("realm=\"");
    if (start != std::string::npos)
    {
        const size_t end = header.find('"', start + 7);
        realm = header.substr(start + 7, end == std::string::npos ? std::string::npos : end - start - 7);
    }
    return true;
}

NSOperationQueue& LoaderQueue()
{
    static NSOperationQueue s_Queue("NSURLConnectionLoader", 8);
    return s_Queue;
}
} // namespace

struct NSURLConnection::State
{
    NSMutableURLRequest request;
    NSURLConnectionDataDelegate* delegate;
    NSURLConnection* owner = nullptr;
    NSOperationQueue* queue = nullptr;
    int cancelDescriptor = -1;
    std::mutex mutex;
    std::condition_variable callbackEnded;
    bool started = false;
    bool loadEnded = false;
    bool cancelled = false;
    bool callbackRunning = false;
    std::thread::id callbackThread;

    State(NSMutableURLRequest r, NSURLConnectionDataDelegate* d) : request(std::move(r)), delegate(d)
    {
        cancelDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    ~State()
    {
        if (cancelDescriptor >= 0)
            close(cancelDescriptor);
    }

    // Runs one delegate callback unless the connection is cancelled; false when it is cancelled
    // (before or during the callback).
    template <typename Callback> bool Deliver(Callback&& callback)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (cancelled)
                return false;
            callbackRunning = true;
            callbackThread = std::this_thread::get_id();
        }
        callback(*delegate);
        std::lock_guard<std::mutex> lock(mutex);
        callbackRunning = false;
        callbackThread = std::thread::id();
        callbackEnded.notify_all();
        return !cancelled;
    }

    bool IsCancelled()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return cancelled;
    }

    void Fail(int32_t code)
    {
        if (code == NSURLErrorCancelled && IsCancelled())
            return;
        Deliver([&](NSURLConnectionDataDelegate& d) { d.DidFailWithError(*owner, code); });
    }

    void Load();
    static void RunLoad(void* context);
};

namespace
{
enum class Outcome
{
    Finished,
    Failed,
    Stopped,
    Retry,
};

// Reads one response, telling the delegate: a redirect or a Basic challenge is answered at the
// head; any other response goes to the delegate with its body.
class ResponseReader : public HttpResponseParser::Receiver
{
  public:
    ResponseReader(NSURLConnection::State& state, NSMutableURLRequest& request, int32_t& authenticationFailures,
                   std::optional<std::string>& authorization)
        : m_State(state), m_Request(request), m_AuthenticationFailures(authenticationFailures),
          m_Authorization(authorization)
    {
    }

    void OnHead(const HttpResponseHead& head) override;
    void OnBody(const uint8_t* bytes, size_t count) override
    {
        if (m_Delivering && m_Outcome == Outcome::Finished)
            if (!m_State.Deliver([&](NSURLConnectionDataDelegate& d)
                                 { d.DidReceiveData(*m_State.owner, bytes, count); }))
                m_Outcome = Outcome::Stopped;
    }
    // Whether reading goes on after this head.
    bool Reading() const { return m_Outcome == Outcome::Finished && m_Delivering; }
    bool HeadSeen() const { return m_HeadSeen; }
    Outcome GetOutcome() const { return m_Outcome; }
    int32_t GetError() const { return m_Error; }

  private:
    NSHTTPURLResponse MakeResponse(const HttpResponseHead& head) const;

    NSURLConnection::State& m_State;
    NSMutableURLRequest& m_Request;
    int32_t& m_AuthenticationFailures;
    std::optional<std::string>& m_Authorization;
    bool m_HeadSeen = false;
    bool m_Delivering = false;
    Outcome m_Outcome = Outcome::Finished;
    int32_t m_Error = 0;
};

NSHTTPURLResponse ResponseReader::MakeResponse(const HttpResponseHead& head) const
{
    NSHTTPURLResponse response;
    response.url = m_Request.url;
    response.statusCode = head.statusCode;
    response.httpVersion = "HTTP/1.1";
    for (const auto& [name, value] : head.headers)
    {
        if (const std::string* existing = response.headers.Find(name))
            response.headers.Set(name, *existing + ", " + value);
        else
            response.headers.Set(name, value);
    }
    response.expectedContentLength = head.contentLength;
    return response;
}

void ResponseReader::OnHead(const HttpResponseHead& head)
{
    m_HeadSeen = true;
    NSHTTPURLResponse response = MakeResponse(head);
    const std::string* location = head.Find("Location");
    if (IsRedirect(head.statusCode) && location != nullptr)
    {
        const std::optional<NSURLComponents> base = NSURLComponents::FromString(m_Request.url);
        NSMutableURLRequest proposed = m_Request;
        const NSURLComponents target = base->Resolve(*location);
        proposed.url = target.String();
        if (head.statusCode == 303 ||
            ((head.statusCode == 301 || head.statusCode == 302) && m_Request.httpMethod == "POST"))
        {
            if (proposed.httpMethod != "HEAD")
                proposed.httpMethod = "GET";
            proposed.httpBody.reset();
            proposed.httpBodyStream.reset();
            proposed.headers.Remove("Content-Length");
            proposed.headers.Remove("Content-Type");
            proposed.headers.Remove("Transfer-Encoding");
        }
        std::optional<NSMutableURLRequest> next;
        if (!m_State.Deliver([&](NSURLConnectionDataDelegate& d)
                             { next = d.WillSendRequest(*m_State.owner, std::move(proposed), &response); }) ||
            !next)
        {
            m_Outcome = Outcome::Stopped;
            return;
        }
        const std::optional<NSURLComponents> nextUrl = NSURLComponents::FromString(next->url);
        if (!nextUrl || !EqualsIgnoringCase(nextUrl->host, base->host))
            m_Authorization.reset();
        m_Request = std::move(*next);
        m_Outcome = Outcome::Retry;
        return;
    }
    std::string realm;
    const std::string* authenticate = head.Find("WWW-Authenticate");
    if (head.statusCode == 401 && authenticate != nullptr && BasicChallengeRealm(*authenticate, realm))
    {
        NSURLAuthenticationChallenge challenge(NSURLAuthenticationMethodHTTPBasic, nullptr, m_AuthenticationFailures,
                                               realm);
        if (!m_State.Deliver([&](NSURLConnectionDataDelegate& d)
                             { d.WillSendRequestForAuthenticationChallenge(*m_State.owner, challenge); }))
        {
            m_Outcome = Outcome::Stopped;
            return;
        }
        switch (challenge.GetAnswer())
        {
        case NSURLAuthenticationChallenge::Answer::UseCredential:
            if (m_Request.httpBodyStream)
            {
                // A streamed body cannot be sent a second time.
                m_Outcome = Outcome::Failed;
                m_Error = NSURLErrorUserCancelledAuthentication;
                return;
            }
            ++m_AuthenticationFailures;
            m_Authorization = "Basic " + Base64(challenge.Credential().user + ":" + challenge.Credential().password);
            m_Outcome = Outcome::Retry;
            return;
        case NSURLAuthenticationChallenge::Answer::None:
        case NSURLAuthenticationChallenge::Answer::Cancel:
            m_Outcome = Outcome::Failed;
            m_Error = NSURLErrorUserCancelledAuthentication;
            return;
        default: break;
        }
    }
    if (!m_State.Deliver([&](NSURLConnectionDataDelegate& d) { d.DidReceiveResponse(*m_State.owner, response); }))
    {
        m_Outcome = Outcome::Stopped;
        return;
    }
    m_Delivering = true;
}

std::string RequestHead(const NSMutableURLRequest& request, const NSURLComponents& url,
                        const std::optional<std::string>& authorization, bool chunked)
{
    std::string head = request.httpMethod + " " + url.PathAndQuery() + " HTTP/1.1\r\n";
    std::string host = url.host;
    if (url.port >= 0 && url.port != (EqualsIgnoringCase(url.scheme, "https") ? 443 : 80))
        host = url.host + ":" + std::to_string(url.port);
    if (request.headers.Find("Host") == nullptr)
        head += "Host: " + host + "\r\n";
    for (const auto& [name, value] : request.headers.All())
    {
        if (EqualsIgnoringCase(name, "Connection") || (chunked && EqualsIgnoringCase(name, "Content-Length")) ||
            EqualsIgnoringCase(name, "Transfer-Encoding") ||
            (authorization && EqualsIgnoringCase(name, "Authorization")))
            continue;
        head += name + ": " + value + "\r\n";
    }
    if (authorization)
        head += "Authorization: " + *authorization + "\r\n";
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (request.httpBody && request.headers.Find("Content-Length") == nullptr)
        head += "Content-Length: " + std::to_string(request.httpBody->size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}
} // namespace

void NSURLConnection::State::Load()
{
    NSMutableURLRequest current = request;
    std::optional<std::string> authorization;
    int32_t authenticationFailures = 0;
    const std::chrono::milliseconds timeout = TimeoutOf(current.timeoutInterval);
    for (int attempt = 0;; ++attempt)
    {
        if (attempt > kMaxRedirects + 2)
            return Fail(NSURLErrorHTTPTooManyRedirects);
        const std::optional<NSURLComponents> url = NSURLComponents::FromString(current.url);
        if (!url || url->host.empty())
            return Fail(NSURLErrorBadURL);
        const bool secure = EqualsIgnoringCase(url->scheme, "https");
        if (!secure && !EqualsIgnoringCase(url->scheme, "http"))
            return Fail(NSURLErrorUnsupportedURL);
        URLSocketStream stream(cancelDescriptor, timeout);
        if (const int32_t error = stream.Connect(url->host, url->EffectivePort()))
            return Fail(error);
        if (secure)
        {
            SecTrust trust;
            if (const int32_t error = stream.StartTls(url->host, trust))
                return Fail(error);
            NSURLAuthenticationChallenge challenge(NSURLAuthenticationMethodServerTrust, &trust, 0, std::string());
            if (!Deliver([&](NSURLConnectionDataDelegate& d)
                         { d.WillSendRequestForAuthenticationChallenge(*owner, challenge); }))
                return;
            SecTrustResultType result = kSecTrustResultInvalid;
            switch (challenge.GetAnswer())
            {
            case NSURLAuthenticationChallenge::Answer::UseCredential:
                if (challenge.Credential().trust != nullptr)
                    break;
                return Fail(NSURLErrorServerCertificateUntrusted);
            case NSURLAuthenticationChallenge::Answer::PerformDefaultHandling:
            case NSURLAuthenticationChallenge::Answer::ContinueWithoutCredential:
                SecTrustEvaluate(&trust, &result);
                if (result == kSecTrustResultUnspecified || result == kSecTrustResultProceed)
                    break;
                return Fail(NSURLErrorServerCertificateUntrusted);
            default: return Fail(NSURLErrorUserCancelledAuthentication);
            }
        }
        const bool streamed = current.httpBodyStream != nullptr;
        const std::string head = RequestHead(current, *url, authorization, streamed);
        if (const int32_t error = stream.WriteAll(reinterpret_cast<const uint8_t*>(head.data()), head.size()))
            return Fail(error);
        if (current.httpBody && !current.httpBody->empty())
        {
            const std::vector<uint8_t>& body = *current.httpBody;
            if (const int32_t error = stream.WriteAll(body.data(), body.size()))
                return Fail(error);
            const int64_t size = static_cast<int64_t>(body.size());
            if (!Deliver([&](NSURLConnectionDataDelegate& d) { d.DidSendBodyData(*owner, size, size, size); }))
                return;
        }
        else if (streamed)
        {
            uint8_t chunk[kStreamChunkSize];
            int64_t total = 0;
            for (;;)
            {
                const ptrdiff_t n = current.httpBodyStream->Read(chunk, sizeof(chunk), timeout);
                if (n < 0)
                    return Fail(IsCancelled() ? NSURLErrorCancelled : NSURLErrorTimedOut);
                char size[24];
                const int length = std::snprintf(size, sizeof(size), "%zx\r\n", static_cast<size_t>(n));
                if (const int32_t error =
                        stream.WriteAll(reinterpret_cast<const uint8_t*>(size), static_cast<size_t>(length)))
                    return Fail(error);
                if (n == 0)
                {
                    if (const int32_t error = stream.WriteAll(reinterpret_cast<const uint8_t*>("\r\n"), 2))
                        return Fail(error);
                    break;
                }
                if (const int32_t error = stream.WriteAll(chunk, static_cast<size_t>(n)))
                    return Fail(error);
                if (const int32_t error = stream.WriteAll(reinterpret_cast<const uint8_t*>("\r\n"), 2))
                    return Fail(error);
                total += n;
                if (!Deliver([&](NSURLConnectionDataDelegate& d) { d.DidSendBodyData(*owner, n, total, -1); }))
                    return;
            }
        }
        HttpResponseParser parser(current.httpMethod == "HEAD");
        ResponseReader reader(*this, current, authenticationFailures, authorization);
        std::vector<uint8_t> buffer(kReadBufferSize);
        for (;;)
        {
            const int64_t n = stream.Read(buffer.data(), buffer.size());
            if (n < 0)
                return Fail(static_cast<int32_t>(n));
            const bool ok =
                n == 0 ? parser.FinishAtClose() : parser.Feed(buffer.data(), static_cast<size_t>(n), reader);
            if (reader.GetOutcome() != Outcome::Finished)
                break;
            if (!ok)
                return Fail(reader.HeadSeen() && n == 0 ? NSURLErrorNetworkConnectionLost
                                                        : NSURLErrorBadServerResponse);
            if (parser.IsComplete())
                break;
        }
        switch (reader.GetOutcome())
        {
        case Outcome::Stopped: return;
        case Outcome::Failed: return Fail(reader.GetError());
        case Outcome::Retry: continue;
        case Outcome::Finished: Deliver([&](NSURLConnectionDataDelegate& d) { d.DidFinishLoading(*owner); }); return;
        }
    }
}

NSURLConnection::NSURLConnection(NSMutableURLRequest request, NSURLConnectionDataDelegate* delegate,
                                 bool startImmediately)
    : m_State(std::make_shared<State>(std::move(request), delegate))
{
    m_State->owner = this;
    if (startImmediately)
        Start();
}

NSURLConnection::~NSURLConnection()
{
    Cancel();
    // Waits for the load to end, so that nothing of it outlives the connection; a connection
    // destroyed from its own callback leaves its state to the load.
    std::unique_lock<std::mutex> lock(m_State->mutex);
    if (m_State->started && m_State->callbackThread != std::this_thread::get_id())
        m_State->callbackEnded.wait(lock, [&] { return m_State->loadEnded; });
}

void NSURLConnection::SetDelegateQueue(NSOperationQueue* queue)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->queue = queue;
}

void NSURLConnection::Start()
{
    NSOperationQueue* queue = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        if (m_State->started || m_State->cancelled)
            return;
        m_State->started = true;
        queue = m_State->queue != nullptr ? m_State->queue : &LoaderQueue();
    }
    queue->AddOperation(&State::RunLoad, new std::shared_ptr<State>(m_State));
}

void NSURLConnection::State::RunLoad(void* context)
{
    auto* holder = static_cast<std::shared_ptr<State>*>(context);
    std::shared_ptr<State> state = std::move(*holder);
    delete holder;
    State* load = state.get();
    if (!load->IsCancelled())
        load->Load();
    std::unique_lock<std::mutex> lock(load->mutex);
    if (state.use_count() == 1)
    {
        // The connection is gone (destroyed from one of its callbacks): the state ends here.
        lock.unlock();
        state.reset();
        return;
    }
    // The connection still holds the state, and cannot let go of it before this unlock.
    state.reset();
    load->loadEnded = true;
    load->callbackEnded.notify_all();
}

void NSURLConnection::Cancel()
{
    std::shared_ptr<NSInputStream> body;
    std::unique_lock<std::mutex> lock(m_State->mutex);
    if (!m_State->cancelled)
    {
        m_State->cancelled = true;
        const uint64_t one = 1;
        // Wakes a load waiting on its socket; a full counter is awake already.
        const ssize_t written = write(m_State->cancelDescriptor, &one, sizeof(one));
        (void)written;
        body = m_State->request.httpBodyStream;
    }
    if (m_State->callbackThread != std::this_thread::get_id())
        m_State->callbackEnded.wait(lock, [&] { return !m_State->callbackRunning; });
    lock.unlock();
    // Wakes a load waiting for body bytes.
    if (body)
        body->Close();
}

const NSMutableURLRequest& NSURLConnection::OriginalRequest() const { return m_State->request; }
