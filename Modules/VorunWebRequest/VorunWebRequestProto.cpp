/*
 * Runs a web request as a stack of steps: prepare, send, finish, with more pushed for each
 * redirect. Begin fills the stack and takes a reference for the sequence; RunSteps pops steps with
 * m_Mutex held and drops that reference once the stack is empty. A null entry suspends the
 * sequence until the transport, the redirect resolver or the main thread calls ScheduleSteps.
 * Errors do not unwind the stack: they are recorded in the shared result, later steps see them and
 * return early, and the finish step still cleans up.
 */
#include "Modules/VorunWebRequest/VorunWebRequestProto.h"

#include "Modules/VorunWebRequest/CertificateHandler.h"
#include "Modules/VorunWebRequest/DownloadHandler.h"
#include "Modules/VorunWebRequest/UploadHandler.h"
#include "Modules/VorunWebRequest/VorunWebRequestCompletion.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Threads/PlatformThread.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
std::atomic<VorunWebRequestProto::RedirectResolver> g_RedirectResolver{nullptr};

// The slot owns one reference. The new handler is referenced before the old one is released, in
// case the old one held the last reference to it. Setting the same handler again changes no count,
// and null empties the slot.
template <typename Handler> void ReplaceHandler(Handler*& slot, Handler* handler)
{
    if (slot == handler)
        return;
    if (handler != nullptr)
        handler->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = handler;
}

// The failures are kept apart because main-thread callbacks treat them differently: without a
// queue they run at once, after a refusal they are dropped. Steps run on the calling thread in
// both cases.
enum class HandOver
{
    kQueued,
    kNoQueue,
    // The web-request manager has shut down: the job system may be being freed.
    kRefused,
};

// Gives work to the background job queue while the web-request manager lets requests use it.
template <typename Schedule> HandOver HandOverToBackgroundQueue(Schedule&& schedule)
{
    VorunWebRequestManager& manager = GetVorunWebRequestManager();
    if (!manager.BeginJobHandOver())
        return HandOver::kRefused;
    // The queue is fetched and used only between Begin and End, since Shutdown waits for just that
    // span before the job system may be freed.
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue != nullptr)
        schedule(*queue);
    // Needed without a queue too: a hand-over left open would block Shutdown.
    manager.EndJobHandOver();
    return queue != nullptr ? HandOver::kQueued : HandOver::kNoQueue;
}

// Without a queue the callback runs before this returns, so callers must push the steps it resumes
// before they call.
void ScheduleOnMainThread(BackgroundJobQueue::MainThreadCallback callback, void* userData)
{
    const HandOver handOver =
        HandOverToBackgroundQueue([&](BackgroundJobQueue& queue) { queue.ScheduleMainThreadJob(callback, userData); });
    // Once refused no frame runs main-thread callbacks any more: this one is dropped, as the
    // freed queue would drop it.
    if (handOver == HandOver::kNoQueue)
        callback(userData);
}
} // namespace

void VorunWebRequestProto::SetRedirectResolver(RedirectResolver resolver) { g_RedirectResolver.store(resolver); }

VorunWebRequestProto::VorunWebRequestProto()
    : ThreadSharedObject(kMemWebRequest), m_Url(kMemWebRequest), m_CustomMethod(kMemWebRequest), m_Steps(kMemWebRequest)
{
    // Set before registering: from then on the manager may read the state from another thread.
    m_State.store(kWebRequestModifiable);
    GetVorunWebRequestManager().RegisterWithManager(this);
}

VorunWebRequestProto::~VorunWebRequestProto()
{
    // First: the manager may be aborting this request on another thread until it returns.
    GetVorunWebRequestManager().UnregisterFromManager(this);
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    if (m_CertificateHandler != nullptr)
        m_CertificateHandler->Release();
    VORUN_DELETE(m_Transport, kMemWebRequest);
    // A finished request has already detached its completion. One that was not sent still holds
    // it, and releases it here without running it.
    if (m_Completion != nullptr)
        m_Completion->ReleaseCompletionReference();
}

// The new reference is taken before the old one is released, so attaching the same completion
// again cannot drop its last reference.
void VorunWebRequestProto::AttachCompletion(VorunWebRequestCompletion* completion)
{
    if (completion != nullptr)
        completion->AddCompletionReference();
    Mutex::AutoLock lock(m_Mutex);
    if (m_Completion != nullptr)
        m_Completion->ReleaseCompletionReference();
    m_Completion = completion;
}

