#pragma once
// A download handler that keeps the whole body in memory. An announced length is reserved up
// front, so the progress is exact, but only up to kMaxReservedContentLength: a server cannot
// make the handler allocate more than it actually sends.
#include "Modules/VorunWebRequest/DownloadHandler.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <atomic>

class DownloadHandlerBuffer : public DownloadHandler
{
  public:
    static constexpr uint64_t kMaxReservedContentLength = 16u * 1024u * 1024u;

    // Count 1, under label WebRequest, bound to the managed wrapper when one is given.
    static DownloadHandlerBuffer* Create(ScriptingObjectPtr wrapper = nullptr);

    uint64_t ReceiveData(const void* bytes, uint64_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override { SetDone(); }
    const uint8_t* GetData() const override { return m_Data.data(); }
    uint64_t GetCapacity() const override { return m_Capacity.load(std::memory_order_relaxed); }
    uint64_t GetDataSize() const override { return m_Data.size(); }
    float GetProgress() const override;

  private:
    DownloadHandlerBuffer();

    dynamic_array<uint8_t> m_Data;
    // The larger of the announced length and what the array holds; the progress divides by it.
    // Written by the transport, read by progress queries on other threads.
    std::atomic<uint64_t> m_Capacity{0};
};
