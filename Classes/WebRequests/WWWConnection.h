#pragma once
// The web-connection bridge: the engine's web requests over the URL loading system. The engine's
// transport creates one connection object per request, sends it, may cancel it and destroys it;
// the object passes every connection event to the transport record (its `udata`) through the
// VorunReportWebRequest* callbacks, on the web operation queue's workers. The bridge reports
// redirects instead of following them, offers the URL's user and password once, hands a server's
// leaf certificate to the engine when asked, and streams a body from the engine's upload handler
// in chunks of at most 1024 bytes.
#include "Platform/Foundation/URLLoading/NSURLConnection.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class NSOperationQueue;

// The classes used at creation, fixed when the shell is built.
#ifndef VORUN_WWW_DELEGATE_CLASS_NAME
#define VORUN_WWW_DELEGATE_CLASS_NAME "VorunWWWConnectionDelegate"
#endif
#ifndef VORUN_WWW_REQUEST_PROVIDER_CLASS_NAME
#define VORUN_WWW_REQUEST_PROVIDER_CLASS_NAME "VorunWWWRequestDefaultProvider"
#endif
inline constexpr const char* WWWDelegateClassName = VORUN_WWW_DELEGATE_CLASS_NAME;
inline constexpr const char* WWWRequestProviderClassName = VORUN_WWW_REQUEST_PROVIDER_CLASS_NAME;

using VorunWWWHeaders = std::map<std::string, std::string>;

class VorunWWWConnectionDelegate : public NSURLConnectionDataDelegate
{
  public:
    // The size of a streamed body's chunk and of its stream pair's buffer.
    static constexpr size_t kStreamChunkSize = 1024;
    static constexpr const char* kClearTextWarning =
        "You are using download over http. Currently Vorun adds NSAllowsArbitraryLoads to Info.plist to simplify "
        "transition, but it will be removed soon. Please consider updating to https.";

    using Factory = std::function<VorunWWWConnectionDelegate*()>;
    using RequestProvider = std::function<NSMutableURLRequest(const std::string& method, const std::string& url,
                                                              const VorunWWWHeaders* headers)>;

    // Classes by name: a connection class is registered with a factory of its objects, so only
    // VorunWWWConnectionDelegate and its subclasses can be; a request provider with its
    // allocRequestForHTTPMethod:url:headers:. The defaults are registered from the start.
    static void RegisterDelegateClass(const std::string& name, Factory factory);
    static void RegisterRequestProvider(const std::string& name, RequestProvider provider);

