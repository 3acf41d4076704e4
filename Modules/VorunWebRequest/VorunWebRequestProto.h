#pragma once
// One web transaction: its URL, method, headers, handlers, responses, state and result, and
// the steps that run it. Setters and Begin run on the caller's thread; the steps run on the
// background job queue's workers, one runner at a time under the request's mutex (at once on
// the calling thread without a job system, where main-thread callbacks also run at once, or
// after the manager's shut-down, where no frame runs them any more and they are dropped). The
// step list is a stack: a null entry suspends the run until the transport's completion or a
// main-thread job schedules it again.
//
// Reference counted: the creator's reference, one for a running step sequence; allocated under
// label WebRequest. The concrete request chooses the transport.
#include "Modules/VorunWebRequest/HeaderHelper.h"
#include "Modules/VorunWebRequest/RedirectHelper.h"
#include "Modules/VorunWebRequest/ResponseHelper.h"
#include "Modules/VorunWebRequest/VorunWebRequestMethod.h"
#include "Modules/VorunWebRequest/VorunWebRequestTransport.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <atomic>

class CertificateHandler;
class DownloadHandler;
class UploadHandler;
class VorunWebRequestCompletion;

enum VorunWebRequestState : int32_t
{
    kWebRequestUnderConstruction = 0,
    kWebRequestModifiable = 1,
    kWebRequestExecuting = 2,
    kWebRequestDone = 3,
    kWebRequestNetworkError = 4,
    kWebRequestHttpError = 5,
};

class VorunWebRequestProto : public ThreadSharedObject<VorunWebRequestProto>
{
  public:
    static constexpr const char* kEngineVersion = "2018.1.6f1";

    // Resolves a "Location" against the current URL; the script bindings install the managed
    // resolver, which logs its own failure and then answers the empty URL. Without one, a
    // redirect goes to the empty URL, with which the next transmission fails.
    using RedirectResolver = EngineString (*)(const EngineString& url, const EngineString& location);
    static void SetRedirectResolver(RedirectResolver resolver);

    VorunWebRequestError SetUrl(const char* url);
    VorunWebRequestError SetMethod(VorunWebRequestMethod method);
    // 36 for a verb that is not an HTTP token: it goes into the request line as it is.
    VorunWebRequestError SetCustomMethod(const char* verb);
    VorunWebRequestError SetChunked(bool chunked);
    VorunWebRequestError SetRequestHeader(const char* name, const char* value);
    VorunWebRequestError SetUploadHandler(UploadHandler* handler);
    VorunWebRequestError SetDownloadHandler(DownloadHandler* handler);
    VorunWebRequestError SetRedirectLimit(int32_t limit);
    // Native only: no script can attach one.
    VorunWebRequestError SetCertificateHandler(CertificateHandler* handler);
    // Milliseconds, 0 for none; set natively only.
    void SetTimeout(uint64_t milliseconds) { m_TimeoutMilliseconds = milliseconds; }

    const EngineString& GetUrl() const { return m_Url; }
    VorunWebRequestMethod GetMethod() const { return m_Method; }
    const EngineString& GetCustomMethod() const { return m_CustomMethod; }
    int64_t GetError() const { return m_Result.load(std::memory_order_acquire); }
    int64_t GetResponseCode() const;
    VorunWebRequestState GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsExecuting() const { return GetState() == kWebRequestExecuting; }
    bool IsModifiable() const { return GetState() == kWebRequestModifiable && !m_Sent.load(); }
    bool IsDone() const;
    bool IsNetworkError() const { return GetState() == kWebRequestNetworkError; }
    bool IsHttpError() const { return GetState() == kWebRequestHttpError; }
    const HeaderHelper& GetRequestHeaders() const { return m_RequestHeaders; }
    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }
    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }
    // The last response's headers are visible once the request is done, or while it runs once
    // its download handler has seen the response start. Copies, taken under the request's mutex.
    // False when not visible or absent.
    bool GetResponseHeader(const char* name, EngineString& value) const;
    // Empty when not visible.
    dynamic_array<EngineString> GetResponseHeaderKeys() const;
    int32_t GetRedirectCount() const { return m_Redirects.GetRedirectCount(); }

    virtual VorunWebRequestError Begin();
    virtual void Abort();
    virtual float GetDownloadProgress() const;
    virtual uint64_t GetDownloadedBytes() const;
    virtual float GetUploadProgress() const;
    virtual uint64_t GetUploadedBytes() const;

    // Before Begin, on the caller's thread: the request takes a reference to the completion and
    // hands it to a main-thread job when it finishes (or drops it when Begin fails at once).
    void AttachCompletion(VorunWebRequestCompletion* completion);

    // The asynchronous transport's end of a transmission; any thread, once per transmission.
    void OnTransportDone(int64_t code);

    // Through Release only.
    virtual ~VorunWebRequestProto();

  protected:
    VorunWebRequestProto();

    // Called once, on the first send, on a worker; allocated under label WebRequest.
    virtual VorunWebRequestTransport* CreateTransport() = 0;

  private:
    using Step = void (*)(VorunWebRequestProto& request);

    VorunWebRequestError Modify() const;
    void Record(int64_t code) { StoreWebRequestResult(m_Result, code); }
    bool HasError() const { return IsWebRequestError(GetError()); }
    void PushStep(Step step) { m_Steps.push_back(step); }
    void ScheduleSteps();
    int64_t HandleResponse();
    // Under the mutex.
    const HeaderHelper* GetVisibleResponseHeaders() const;

    static void RunSteps(void* request);
    static void PrepareStep(VorunWebRequestProto& request);
    static void SendStep(VorunWebRequestProto& request);
    static void RedirectMethodStep(VorunWebRequestProto& request);
    static void FinishStep(VorunWebRequestProto& request);
    static void FinalizeStep(VorunWebRequestProto& request);
    static void ResolveRedirect(void* request);
    // The resolution of a redirect on a background worker attached to the request's domain.
    static void ResolveRedirectInDomain(void* request);
    static void CompleteContentOnMainThread(void* request);
    static void RunCompletionOnMainThread(void* completion);
    // Under the mutex; the caller takes over the reference.
    VorunWebRequestCompletion* DetachCompletion();

    VorunWebRequestTransport* m_Transport = nullptr;
    RedirectHelper m_Redirects;
    HeaderHelper m_RequestHeaders;
    ResponseHelper m_Responses;
    DownloadHandler* m_DownloadHandler = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    CertificateHandler* m_CertificateHandler = nullptr;
    VorunWebRequestCompletion* m_Completion = nullptr;
    EngineString m_Url;
    VorunWebRequestMethod m_Method = kWebRequestGet;
    EngineString m_CustomMethod;
    std::atomic<int64_t> m_Result{kWebErrorNone};
    std::atomic<VorunWebRequestState> m_State{kWebRequestUnderConstruction};
    // Set by Begin: after it no setter applies, even before the send step changes the state.
    std::atomic<bool> m_Sent{false};
    dynamic_array<Step> m_Steps;
    mutable Mutex m_Mutex;
    // Runs asked for while this thread is already inside the runner (no job system); each
    // lets the running one go past one suspension.
    bool m_Running = false;
    int32_t m_ResumeRequests = 0;
    uint64_t m_TimeoutMilliseconds = 0;
    bool m_ChunkedTransfer = false;
    // The managed runtime's domain when the request was sent; null without a managed runtime.
    ScriptingDomainPtr m_Domain = nullptr;
};
