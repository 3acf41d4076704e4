#pragma once
// What a request hands its response body to. Reference counted: the creator holds one
// reference, each request using the handler another; allocated under label WebRequest. ReceiveContentLength and
// ReceiveData run on the transport's threads.
#include "Modules/VorunWebRequest/VorunWebRequestError.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <atomic>
#include <cstdint>

class DownloadHandler : public ThreadSharedObject<DownloadHandler>
{
  public:
    DownloadHandler();
    virtual ~DownloadHandler();

    // Binds the managed wrapper by a weak handle, first unbinding the one bound; null unbinds.
    void SetManagedObject(ScriptingObjectPtr object);
    ScriptingObjectPtr GetManagedObject() const { return m_ManagedBinding.Resolve(); }
    virtual void OnDetachManagedObject(ScriptingObjectPtr /*object*/) {}
    virtual void OnAttachManagedObject(ScriptingObjectPtr /*object*/) {}

    // Bytes accepted.
    virtual uint64_t ReceiveData(const void* bytes, uint64_t length) = 0;
    virtual void ReceiveContentLength(uint64_t length) = 0;
    virtual void PrepareCompleteContent() {}
    virtual void CompleteContent() = 0;
    virtual bool NeedsMainThreadCompletion() const { return false; }
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetCapacity() const = 0;
    virtual uint64_t GetDataSize() const = 0;
    virtual float GetProgress() const = 0;
    virtual VorunWebRequestError OnStart();
    virtual void OnAbort() {}
    virtual bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    virtual VorunWebRequestError GetErrorCode() const { return kWebErrorNone; }
    virtual bool IsBusy() const { return false; }
    virtual double GetEstimatedTimeRemaining() const;

    // Set by the transport when the response headers have arrived, with their "Content-Type".
    void OnResponseStarted(const char* contentType);
    bool HasResponseStarted() const { return m_ResponseStarted.load(std::memory_order_acquire); }
    const EngineString& GetContentType() const { return m_ContentType; }
    uint64_t GetReceivedBytes() const { return m_ReceivedBytes.load(std::memory_order_relaxed); }

  protected:
    void AddReceivedBytes(uint64_t count) { m_ReceivedBytes.fetch_add(count, std::memory_order_relaxed); }
    void SetDone() { m_Done.store(true, std::memory_order_release); }

  private:
    ScriptingGCHandle m_ManagedBinding;
    std::atomic<bool> m_ResponseStarted{false};
    // Read by the progress queries of other threads while the transport runs.
    std::atomic<bool> m_Done{false};
    std::atomic<uint64_t> m_ReceivedBytes{0};
    // OnStart runs on a worker: the tick clock, not the main thread's start-up clock.
    uint64_t m_StartTicks = 0;
    EngineString m_ContentType;
};
