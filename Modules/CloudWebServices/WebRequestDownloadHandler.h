#pragma once
// Feeds a REST request's response to its RestDownloader. Completion runs on the main thread;
// once detached (its client went away) it drops data and tells nobody.
#include "Modules/VorunWebRequest/DownloadHandler.h"

#include <atomic>
#include <cstdint>

class RestDownloader;

class WebRequestDownloadHandler final : public DownloadHandler
{
  public:
    // One reference, the caller's; allocated under label WebRequest.
    static WebRequestDownloadHandler* Create(RestDownloader* downloader);

    void Detach() { m_Detached.store(true, std::memory_order_release); }

    uint64_t ReceiveData(const void* bytes, uint64_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override;
    bool NeedsMainThreadCompletion() const override { return true; }
    void OnAbort() override;
    const uint8_t* GetData() const override { return nullptr; }
    uint64_t GetCapacity() const override { return 0; }
    uint64_t GetDataSize() const override { return m_Received; }
    float GetProgress() const override;

  private:
    explicit WebRequestDownloadHandler(RestDownloader* downloader) : m_Downloader(downloader) {}

    RestDownloader* m_Downloader;
    std::atomic<bool> m_Detached{false};
    uint64_t m_Received = 0;
    uint64_t m_ContentLength = 0;
};