// Passes the request's reference on to the caller, who must hold m_Mutex. A second call returns
// null, so one attached completion is not handed out twice.
VorunWebRequestCompletion* VorunWebRequestProto::DetachCompletion()
{
    VorunWebRequestCompletion* completion = m_Completion;
    m_Completion = nullptr;
    return completion;
}

// Receives the completion rather than the request, which may already be freed when this runs.
void VorunWebRequestProto::RunCompletionOnMainThread(void* userData)
{
    auto* completion = static_cast<VorunWebRequestCompletion*>(userData);
    completion->RunCompletion();
    completion->ReleaseCompletionReference();
}

// The gate of the setters: None is 0 and so false in their `if`, while 31 is returned at once. The
// refusal is not recorded, so a late setter call does not fail the request.
VorunWebRequestError VorunWebRequestProto::Modify() const
{
    return IsModifiable() ? kWebErrorNone : kWebErrorCannotModifyRequest;
}

VorunWebRequestError VorunWebRequestProto::SetUrl(const char* url)
{
    if (VorunWebRequestError error = Modify())
        return error;
    m_Url.assign(url);
    return kWebErrorNone;
}

VorunWebRequestError VorunWebRequestProto::SetMethod(VorunWebRequestMethod method)
{
    if (VorunWebRequestError error = Modify())
        return error;
    // kWebRequestCustom is refused too, because it needs the verb that SetCustomMethod stores with
    // it.
    if (method < kWebRequestGet || method > kWebRequestHead)
        return kWebErrorInvalidMethod;
    m_CustomMethod.assign("");
    m_Method = method;
    return kWebErrorNone;
}

VorunWebRequestError VorunWebRequestProto::SetCustomMethod(const char* verb)
{
    if (VorunWebRequestError error = Modify())
        return error;
    // The verb must not be null, as strlen reads it. One that is not a token leaves the earlier
    // method in place.
    if (!IsHttpToken(verb, std::strlen(verb)))
        return kWebErrorInvalidMethod;
    m_CustomMethod.assign(verb);
    m_Method = kWebRequestCustom;
    return kWebErrorNone;
}

VorunWebRequestError VorunWebRequestProto::SetChunked(bool chunked)
{
    if (VorunWebRequestError error = Modify())
        return error;
    m_ChunkedTransfer = chunked;
    return kWebErrorNone;
}

VorunWebRequestError VorunWebRequestProto::SetRequestHeader(const char* name, const char* value)
{
    if (VorunWebRequestError error = Modify())
        return error;
    return m_RequestHeaders.SetRequestHeader(name, value);
}

VorunWebRequestError VorunWebRequestProto::SetUploadHandler(UploadHandler* handler)
{
    if (VorunWebRequestError error = Modify())
        return error;
    ReplaceHandler(m_UploadHandler, handler);
    return kWebErrorNone;
}

VorunWebRequestError VorunWebRequestProto::SetDownloadHandler(DownloadHandler* handler)
{
    if (VorunWebRequestError error = Modify())
        return error;
    ReplaceHandler(m_DownloadHandler, handler);
    return kWebErrorNone;
}

VorunWebRequestError VorunWebRequestProto::SetCertificateHandler(CertificateHandler* handler)
{
    if (VorunWebRequestError error = Modify())
        return error;
    ReplaceHandler(m_CertificateHandler, handler);
    return kWebErrorNone;
}

VorunWebRequestError VorunWebRequestProto::SetRedirectLimit(int32_t limit)
{
    if (VorunWebRequestError error = Modify())
        return error;
    return m_Redirects.SetRedirectLimit(limit);
}

// The status of the latest hop: after a 302 followed by a 200 this is 200. It is 0 before the
// first response exists.
int64_t VorunWebRequestProto::GetResponseCode() const
{
    Mutex::AutoLock lock(m_Mutex);
    const StatusHelper* last = m_Responses.GetLastResponse();
    return last != nullptr ? last->GetStatusCode() : 0;
}

