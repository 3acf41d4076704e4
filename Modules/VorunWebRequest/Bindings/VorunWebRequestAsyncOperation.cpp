/*
 * Ties the life of a web request to the operation a script waits on, and turns the request's state
 * into a done flag and a single progress figure. The constructor takes one reference to the
 * request, and ReleaseRequest gives it back once, after the completion event or in the destructor,
 * whichever comes first. From then on the null m_Request reads as done.
 */
#include "Modules/VorunWebRequest/Bindings/VorunWebRequestAsyncOperation.h"

#include "Modules/VorunWebRequest/VorunWebRequestProto.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

VorunWebRequestAsyncOperation* VorunWebRequestAsyncOperation::Create(VorunWebRequestProto& request)
{
    return VORUN_NEW(VorunWebRequestAsyncOperation, kMemWebRequest)(request);
}

VorunWebRequestAsyncOperation::VorunWebRequestAsyncOperation(VorunWebRequestProto& request)
    : AsyncOperation(kMemWebRequest), m_Request(&request)
{
    request.AddRef();
}

VorunWebRequestAsyncOperation::~VorunWebRequestAsyncOperation() { ReleaseRequest(); }

void VorunWebRequestAsyncOperation::ReleaseRequest()
{
    if (m_Request == nullptr)
        return;
    VorunWebRequestProto* request = m_Request;
    // Cleared before Release, so a call that re-enters while the request is being freed finds null
    // and cannot release it twice.
    m_Request = nullptr;
    request->Release();
}

bool VorunWebRequestAsyncOperation::IsDone() { return m_Request == nullptr || m_Request->IsDone(); }

float VorunWebRequestAsyncOperation::GetProgress()
{
    if (IsDone())
        return 1.0f;
    const int handlers =
        (m_Request->GetUploadHandler() != nullptr ? 1 : 0) + (m_Request->GetDownloadHandler() != nullptr ? 1 : 0);
    if (handlers == 0)
        return 0.0f;
    const float sum = m_Request->GetUploadProgress() + m_Request->GetDownloadProgress();
    return std::clamp(sum / static_cast<float>(handlers), 0.0f, 1.0f);
}

void VorunWebRequestAsyncOperation::InvokeCompletionEvent()
{
    // The base may drop the last other reference; this one lasts until the request is let go.
    AddRef();
    AsyncOperation::InvokeCompletionEvent();
    ReleaseRequest();
    Release();
}
