/*
 * Carries a byte or information request from an asking thread to a delegate on its queue and
 * blocks the asker until the answer is complete. Load hands the request over with Sync and then
 * waits on it; the delegate responds, then finishes it, at once or later from elsewhere. The
 * request's own mutex and condition variable join the two sides.
 */
#include "Platform/AVFoundation/AVAssetResourceLoader.h"

#include <algorithm>
#include <cstring>

AVAssetResourceLoadingRequest::AVAssetResourceLoadingRequest(std::string url, bool wantsContentInformation,
                                                             uint64_t offset, uint64_t length, uint8_t* destination)
    : m_URL(std::move(url)), m_WantsInformation(wantsContentInformation), m_Length(length), m_Destination(destination)
{
    m_Data.requestedOffset = offset;
    m_Data.requestedLength = length;
    m_Data.currentOffset = offset;
}

void AVAssetResourceLoadingRequest::RespondWithData(AVResponseData data, uint64_t length)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const uint64_t delivered = m_Data.currentOffset - m_Data.requestedOffset;
        // A response is clipped to what is still missing: with 16 bytes asked and 12 delivered, 8
        // more give 4.
        const uint64_t taken = std::min(length, m_Length - delivered);
        // Nothing is copied after a finish or a cancel, so the asker's buffer is no longer written
        // to once its wait has ended.
        if (!m_Done && !m_Cancelled && data && taken != 0)
        {
            std::memcpy(m_Destination + delivered, data.get(), static_cast<size_t>(taken));
            m_Data.currentOffset += taken;
        }
    }
    // Dropped outside the lock, because the last reference runs the owner's deallocator, which may
    // be arbitrary code.
    data.reset();
}

void AVAssetResourceLoadingRequest::FinishLoading()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Done = true;
    m_Finished.notify_all();
}

void AVAssetResourceLoadingRequest::FinishLoadingWithError(std::string error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The asker takes an empty error for success, so an empty one is replaced.
    m_Error = error.empty() ? "the resource failed to load" : std::move(error);
    m_Done = true;
    m_Finished.notify_all();
}

bool AVAssetResourceLoadingRequest::IsCancelled() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Cancelled;
}

void AVAssetResourceLoadingRequest::Cancel()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Cancelled = true;
    m_Finished.notify_all();
}

void AVAssetResourceLoadingRequest::WaitUntilFinished()
{
    // The predicate covers a delegate that finished before the wait began, as well as spurious
    // wakeups.
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Finished.wait(lock, [this] { return m_Done || m_Cancelled; });
}

uint64_t AVAssetResourceLoadingRequest::DeliveredBytes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Data.currentOffset - m_Data.requestedOffset;
}

std::string AVAssetResourceLoadingRequest::Error() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Cancelled && m_Error.empty() ? std::string("the request was cancelled") : m_Error;
}

AVAssetResourceLoadingRequest::ContentInformation AVAssetResourceLoadingRequest::Information() const
{
    // The delegate fills this through a plain pointer without the lock, so it must do so before
    // finishing; the lock taken there makes its writes visible here.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Information;
}

void AVAssetResourceLoader::SetDelegate(AVAssetResourceLoaderDelegate* delegate, DispatchQueue* queue)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate = delegate;
    m_Queue = delegate != nullptr ? queue : nullptr;
}

AVAssetResourceLoaderDelegate* AVAssetResourceLoader::Delegate() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Delegate;
}

DispatchQueue* AVAssetResourceLoader::DelegateQueue() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queue;
}

bool AVAssetResourceLoader::Load(const std::shared_ptr<AVAssetResourceLoadingRequest>& request)
{
    AVAssetResourceLoaderDelegate* delegate = nullptr;
    DispatchQueue* queue = nullptr;
    {
        // Copied out so the lock is free while the delegate runs and may call back into this
        // loader.
        std::lock_guard<std::mutex> lock(m_Mutex);
        delegate = m_Delegate;
        queue = m_Queue;
    }
    if (delegate == nullptr || queue == nullptr)
        return false;
    bool accepted = false;
    queue->Sync([&] { accepted = delegate->ShouldWaitForLoadingOfRequestedResource(*this, request); });
    if (!accepted)
        return false;
    // True means finished or cancelled, not successful; the caller still has to check Error().
    request->WaitUntilFinished();
    return true;
}