// An abort before Begin does not make a request done: it records 17 and leaves the state
// modifiable until Begin turns it into a network error.
bool VorunWebRequestProto::IsDone() const
{
    const VorunWebRequestState state = GetState();
    return state == kWebRequestDone || state == kWebRequestNetworkError || state == kWebRequestHttpError;
}

// The caller must hold m_Mutex for as long as it uses the pointer. Until the request is done,
// headers show only once the download handler reports that the response has started; without a
// handler they stay hidden until the end.
const HeaderHelper* VorunWebRequestProto::GetVisibleResponseHeaders() const
{
    const StatusHelper* last = m_Responses.GetLastResponse();
    if (last == nullptr)
        return nullptr;
    if (!IsDone() && (m_DownloadHandler == nullptr || !m_DownloadHandler->HasResponseStarted()))
        return nullptr;
    return &last->GetHeaders();
}

bool VorunWebRequestProto::GetResponseHeader(const char* name, EngineString& value) const
{
    Mutex::AutoLock lock(m_Mutex);
    const HeaderHelper* headers = GetVisibleResponseHeaders();
    const EngineString* found = headers != nullptr ? headers->FindHeader(name) : nullptr;
    if (found == nullptr)
        return false;
    // Copied while the lock is held; when the header is not found, `value` keeps its old content.
    value.assign(found->c_str(), found->size());
    return true;
}

dynamic_array<EngineString> VorunWebRequestProto::GetResponseHeaderKeys() const
{
    dynamic_array<EngineString> keys(kMemWebRequest);
    Mutex::AutoLock lock(m_Mutex);
    if (const HeaderHelper* headers = GetVisibleResponseHeaders())
        for (const WebRequestHeader& entry : headers->GetEntries())
            keys.push_back(EngineString(entry.name, kMemWebRequest));
    return keys;
}

