#include "Modules/VorunConnect/ConnectMainThreadJobs.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/DeferredMainThreadCallbacks.h"
#include "Runtime/Primitives/CurrentThread.h"

namespace
{
// One main-thread job waiting for the end of frame; frees itself once it ran.
class DeferredConnectJob final : public EndOfFrameCallback
{
  public:
    DeferredConnectJob(BackgroundJobQueue::MainThreadCallback callback, void* userData)
        : m_Callback(callback), m_UserData(userData)
    {
    }
    void Execute() override
    {
        const BackgroundJobQueue::MainThreadCallback callback = m_Callback;
        void* const userData = m_UserData;
        DeferredConnectJob* self = this;
        VORUN_DELETE(self, kMemCloudService);
        callback(userData);
    }

  private:
    BackgroundJobQueue::MainThreadCallback m_Callback;
    void* m_UserData;
};
} // namespace

void PostConnectMainThreadJob(BackgroundJobQueue::MainThreadCallback callback, void* userData)
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ScheduleMainThreadJob(callback, userData);
    else if (CurrentThread::IsMainThread())
        callback(userData);
    else
        QueueDeferredMainThreadCallback(VORUN_NEW(DeferredConnectJob, kMemCloudService)(callback, userData), false);
}
