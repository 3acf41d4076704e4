#pragma once
// A URL connection: loads one HTTP or HTTPS request on a worker of its delegate queue and tells
// its delegate what happens, on that worker: redirects (the delegate returns the request to
// follow, or none to stop), authentication challenges (server trust for HTTPS, Basic for a 401),
// the response, its data as it arrives, upload progress, then completion or failure (URL error
// codes). A request body is sent whole with "Content-Length", or from a stream in "chunked"
// transfer coding. One request per TCP connection ("Connection: close").
//
// Cancel may be called from any thread, a delegate callback included; from another thread it
// returns once no callback runs, and after it no callback starts. The delegate must outlive the
// connection's callbacks, which Cancel ensures. The destructor cancels and waits for the load to
// end (a load still queued ends as soon as a worker takes it).
#include "Platform/Foundation/URLLoading/NSURLAuthenticationChallenge.h"
#include "Platform/Foundation/URLLoading/NSURLRequest.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class NSOperationQueue;
class NSURLConnection;

class NSURLConnectionDataDelegate
{
  public:
    virtual ~NSURLConnectionDataDelegate() = default;
    // Called before following a redirect; the proposed request, or none to stop loading (then no
    // other callback follows).
    virtual std::optional<NSMutableURLRequest> WillSendRequest(NSURLConnection&, NSMutableURLRequest request,
                                                               const NSHTTPURLResponse* redirectResponse)
    {
        (void)redirectResponse;
        return request;
    }
    virtual void WillSendRequestForAuthenticationChallenge(NSURLConnection&, NSURLAuthenticationChallenge& challenge)
    {
        challenge.PerformDefaultHandling();
    }
    virtual void DidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse&) {}
    virtual void DidReceiveData(NSURLConnection&, const uint8_t* bytes, size_t count) = 0;
    virtual void DidSendBodyData(NSURLConnection&, int64_t bytesWritten, int64_t totalBytesWritten,
                                 int64_t totalBytesExpectedToWrite)
    {
        (void)bytesWritten;
        (void)totalBytesWritten;
        (void)totalBytesExpectedToWrite;
    }
    virtual void DidFailWithError(NSURLConnection&, int32_t errorCode) = 0;
    virtual void DidFinishLoading(NSURLConnection&) = 0;
};

class NSURLConnection
{
  public:
    static constexpr int kMaxRedirects = 16;

    NSURLConnection(NSMutableURLRequest request, NSURLConnectionDataDelegate* delegate, bool startImmediately);
    ~NSURLConnection();
    NSURLConnection(const NSURLConnection&) = delete;
    NSURLConnection& operator=(const NSURLConnection&) = delete;

    // The queue whose workers run the load; before Start. Without one the process's own loader
    // queue runs it. The queue must outlive the load.
    void SetDelegateQueue(NSOperationQueue* queue);
    // Starts the load once; nothing after Cancel.
    void Start();
    void Cancel();
    const NSMutableURLRequest& OriginalRequest() const;

    struct State;

  private:
    std::shared_ptr<State> m_State;
};