float VorunWebRequestProto::GetDownloadProgress() const
{
    // Also 1 for a request that failed or has no handler: it means finished, not that everything
    // arrived.
    if (IsDone())
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

uint64_t VorunWebRequestProto::GetDownloadedBytes() const
{
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetReceivedBytes() : 0;
}

float VorunWebRequestProto::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

uint64_t VorunWebRequestProto::GetUploadedBytes() const
{
    return m_UploadHandler != nullptr ? m_UploadHandler->GetUploadedBytes() : 0;
}

VorunWebRequestError VorunWebRequestProto::Begin()
{
    bool expected = false;
    // The state stays modifiable until SendStep runs, so it cannot stop a second Begin by itself.
    // The exchange on m_Sent lets one caller through; the others get 35.
    if (GetState() != kWebRequestModifiable || !m_Sent.compare_exchange_strong(expected, true))
        return kWebErrorAlreadySent;
    const int64_t recorded = GetError();
    // An error recorded before sending, such as 17 from an early Abort, ends the request here. No
    // step runs, and the completion is released without being run, since the return value tells
    // the caller.
    if (IsWebRequestError(recorded))
    {
        VorunWebRequestCompletion* completion;
        {
            Mutex::AutoLock lock(m_Mutex);
            completion = DetachCompletion();
        }
        if (completion != nullptr)
            completion->ReleaseCompletionReference();
        m_State.store(recorded == kWebErrorGenericHttpError ? kWebRequestHttpError : kWebRequestNetworkError);
        return static_cast<VorunWebRequestError>(recorded);
    }
    {
        Mutex::AutoLock lock(m_Mutex);
        // Pushed in reverse, as RunSteps takes from the back: prepare, then send, then finish.
        PushStep(FinishStep);
        PushStep(SendStep);
        PushStep(PrepareStep);
        // Only a thread of a running managed runtime has a domain to capture; asking for the
        // domain elsewhere would start the runtime.
        m_Domain = ScriptingThreadIsAttached() ? ScriptingDomainGet() : nullptr;
    }
    // The sequence's own reference, taken first because without a queue all steps may run and
    // release it inside ScheduleSteps.
    AddRef();
    ScheduleSteps();
    return kWebErrorNone;
}

void VorunWebRequestProto::Abort()
{
    const VorunWebRequestState state = GetState();
    // Read before the transport's abort can record 17, so that the handler's OnAbort below is
    // skipped when the request was already aborted earlier.
    const int64_t before = GetError();
    if (state != kWebRequestExecuting && state != kWebRequestModifiable)
        return;
    // The transport's abort may run the rest of the sequence on this thread and drop its
    // reference; the request stays alive until this call is done with it.
    AddRef();
    // An executing request is ended through its transport. One still waiting only gets 17
    // recorded, which Begin or the next step then finds.
    if (state == kWebRequestExecuting)
    {
        VorunWebRequestTransport* transport;
        {
            Mutex::AutoLock lock(m_Mutex);
            transport = m_Transport;
        }
        // Outside the mutex: the transport's abort waits for a completion under way on another
        // thread, which takes the mutex.
        if (transport != nullptr)
            transport->Abort();
    }
    else
        Record(kWebErrorAborted);
    if (before != kWebErrorAborted && m_DownloadHandler != nullptr)
        m_DownloadHandler->OnAbort();
    // May delete the request, so nothing may use a member after this.
    Release();
}

void VorunWebRequestProto::ScheduleSteps()
{
    // Without the queue the steps run on this thread, also after the manager's shut-down.
    if (HandOverToBackgroundQueue([this](BackgroundJobQueue& queue) { queue.ScheduleJob(RunSteps, this); }) !=
        HandOver::kQueued)
        RunSteps(this);
}

// m_Mutex stays held through the whole run, so a completion on another thread waits until the run
// has paused. One arriving on this thread locks the mutex again and finds m_Running set.
void VorunWebRequestProto::RunSteps(void* userData)
{
    VorunWebRequestProto& request = *static_cast<VorunWebRequestProto*>(userData);
    bool finished = false;
    {
        Mutex::AutoLock lock(request.m_Mutex);
        // Without a job system a completion can reach here from inside a step on this thread;
        // the outer run then goes on past a suspension instead of nesting.
        if (request.m_Running)
        {
            ++request.m_ResumeRequests;
            return;
        }
        // A sequence that already ended (a transport that completed a failed start) holds no
        // reference any more.
        if (request.m_Steps.empty())
            return;
        request.m_Running = true;
        while (!request.m_Steps.empty())
        {
            const Step step = request.m_Steps.back();
            // Popped before it runs, so the step can push its successors on top of what is left.
            request.m_Steps.pop_back();
            if (step == nullptr)
            {
                // A resume counted during the run uses up one suspension. If the transport
                // completes inside Start, the count is 1, becomes 0 here, and the run goes
                // straight on. With none counted the run stops, and the next one begins below the
                // marker already popped.
                if (request.m_ResumeRequests == 0)
                    break;
                --request.m_ResumeRequests;
                continue;
            }
            step(request);
        }
        finished = request.m_Steps.empty();
        request.m_Running = false;
    }
    // Outside the lock, because this may delete the request together with its mutex.
    if (finished)
        request.Release();
}

void VorunWebRequestProto::PrepareStep(VorunWebRequestProto& request)
{
    if (request.HasError())
        return;
    if (request.m_UploadHandler != nullptr)
    {
        request.m_UploadHandler->Rewind();
        // A Content-Type set by the script wins over the upload handler's own type.
        if (request.m_RequestHeaders.FindHeader("Content-Type") == nullptr)
        {
            const EngineString& type = request.m_UploadHandler->GetContentType();
            request.Record(request.m_RequestHeaders.SetRequestHeader(
                "Content-Type", type.empty() ? "application/octet-stream" : type.c_str()));
        }
    }
    request.m_RequestHeaders.SetHeader("X-Vorun-Version", kEngineVersion, true);
    // Returns before the download handler is started if a header was refused or an abort came in
    // meanwhile.
    if (request.HasError())
        return;
    if (request.m_DownloadHandler != nullptr)
    {
        const VorunWebRequestError started = request.m_DownloadHandler->OnStart();
        if (started != kWebErrorNone)
        {
            request.Record(started);
            return;
        }
    }
    // Made once, from the first URL; redirected sends use the same transport again.
    if (request.m_Transport == nullptr)
        request.m_Transport = request.CreateTransport();
    // An Abort on another thread records 17 without taking the mutex while the request waits, so
    // it can arrive after the check above. The new transport then has to be told.
    if (request.HasError())
        request.m_Transport->Abort();
    request.Record(request.m_Transport->GetError());
}

void VorunWebRequestProto::SendStep(VorunWebRequestProto& request)
{
    const StatusHelper* last = request.m_Responses.GetLastResponse();
    // A final status or any result but 0 skips the send, and the run goes on to the finish step.
    if (request.GetError() != kWebErrorNone || (last != nullptr && last->IsFinalStatus()))
        return;
    if (request.m_UploadHandler != nullptr)
        request.m_UploadHandler->Rewind();
    // The first send carries the body, and so does a 307; after any other redirect status it is
    // left out. Worked out before AddResponse, which puts a new response last.
    const bool withBody = last == nullptr || !last->IsRedirectStatus() || last->GetStatusCode() == 307;
    StatusHelper& response = request.m_Responses.AddResponse();
    // Set before Start, so that an Abort from now on goes to the transport.
    request.m_State.store(kWebRequestExecuting);

    WebRequestSendDescription description;
    description.url = request.m_Url;
    description.timeoutMilliseconds = request.m_TimeoutMilliseconds;
    description.method = request.m_Method;
    description.customMethod = request.m_CustomMethod;
    description.chunkedTransfer = request.m_ChunkedTransfer;
    description.requestHeaders = &request.m_RequestHeaders;
    description.uploadHandler = withBody ? request.m_UploadHandler : nullptr;
    description.downloadHandler = request.m_DownloadHandler;
    description.response = &response;
    description.certificateHandler = request.m_CertificateHandler;
    description.request = &request;
    const bool synchronous = request.m_Transport->IsSynchronous();
    // Pushed before Start, as the transport may complete inside that call and its resume needs
    // this marker.
    if (!synchronous)
        request.PushStep(nullptr);
    const VorunWebRequestError started = request.m_Transport->Start(description);
    request.Record(started);
    if (request.HasError())
    {
        response.SetStatusCode(request.m_Transport->GetStatusCode());
        // A failed start never completes asynchronously: the run goes on to the finish step.
        if (!synchronous && !request.m_Steps.empty() && request.m_Steps.back() == nullptr)
            request.m_Steps.pop_back();
        return;
    }
    // A synchronous transport has the whole response when Start returns, so it is handled here,
    // without a suspension.
    if (synchronous)
        request.Record(request.HandleResponse());
}

// Returns the code to record: the transport's result for a last response, an error for a bad
// redirect, or 0 when another hop has been set up.
int64_t VorunWebRequestProto::HandleResponse()
{
    StatusHelper& last = *m_Responses.GetLastResponse();
    last.SetStatusCode(m_Transport->GetStatusCode());
    if (!last.IsRedirectStatus())
        return m_Transport->GetResult();
    // Counted before the Location check, so a redirect over the limit gives 18 even if it has no
    // Location.
    if (!m_Redirects.CountRedirect())
        return kWebErrorTooManyRedirects;
    if (last.GetHeaders().FindHeader("Location") == nullptr)
        return kWebErrorInvalidRedirect;
    // Runs in reverse after the resolver resumes the sequence: the method is adjusted, then the
    // request is sent again. All three go in before the hand-over, since the resolver may run
    // inside it.
    PushStep(SendStep);
    PushStep(RedirectMethodStep);
    PushStep(nullptr);
    // The managed resolver runs on a background worker attached to the request's domain, or on
    // the main thread without a managed runtime.
    if (m_Domain == nullptr ||
        HandOverToBackgroundQueue([this](BackgroundJobQueue& queue)
                                  { queue.ScheduleJob(ResolveRedirectInDomain, this); }) != HandOver::kQueued)
        ScheduleOnMainThread(ResolveRedirect, this);
    return kWebErrorNone;
}

void VorunWebRequestProto::OnTransportDone(int64_t code)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        Record(code);
        if (HasError())
        {
            if (StatusHelper* last = m_Responses.GetLastResponse())
                last->SetStatusCode(m_Transport->GetStatusCode());
        }
        else
            Record(HandleResponse());
    }
    // After the lock is gone: the steps may run right here and free the request, and its mutex
    // with it.
    ScheduleSteps();
}

