#include "Classes/WebRequests/WWWConnection.h"

#include "Modules/VorunWebRequest/Transport/WebConnectionEvents.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/Foundation/URLLoading/NSOperationQueue.h"
#include "Platform/Foundation/URLLoading/NSURLComponents.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace
{
struct ClassTables
{
    std::mutex mutex;
    std::map<std::string, VorunWWWConnectionDelegate::Factory> delegates{
        {"VorunWWWConnectionDelegate", [] { return new VorunWWWConnectionDelegate(); }}};
    std::map<std::string, VorunWWWConnectionDelegate::RequestProvider> providers{
        {"VorunWWWRequestDefaultProvider", VorunWWWRequestDefaultProviderAllocRequest}};
};

ClassTables& Tables()
{
    static ClassTables s_Tables;
    return s_Tables;
}
} // namespace

void VorunWWWConnectionDelegate::RegisterDelegateClass(const std::string& name, Factory factory)
{
    std::lock_guard<std::mutex> lock(Tables().mutex);
    Tables().delegates[name] = std::move(factory);
}

void VorunWWWConnectionDelegate::RegisterRequestProvider(const std::string& name, RequestProvider provider)
{
    std::lock_guard<std::mutex> lock(Tables().mutex);
    Tables().providers[name] = std::move(provider);
}

NSMutableURLRequest VorunWWWRequestDefaultProviderAllocRequest(const std::string& method, const std::string& url,
                                                               const VorunWWWHeaders* headers)
{
    NSMutableURLRequest request;
    request.url = url;
    request.httpMethod = method;
    if (headers != nullptr)
        for (const auto& [name, value] : *headers)
            request.headers.Set(name, value);
    request.cachePolicy = NSURLRequestReloadIgnoringLocalCacheData;
    return request;
}

VorunWWWConnectionDelegate* VorunWWWConnectionDelegate::NewDelegateWithCStringURL(const char* url, void* udata)
{
    return NewDelegateWithURL(url != nullptr ? url : "", udata);
}

VorunWWWConnectionDelegate* VorunWWWConnectionDelegate::NewDelegateWithURL(const std::string& url, void* udata)
{
    return NewDelegateOfClass(WWWDelegateClassName, url, udata);
}

VorunWWWConnectionDelegate* VorunWWWConnectionDelegate::NewDelegateOfClass(const std::string& className,
                                                                           const std::string& url, void* udata)
{
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(Tables().mutex);
        const auto found = Tables().delegates.find(className);
        if (found != Tables().delegates.end())
            factory = found->second;
    }
    if (!factory)
        HandleAssertionFailure("newDelegateWithURL:udata:", __FILE__, __LINE__,
                               "You MUST subclass VorunWWWConnectionDelegate");
    return factory()->InitWithURL(url, udata);
}

NSMutableURLRequest VorunWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method,
                                                                        const std::string& url,
                                                                        const VorunWWWHeaders* headers)
{
    return NewRequestOfProvider(WWWRequestProviderClassName, method, url, headers);
}

NSMutableURLRequest VorunWWWConnectionDelegate::NewRequestOfProvider(const std::string& providerName,
                                                                     const std::string& method, const std::string& url,
                                                                     const VorunWWWHeaders* headers)
{
    RequestProvider provider;
    {
        std::lock_guard<std::mutex> lock(Tables().mutex);
        const auto found = Tables().providers.find(providerName);
        if (found != Tables().providers.end())
            provider = found->second;
    }
    if (!provider)
        HandleAssertionFailure("newRequestForHTTPMethod:url:headers:", __FILE__, __LINE__,
                               "You MUST implement VorunWWWRequestProvider protocol");
    return provider(method, url, headers);
}

VorunWWWConnectionDelegate::~VorunWWWConnectionDelegate() { Cleanup(); }

VorunWWWConnectionDelegate* VorunWWWConnectionDelegate::InitWithURL(const std::string& url, void* udata)
{
    m_RetryCount = 0;
    const std::optional<NSURLComponents> parts = NSURLComponents::FromString(url);
    m_Url = parts && parts->user ? ExtractUserPassFromUrl(url) : url;
    m_Udata = udata;
    if (parts && EqualsIgnoringCase(parts->scheme, "http"))
        NSLog("%s", kClearTextWarning);
    return this;
}

std::string VorunWWWConnectionDelegate::ExtractUserPassFromUrl(const std::string& url)
{
    std::optional<NSURLComponents> parts = NSURLComponents::FromString(url);
    if (!parts)
        return url;
    m_User = parts->user;
    m_Password = parts->password;
    parts->user.reset();
    parts->password.reset();
    return parts->String();
}

void VorunWWWConnectionDelegate::SetRequest(std::shared_ptr<NSMutableURLRequest> request)
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    m_Request = std::move(request);
}

