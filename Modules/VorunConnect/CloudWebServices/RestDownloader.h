#pragma once
// Receives the response of a REST request. The base accepts and drops the body and only learns
// that the response is complete or failed; either way its listener is told once.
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
    virtual bool IsDone() const { return m_Done; }
    virtual bool HasFailed() const { return m_Failed; }
    virtual void ResetDone() { m_Done = false; }

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

  private:
    bool m_Done = false;
    bool m_Failed = false;
    IRestDownloaderListener* m_Listener = nullptr;
};
