#pragma once
// Receives the response of a REST request. The base accepts and drops the body and only learns
// that the response is complete or failed; either way its listener is told once. The response
// may end on a web-request worker while the main thread polls IsDone.
#include <atomic>
#include <cstdint>

class RestDownloader;

class IRestDownloaderListener
{
  public:
    virtual void OnRestDownloaderDone(RestDownloader& downloader) = 0;
    virtual ~IRestDownloaderListener() = default;
};

class RestDownloader
{
  public:
    virtual ~RestDownloader() = default;
    // Bytes accepted.
    virtual uint64_t OnData(const void* bytes, uint64_t size) { return size; }
    virtual void OnContentLength(uint64_t size) {}
    virtual void OnSucceeded();
    virtual void OnFailed();
    // Once true, what the response left (its file, the failure) is visible to the caller.
    virtual bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    virtual bool HasFailed() const { return m_Failed; }
    virtual void ResetDone() { m_Done.store(false, std::memory_order_relaxed); }

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

  private:
    std::atomic<bool> m_Done{false};
    bool m_Failed = false;
    IRestDownloaderListener* m_Listener = nullptr;
};
