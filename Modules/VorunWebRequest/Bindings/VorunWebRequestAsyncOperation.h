#pragma once
// The operation a script waits on while its web request runs. It holds a reference to the
// request from construction until its completion event has run, so the request outlives a
// managed request the script dropped. The request holds one reference to it while it runs.
//
// Threads: constructed, polled and completed on the main thread; references may be released
// on any thread (the managed wrapper's finaliser).
#include "Modules/VorunWebRequest/VorunWebRequestCompletion.h"
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"

class VorunWebRequestProto;

class VorunWebRequestAsyncOperation : public AsyncOperation, public VorunWebRequestCompletion
{
  public:
    // Allocated under label WebRequest; adds a reference to the request.
    static VorunWebRequestAsyncOperation* Create(VorunWebRequestProto& request);
    ~VorunWebRequestAsyncOperation() override;

    // True once the request is released or in state 3, 4 or 5.
    bool IsDone() override;
    // 1 when done; else the mean of the present handlers' progress (upload, download), 0 with
    // none, clamped to 0..1.
    float GetProgress() override;
    // The base's completion, then the request is released.
    void InvokeCompletionEvent() override;

    VorunWebRequestProto* GetRequest() const { return m_Request; }

    void RunCompletion() override { InvokeCompletionEvent(); }
    void AddCompletionReference() override { AddRef(); }
    void ReleaseCompletionReference() override { Release(); }

  private:
    explicit VorunWebRequestAsyncOperation(VorunWebRequestProto& request);
    void ReleaseRequest();

    VorunWebRequestProto* m_Request;
};