std::shared_ptr<NSMutableURLRequest> VorunWWWConnectionDelegate::Request() const
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    return m_Request;
}

void VorunWWWConnectionDelegate::SetConnection(std::shared_ptr<NSURLConnection> connection)
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    m_Connection = std::move(connection);
}

std::shared_ptr<NSURLConnection> VorunWWWConnectionDelegate::Connection() const
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    return m_Connection;
}

std::string VorunWWWContentLength(uint64_t length) { return std::to_string(length); }

NSOperationQueue& VorunCreateWebRequestQueue()
{
    static NSOperationQueue* s_Queue = nullptr;
    static std::once_flag s_Once;
    std::call_once(s_Once,
                   []
                   {
                       const size_t processors = std::max(1u, std::thread::hardware_concurrency());
                       // Lives as long as the process: workers may still be finishing a load at exit.
                       s_Queue = new NSOperationQueue("com.vorun.WebOperationQueue", 5 * processors);
                   });
    return *s_Queue;
}

void VorunWWWConnectionDelegate::Send(const void* body, uint64_t bodyLength, uint64_t timeoutSeconds,
                                      bool wantCertificateCallback)
{
    std::shared_ptr<NSMutableURLRequest> request = Request();
    if (!request)
        return;
    if (bodyLength != 0 && body != nullptr)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        request->httpBody = std::vector<uint8_t>(bytes, bytes + bodyLength);
        request->headers.Set("Content-Length", VorunWWWContentLength(bodyLength));
    }
    else if (bodyLength != 0)
    {
        size_t count = kStreamChunkSize;
        const void* chunk = VorunWebRequestGetUploadData(m_Udata, &count);
        if (chunk != nullptr && count > 0)
        {
            count = std::min(count, kStreamChunkSize);
            CFStreamPair pair = CFStreamCreateBoundPair(kStreamChunkSize);
            request->httpBodyStream = pair.readStream;
            request->headers.Set("Transfer-Encoding", "chunked");
            pair.writeStream->Open();
            const ptrdiff_t written = pair.writeStream->Write(static_cast<const uint8_t*>(chunk), count);
            // A failed write takes nothing.
            if (written > 0)
                VorunWebRequestConsumeUploadData(m_Udata, static_cast<size_t>(written));
            if (count > kStreamChunkSize - 1 || written < static_cast<ptrdiff_t>(count))
                m_OutputStream = pair.writeStream;
            else
                pair.writeStream->Close();
        }
    }
    request->timeoutInterval = static_cast<double>(timeoutSeconds);
    NSOperationQueue& queue = VorunCreateWebRequestQueue();
    if (wantCertificateCallback)
        m_WantCertificateCallback = true;
    auto connection = std::make_shared<NSURLConnection>(*request, this, false);
    SetConnection(connection);
    m_ManuallyHandleRedirect = true;
    connection->SetDelegateQueue(&queue);
    StartConnection();
}

void VorunWWWConnectionDelegate::StartConnection()
{
    if (!m_ConnectionCancelled)
        if (std::shared_ptr<NSURLConnection> connection = Connection())
            connection->Start();
    m_ConnectionStarted = true;
}

void VorunWWWConnectionDelegate::CancelConnection()
{
    if (m_ConnectionStarted)
        if (std::shared_ptr<NSURLConnection> connection = Connection())
            connection->Cancel();
    m_ConnectionCancelled = true;
}

void VorunWWWConnectionDelegate::Cleanup()
{
    CancelConnection();
    // A connection made but never started runs no callback; cancelling it waits for none.
    if (std::shared_ptr<NSURLConnection> connection = Connection())
        connection->Cancel();
    SetConnection(nullptr);
    SetRequest(nullptr);
}

void VorunWWWConnectionDelegate::HandleResponse(const NSHTTPURLResponse& response)
{
    m_Status = response.statusCode;
    VorunReportWebRequestStatus(m_Udata, m_Status);
    for (const auto& [name, value] : response.headers.All())
        VorunReportWebRequestResponseHeader(m_Udata, name.c_str(), value.c_str());
    const bool redirect = m_Status >= 300 && m_Status <= 399;
    m_EstimatedLength =
        response.expectedContentLength >= 1 && !redirect ? static_cast<uint64_t>(response.expectedContentLength) : 0;
    VorunReportWebRequestReceivedResponse(m_Udata, static_cast<uint32_t>(m_EstimatedLength));
}

bool VorunWWWConnectionDelegate::HandleAuthenticationChallenge(NSURLConnection&, NSURLAuthenticationChallenge&)
{
    return false;
}