void VorunWebRequestProto::ResolveRedirectInDomain(void* userData)
{
    ScopedScriptingThreadAttach attach(static_cast<VorunWebRequestProto*>(userData)->m_Domain);
    ResolveRedirect(userData);
}

void VorunWebRequestProto::ResolveRedirect(void* userData)
{
    VorunWebRequestProto& request = *static_cast<VorunWebRequestProto*>(userData);
    {
        Mutex::AutoLock lock(request.m_Mutex);
        // Dereferenced without a check because HandleResponse went this way only after finding a
        // Location header.
        const EngineString& location = *request.m_Responses.GetLastResponse()->GetHeaders().FindHeader("Location");
        const RedirectResolver resolver = g_RedirectResolver.load();
        // Kept in a local first, as the resolver reads m_Url while it builds the new address.
        EngineString resolved = resolver != nullptr ? resolver(request.m_Url, location) : EngineString();
        request.m_Url.assign(resolved.c_str(), resolved.size());
    }
    request.ScheduleSteps();
}

void VorunWebRequestProto::RedirectMethodStep(VorunWebRequestProto& request)
{
    const int64_t status = request.m_Responses.GetLastResponse()->GetStatusCode();
    // A POST answered with 303 goes on as a GET, and SendStep leaves out its body. Other redirect
    // statuses keep the method and the custom verb.
    if (status == 302 || status == 303)
    {
        request.m_Method = kWebRequestGet;
        request.m_CustomMethod.assign("");
        if (request.m_DownloadHandler == nullptr)
            WarningString(
                FormatString("Redirect to %s expects a GET, but DownloadHandler is not set", request.m_Url.c_str())
                    .c_str());
    }
    // Takes up an error the transport met while the redirect was being resolved, so that SendStep
    // does not send again.
    request.Record(request.m_Transport->GetResult());
}

