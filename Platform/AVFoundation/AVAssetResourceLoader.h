#pragma once
// The resource loader of an asset whose URL has a scheme of the client's own: the asset asks its
// delegate, on the delegate's queue, for the content information and for byte ranges, and waits
// for each request to finish. A request's data may come in several responses and may stop short
// of the asked length (the asset then asks again from where it stopped). The delegate and queue
// are set on the main thread before the asset loads; requests live on the delegate's queue and
// the asking thread, guarded by their own lock.
#include "Platform/Dispatch/DispatchQueue.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Bytes handed to a request without copying; their release (the last reference) is the owner's
// deallocator.
using AVResponseData = std::shared_ptr<const uint8_t>;

class AVAssetResourceLoadingRequest
{
  public:
    struct ContentInformation
    {
        std::string contentType;
        uint64_t contentLength = 0;
        bool byteRangeAccessSupported = false;
    };
    struct DataRequest
    {
        uint64_t requestedOffset = 0;
        uint64_t requestedLength = 0;
        uint64_t currentOffset = 0;
    };

    AVAssetResourceLoadingRequest(std::string url, bool wantsContentInformation, uint64_t offset, uint64_t length,
                                  uint8_t* destination);

    const std::string& URL() const { return m_URL; }
    // Null when the request does not ask for it.
    ContentInformation* ContentInformationRequest() { return m_WantsInformation ? &m_Information : nullptr; }
    DataRequest* GetDataRequest() { return m_Length != 0 ? &m_Data : nullptr; }
    // Copies the bytes (within the asked range) to the asker and advances the current offset; the
    // data is released before this returns.
    void RespondWithData(AVResponseData data, uint64_t length);
    void FinishLoading();
    void FinishLoadingWithError(std::string error);
    bool IsCancelled() const;
    void Cancel();

    // The asking side: waits for the finish (or the cancel); the bytes delivered and the error.
    void WaitUntilFinished();
    uint64_t DeliveredBytes() const;
    std::string Error() const;
    ContentInformation Information() const;

  private:
    const std::string m_URL;
    const bool m_WantsInformation;
    const uint64_t m_Length;
    uint8_t* const m_Destination;
    ContentInformation m_Information;
    DataRequest m_Data;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Finished;
    bool m_Done = false;
    bool m_Cancelled = false;
    std::string m_Error;
};

class AVAssetResourceLoader;

class AVAssetResourceLoaderDelegate
{
  public:
    virtual ~AVAssetResourceLoaderDelegate() = default;
    // True when the delegate takes the request (it finishes it now or later).
    virtual bool
    ShouldWaitForLoadingOfRequestedResource(AVAssetResourceLoader& loader,
                                            const std::shared_ptr<AVAssetResourceLoadingRequest>& request) = 0;
    virtual void DidCancelLoadingRequest(AVAssetResourceLoader& loader,
                                         const std::shared_ptr<AVAssetResourceLoadingRequest>& request) = 0;
};

class AVAssetResourceLoader
{
  public:
    void SetDelegate(AVAssetResourceLoaderDelegate* delegate, DispatchQueue* queue);
    AVAssetResourceLoaderDelegate* Delegate() const;
    DispatchQueue* DelegateQueue() const;

    // The asking side, on any thread but the delegate queue's: runs the request through the
    // delegate and waits for it; false when there is no delegate or it declined.
    bool Load(const std::shared_ptr<AVAssetResourceLoadingRequest>& request);

  private:
    mutable std::mutex m_Mutex;
    AVAssetResourceLoaderDelegate* m_Delegate = nullptr;
    DispatchQueue* m_Queue = nullptr;
};