std::optional<NSMutableURLRequest>
VorunWWWConnectionDelegate::WillSendRequest(NSURLConnection&, NSMutableURLRequest request,
                                            const NSHTTPURLResponse* redirectResponse)
{
    if (redirectResponse == nullptr || !m_ManuallyHandleRedirect)
        return request;
    NSHTTPURLResponse reported;
    reported.url = redirectResponse->url;
    reported.statusCode = redirectResponse->statusCode;
    reported.headers = redirectResponse->headers;
    reported.headers.Set("Location", request.url);
    HandleResponse(reported);
    CancelConnection();
    return std::nullopt;
}

void VorunWWWConnectionDelegate::DidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& response)
{
    HandleResponse(response);
}

void VorunWWWConnectionDelegate::DidReceiveData(NSURLConnection&, const uint8_t* bytes, size_t count)
{
    VorunReportWebRequestReceivedData(m_Udata, bytes, static_cast<uint32_t>(count),
                                      static_cast<uint32_t>(m_EstimatedLength));
}

void VorunWWWConnectionDelegate::DidFailWithError(NSURLConnection&, int32_t errorCode)
{
    VorunReportWebRequestNetworkError(m_Udata, errorCode);
    VorunReportWebRequestFinishedLoadingData(m_Udata);
}

void VorunWWWConnectionDelegate::DidFinishLoading(NSURLConnection&)
{
    VorunReportWebRequestFinishedLoadingData(m_Udata);
}

bool VorunWWWConnectionDelegate::FeedOutputStream()
{
    size_t count = kStreamChunkSize;
    const void* chunk = VorunWebRequestGetUploadData(m_Udata, &count);
    if (chunk == nullptr)
        count = 0;
    count = std::min(count, kStreamChunkSize);
    ptrdiff_t written = 0;
    if (count > 0)
    {
        written = m_OutputStream->Write(static_cast<const uint8_t*>(chunk), count);
        // A failed write takes nothing.
        if (written > 0)
            VorunWebRequestConsumeUploadData(m_Udata, static_cast<size_t>(written));
    }
    return count < kStreamChunkSize && written == static_cast<ptrdiff_t>(count);
}

void VorunWWWConnectionDelegate::DidSendBodyData(NSURLConnection&, int64_t, int64_t totalBytesWritten, int64_t)
{
    VorunReportWebRequestSentBytes(m_Udata, static_cast<uint64_t>(totalBytesWritten));
    if (m_OutputStream && FeedOutputStream())
    {
        m_OutputStream->Close();
        m_OutputStream.reset();
    }
}

void VorunWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(NSURLConnection& connection,
                                                                           NSURLAuthenticationChallenge& challenge)
{
    if (challenge.AuthenticationMethod() == NSURLAuthenticationMethodServerTrust)
    {
        if (!m_WantCertificateCallback)
            return challenge.PerformDefaultHandling();
        const SecTrust* trust = challenge.ServerTrust();
        SecTrustResultType result = kSecTrustResultInvalid;
        if (trust == nullptr || SecTrustEvaluate(trust, &result) != 0)
            return challenge.PerformDefaultHandling();
        if (result != kSecTrustResultProceed && result != kSecTrustResultUnspecified &&
            result != kSecTrustResultRecoverableTrustFailure)
            return challenge.PerformDefaultHandling();
        const std::vector<uint8_t>* leaf = SecTrustLeafCertificateData(trust);
        if (leaf != nullptr && VorunReportWebRequestValidateCertificate(m_Udata, leaf->data(), leaf->size()))
            return challenge.UseCredential(NSURLCredential::CredentialForTrust(trust));
        return challenge.CancelAuthenticationChallenge();
    }
    if (HandleAuthenticationChallenge(connection, challenge))
        return;
    ++m_RetryCount;
    if (m_RetryCount <= 1 && m_User && !m_User->empty() && m_Password && !m_Password->empty())
        return challenge.UseCredential(
            NSURLCredential::CredentialWithUser(*m_User, *m_Password, NSURLCredentialPersistenceNone));
    challenge.CancelAuthenticationChallenge();
}

VorunWWWConnectionDelegate* VorunCreateWebRequest(void* udata, const char* method, const VorunWWWHeaders* headers,
                                                  const char* url)
{
    VorunWWWConnectionDelegate* connection = VorunWWWConnectionDelegate::NewDelegateWithCStringURL(url, udata);
    connection->SetRequest(std::make_shared<NSMutableURLRequest>(VorunWWWConnectionDelegate::NewRequestForHTTPMethod(
        method != nullptr ? method : "GET", connection->Url(), headers)));
    return connection;
}

void VorunSendWebRequest(VorunWWWConnectionDelegate* connection, const void* body, uint64_t length,
                         uint64_t timeoutSeconds, bool wantCertificateCallback)
{
    connection->Send(body, length, timeoutSeconds, wantCertificateCallback);
}

void VorunCancelWebRequest(VorunWWWConnectionDelegate* connection) { connection->CancelConnection(); }

void VorunDestroyWebRequest(VorunWWWConnectionDelegate* connection)
{
    connection->Cleanup();
    delete connection;
}