// Lies at the bottom of the stack, so it also runs after a failed prepare or send. That is why the
// transport may still be null, and why Close is skipped on an error while Cleanup is not.
void VorunWebRequestProto::FinishStep(VorunWebRequestProto& request)
{
    if (request.m_Transport != nullptr)
    {
        if (!request.HasError())
            request.m_Transport->Close();
        request.m_Transport->Cleanup();
    }
    if (DownloadHandler* handler = request.m_DownloadHandler)
    {
        // Waits with m_Mutex held, so calls such as GetResponseCode on other threads block until
        // the handler is no longer busy.
        while (handler->IsBusy())
            PlatformSleep(0.01);
        const int64_t result = request.GetError();
        // Code 10 counts as a received response: its content is completed like that of a success,
        // not aborted.
        if (IsWebRequestError(result) && result != kWebErrorGenericHttpError)
            handler->OnAbort();
        else
        {
            handler->PrepareCompleteContent();
            if (handler->NeedsMainThreadCompletion())
            {
                // Pushed before scheduling, as the callback may run at once. FinalizeStep then
                // waits below the marker until the content is complete.
                request.PushStep(FinalizeStep);
                request.PushStep(nullptr);
                ScheduleOnMainThread(CompleteContentOnMainThread, &request);
                return;
            }
            handler->CompleteContent();
        }
    }
    FinalizeStep(request);
}

// The request is still alive here because its suspended sequence keeps a reference until
// FinalizeStep has run.
void VorunWebRequestProto::CompleteContentOnMainThread(void* userData)
{
    VorunWebRequestProto& request = *static_cast<VorunWebRequestProto*>(userData);
    request.m_DownloadHandler->CompleteContent();
    request.ScheduleSteps();
}

void VorunWebRequestProto::FinalizeStep(VorunWebRequestProto& request)
{
    // A handler's error counts only if none was recorded before, since the first one stays.
    if (request.m_DownloadHandler != nullptr)
        request.Record(request.m_DownloadHandler->GetErrorCode());
    const int64_t result = request.GetError();
    VorunWebRequestState state = kWebRequestDone;
    if (result == kWebErrorGenericHttpError)
        state = kWebRequestHttpError;
    else if (IsWebRequestError(result))
        state = kWebRequestNetworkError;
    // Stored after the result is settled and before the completion is scheduled, so the waiting
    // script finds the request done when its callback runs.
    request.m_State.store(state, std::memory_order_release);
    if (VorunWebRequestCompletion* completion = request.DetachCompletion())
        ScheduleOnMainThread(RunCompletionOnMainThread, completion);
}