    static VorunWWWConnectionDelegate* NewDelegateWithCStringURL(const char* url, void* udata);
    static VorunWWWConnectionDelegate* NewDelegateWithURL(const std::string& url, void* udata);
    static NSMutableURLRequest NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                       const VorunWWWHeaders* headers);
    // The same with the class named; a name that is not a connection class (or provider) fails the
    // shell's assertion.
    static VorunWWWConnectionDelegate* NewDelegateOfClass(const std::string& className, const std::string& url,
                                                          void* udata);
    static NSMutableURLRequest NewRequestOfProvider(const std::string& providerName, const std::string& method,
                                                    const std::string& url, const VorunWWWHeaders* headers);

    VorunWWWConnectionDelegate() = default;
    ~VorunWWWConnectionDelegate() override;

    VorunWWWConnectionDelegate* InitWithURL(const std::string& url, void* udata);
    // The URL without its user information; `user` and `password` take it.
    std::string ExtractUserPassFromUrl(const std::string& url);

    void SetRequest(std::shared_ptr<NSMutableURLRequest> request);
    std::shared_ptr<NSMutableURLRequest> Request() const;
    void SetConnection(std::shared_ptr<NSURLConnection> connection);
    std::shared_ptr<NSURLConnection> Connection() const;

    // Sets up the body, the time-out and the flags, and starts the connection on the shared web
    // operation queue.
    void Send(const void* body, uint64_t bodyLength, uint64_t timeoutSeconds, bool wantCertificateCallback);
    void StartConnection();
    void CancelConnection();
    void Abort() { CancelConnection(); }
    // Cancels, then drops the connection and the request. Returns once no callback of this
    // object runs and none can start, unless called from one of its own callbacks.
    void Cleanup();
    void HandleResponse(const NSHTTPURLResponse& response);

    // A subclass that answers a credential challenge itself returns true.
    virtual bool HandleAuthenticationChallenge(NSURLConnection& connection, NSURLAuthenticationChallenge& challenge);

    // The connection's callbacks.
    std::optional<NSMutableURLRequest> WillSendRequest(NSURLConnection& connection, NSMutableURLRequest request,
                                                       const NSHTTPURLResponse* redirectResponse) override;
    void DidReceiveResponse(NSURLConnection& connection, const NSHTTPURLResponse& response) override;
    void DidReceiveData(NSURLConnection& connection, const uint8_t* bytes, size_t count) override;
    void DidFailWithError(NSURLConnection& connection, int32_t errorCode) override;
    void DidFinishLoading(NSURLConnection& connection) override;
    void DidSendBodyData(NSURLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten,
                         int64_t totalBytesExpectedToWrite) override;
    void WillSendRequestForAuthenticationChallenge(NSURLConnection& connection,
                                                   NSURLAuthenticationChallenge& challenge) override;

    void* Udata() const { return m_Udata; }
    const std::string& Url() const { return m_Url; }
    const std::optional<std::string>& User() const { return m_User; }
    const std::optional<std::string>& Password() const { return m_Password; }
    int64_t Status() const { return m_Status; }
    uint64_t EstimatedLength() const { return m_EstimatedLength; }
    int32_t RetryCount() const { return m_RetryCount; }
    bool HasOutputStream() const { return m_OutputStream != nullptr; }
    bool ConnectionStarted() const { return m_ConnectionStarted; }
    bool ConnectionCancelled() const { return m_ConnectionCancelled; }
    bool ManuallyHandleRedirect() const { return m_ManuallyHandleRedirect; }
    bool WantCertificateCallback() const { return m_WantCertificateCallback; }

  private:
    // Pulls up to one chunk from the upload handler into the stream; true when the stream is done.
    bool FeedOutputStream();

    void* m_Udata = nullptr;
    mutable std::mutex m_PropertyMutex;
    std::shared_ptr<NSMutableURLRequest> m_Request;
    std::shared_ptr<NSURLConnection> m_Connection;
    std::string m_Url;
    std::optional<std::string> m_User;
    std::optional<std::string> m_Password;
    int64_t m_Status = 0;
    uint64_t m_EstimatedLength = 0;
    int32_t m_RetryCount = 0;
    std::shared_ptr<NSOutputStream> m_OutputStream;
    std::atomic<bool> m_ConnectionStarted{false};
    std::atomic<bool> m_ConnectionCancelled{false};
    std::atomic<bool> m_ManuallyHandleRedirect{false};
    std::atomic<bool> m_WantCertificateCallback{false};
};

// The default request provider: the URL, the method and the header fields, ignoring locally
// cached data.
NSMutableURLRequest VorunWWWRequestDefaultProviderAllocRequest(const std::string& method, const std::string& url,
                                                               const VorunWWWHeaders* headers);

// The "Content-Length" value of a body of that many bytes: the whole unsigned count.
std::string VorunWWWContentLength(uint64_t length);

// The shared web operation queue: made once, at most 5 times the active processors at once.
NSOperationQueue& VorunCreateWebRequestQueue();

// The functions the engine's transport calls, in their calling order. `headers` null is none.
VorunWWWConnectionDelegate* VorunCreateWebRequest(void* udata, const char* method, const VorunWWWHeaders* headers,
                                                  const char* url);
void VorunSendWebRequest(VorunWWWConnectionDelegate* connection, const void* body, uint64_t length,
                         uint64_t timeoutSeconds, bool wantCertificateCallback);
void VorunCancelWebRequest(VorunWWWConnectionDelegate* connection);
void VorunDestroyWebRequest(VorunWWWConnectionDelegate* connection);
