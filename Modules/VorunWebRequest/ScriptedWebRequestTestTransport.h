/*
 * Stands in for the network beneath a real request object. TestRequest builds the transport, and
 * both keep a reference to one TransportLog owned by the test, which must outlive them. Start
 * takes the next scripted response, passes its headers to the response record and its body to the
 * download handler, and in asynchronous mode parks the request. Finish or Abort then takes the
 * parked request by an atomic exchange, so one of them delivers the end and not both.
 */
#pragma once
// The web-request tests' transport: serves scripted responses in order, synchronously or when
// the test finishes the transmission, and logs what each request sent.
#include "Modules/VorunWebRequest/DownloadHandler.h"
#include "Modules/VorunWebRequest/UploadHandler.h"
#include "Modules/VorunWebRequest/VorunWebRequestProto.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WebRequestTest
{
// The defaults describe a 200 with no headers and an empty body, which is also what Start serves
// once the script has run out.
struct ScriptedResponse
{
    int64_t status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A start that fails with this code.
    VorunWebRequestError startError = kWebErrorNone;
};

// Strings are copied out of the send description, so a test can look at them after the
// transmission has ended.
struct SentRequest
{
    std::string url;
    VorunWebRequestMethod method;
    std::string customMethod;
    std::vector<std::pair<std::string, std::string>> headers;
    // Tells an upload handler with no bytes from no upload handler at all; `body` is empty in both
    // cases.
    bool hasBody;
    std::string body;
};

// Start removes entries from the front of `responses` and adds one to `sent` per call, so a
// request that follows one redirect uses two responses and leaves two entries.
struct TransportLog
{
    std::deque<ScriptedResponse> responses;
    std::vector<SentRequest> sent;
    int closes = 0;
    int cleanups = 0;
    int aborts = 0;
    // Set by the transport's destructor, so a test can ask about the transport without touching
    // the freed object.
    bool destroyed = false;
    // Called with each send description.
    std::function<void(const WebRequestSendDescription&)> onStart;
    // Called by Finish once it has taken the transmission's end, before it delivers it.
    std::function<void()> beforeDelivery;
    // Called first by each Abort.
    std::function<void()> onAbort;
};

// Serves the scripted responses in order; synchronous, or finishing when the test says.
class ScriptedTransport : public VorunWebRequestTransport
{
  public:
    ScriptedTransport(TransportLog& log, bool synchronous) : m_Log(log), m_Synchronous(synchronous) {}
    ~ScriptedTransport() override { m_Log.destroyed = true; }

    void Abort() override
    {
        // The hook runs before the pending request is taken, so a test can call Finish from here
        // and let it win the race.
        if (m_Log.onAbort)
            m_Log.onAbort();
        ++m_Log.aborts;
        // Finish reads this field after its beforeDelivery hook. An abort made inside that hook
        // finds nothing pending, yet changes the code that Finish then delivers.
        m_Error = kWebErrorAborted;
        // Nothing when Finish took the end first.
        if (VorunWebRequestProto* request = m_Pending.exchange(nullptr))
            request->OnTransportDone(kWebErrorAborted);
    }
    void Cleanup() override { ++m_Log.cleanups; }
    void Close() override { ++m_Log.closes; }
    VorunWebRequestError GetError() const override { return m_Error; }
    // An HTTP error status outranks the transport's own error: after a 404, this stays the HTTP
    // error even if the transmission was aborted.
    VorunWebRequestError GetResult() const override { return m_Status >= 400 ? kWebErrorGenericHttpError : m_Error; }
    int64_t GetStatusCode() const override { return m_Status; }
    bool IsSynchronous() const override { return m_Synchronous; }

    VorunWebRequestError Start(const WebRequestSendDescription& d) override
    {
        // The two empty braces are the headers and the body, filled in below.
        SentRequest sent{d.url.c_str(), d.method, d.customMethod.c_str(), {}, d.uploadHandler != nullptr, {}};
        for (const WebRequestHeader& h : d.requestHeaders->GetEntries())
            sent.headers.emplace_back(h.name.c_str(), h.value.c_str());
        if (d.uploadHandler != nullptr)
        {
            char buffer[256];
            uint64_t n;
            // Both end markers must be tested: kNoData is a large number and would otherwise be
            // taken for a byte count far past the buffer. A raw body of 600 bytes arrives as 256,
            // 256 and 88, then 0 ends the loop.
            while ((n = d.uploadHandler->ReadData(buffer, 1, sizeof(buffer))) != 0 && n != UploadHandler::kNoData)
                sent.body.append(buffer, static_cast<size_t>(n));
        }
        // Logged before the response is looked at, so a start that fails is recorded as well.
        m_Log.sent.push_back(sent);
        // Runs before the next response is taken, so the callback can still queue the response for
        // this very transmission.
        if (m_Log.onStart)
            m_Log.onStart(d);
        ScriptedResponse response = m_Log.responses.empty() ? ScriptedResponse() : m_Log.responses.front();
        if (!m_Log.responses.empty())
            m_Log.responses.pop_front();
        // A failed start has used up its scripted response, but passes on no headers or body and
        // parks nothing, so there is no end for Finish to deliver.
        if (response.startError != kWebErrorNone)
        {
            m_Error = response.startError;
            return response.startError;
        }
        m_Status = response.status;
        for (const auto& [name, value] : response.headers)
            d.response->GetHeaders().SetHeader(name.c_str(), value.c_str(), false);
        if (d.downloadHandler != nullptr)
        {
            // The whole body is handed over inside Start in both modes; asynchronous mode holds
            // back just the end of the transmission.
            d.downloadHandler->OnResponseStarted("text/plain");
            d.downloadHandler->ReceiveContentLength(response.body.size());
            d.downloadHandler->ReceiveData(response.body.data(), response.body.size());
        }
        // Must come last: once the request is parked, another thread may finish it, and by then
        // the status, headers and body have to be in place.
        if (!m_Synchronous)
            m_Pending.store(d.request);
        return kWebErrorNone;
    }

    // The asynchronous transmission's end; any thread.
    void Finish()
    {
        // Call this while IsPending is true, since the pointer is used below without a null check.
        // Taking it before the hook means an Abort from the hook cannot deliver a second end.
        VorunWebRequestProto* request = m_Pending.exchange(nullptr);
        if (m_Log.beforeDelivery)
            m_Log.beforeDelivery();
        request->OnTransportDone(m_Error);
    }
    bool IsPending() const { return m_Pending.load() != nullptr; }

  private:
    TransportLog& m_Log;
    bool m_Synchronous;
    VorunWebRequestError m_Error = kWebErrorNone;
    int64_t m_Status = 0;
    std::atomic<VorunWebRequestProto*> m_Pending{nullptr};
};

class TestRequest : public VorunWebRequestProto
{
  public:
    static TestRequest* Create(TransportLog& log, bool synchronous = true)
    {
        return VORUN_NEW(TestRequest, kMemWebRequest)(log, synchronous);
    }
    // Null until CreateTransport has run. The pointer is not cleared when the transport is
    // destroyed, so check the log's `destroyed` before using it late in a test.
    ScriptedTransport* GetTransport() const { return m_Created; }

  private:
    TestRequest(TransportLog& log, bool synchronous) : m_Log(log), m_Synchronous(synchronous) {}
    VorunWebRequestTransport* CreateTransport() override
    {
        m_Created = VORUN_NEW(ScriptedTransport, kMemWebRequest)(m_Log, m_Synchronous);
        return m_Created;
    }

    TransportLog& m_Log;
    bool m_Synchronous;
    ScriptedTransport* m_Created = nullptr;
};

// Gives up the test's reference instead of deleting, because the request is reference counted and
// may still be held elsewhere.
struct RequestDeleter
{
    void operator()(VorunWebRequestProto* request) const { request->Release(); }
};
using RequestPtr = std::unique_ptr<TestRequest, RequestDeleter>;

} // namespace WebRequestTest
