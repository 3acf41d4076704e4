#pragma once
// Streams texture pixel data to the device: the loading thread queues one command per texture,
// the file reader reads its bytes straight into a ring buffer through 32 read slots completed in
// order, a job decrunches crunched data, and the thread that owns the device uploads the
// results in bounded time slices. Every step runs on the device thread.
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AsyncUploadRingBuffer;
class GfxDevice;
class Texture;

struct AsyncUploadConvertedImage
{
    uint8_t* data = nullptr;
    uint64_t imageSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    TextureFormat format = kTexFormatAlpha8;
    int32_t imageCount = 0;
};

// One texture upload; pooled, so its link is the pool's.
struct AsyncUploadCommand : AtomicNode
{
    enum Flags : uint8_t
    {
        kColorSpaceMask = 3,
        kConvertBeforeUpload = 1 << 2,
        kUploadSecondTexture = 1 << 3,
        kHasMips = 1 << 4,
        kTextureFlag = 1 << 5,
        // The read pixel words are in the other byte order; cleared once they are swapped.
        kSwapPixelBytes = 1 << 6,
    };
    enum JobState : uint8_t
    {
        kNoJob = 0,
        kConvertJob = 1,
        kDecrunchJob = 2,
    };

    int32_t textureID = 0;
    int32_t secondTextureID = 0;
    uint64_t imageSize = 0;
    uint64_t faceDataSize = 0;
    uint64_t elementSize = 0;
    int32_t imageCount = 0;
    int32_t cubemapCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    int32_t uploadFlags = 0;
    float mipBias = 0.0f;
    TextureFormat format = kTexFormatAlpha8;
    int32_t textureValue = 0;
    uint32_t packedSampler = 0;
    uint8_t flags = 0;
    uint8_t* data = nullptr;
    uint8_t* decrunchedData = nullptr;
    AsyncUploadConvertedImage converted[2];
    Texture* texture = nullptr;
    uint64_t fileOffset = 0;
    std::atomic<int32_t> version{1};
    uint32_t ringAllocationSize = 0;
    int32_t fillArgument = 0;
    JobFence fence;
    EngineString filePath;
    EngineString textureName;
    uint8_t jobState = kNoJob;

    int32_t GetMipCount() const { return int32_t(packedSampler & 0xFF); }
    int32_t GetDimension() const { return int32_t((packedSampler >> 14) & 0xF); }
    int32_t GetUsageMode() const { return int32_t((packedSampler >> 18) & 0xF); }
};

// What a texture keeps of its queued upload.
struct AsyncUploadHandle
{
    AsyncUploadCommand* command = nullptr;
    int32_t version = 0;
};

class AsyncUploadManager
{
  public:
    static constexpr int kSlotCount = 32;
    static constexpr int32_t kDefaultTimeSliceMs = 2;
    static constexpr int32_t kDefaultBufferSizeMB = 4;
    // Seconds of a monotonic clock.
    using Clock = double (*)();

    // Reads go through `reader`; the clock times the upload loop.
    explicit AsyncUploadManager(AsyncReadManager* reader, Clock clock = nullptr);
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    AsyncUploadCommand* AcquireCommand();
    AsyncUploadHandle QueueUploadCommand(AsyncUploadCommand* command);
    static bool IsCommandDone(const AsyncUploadHandle& handle);

    // One step: completed reads, uploads for at most `timeSliceMs`, ring resize, new reads.
    // Uploads stop after the command of `stopTextureID` (0 matches none).
    void AsyncResourceUpload(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB, int32_t stopTextureID);
    // Steps and waits until the handle is done.
    void SyncAsyncResourceUpload(GfxDevice& device, const AsyncUploadHandle& handle, int32_t bufferSizeMB);
    // Blocks until the read at the completion index is no longer in flight (while work is queued).
    void WaitForCurrentRead();

    // The quality level's slice and buffer size, used by the per-frame update and by waits.
    void ApplySettings(int32_t timeSliceMs, int32_t bufferSizeMB);
    int32_t GetTimeSliceMs() const { return m_TimeSliceMs.load(); }
    int32_t GetBufferSizeMB() const { return m_BufferSizeMB.load(); }

    int32_t GetRingSize() const { return m_RingSize; }
    int32_t GetPeakRingSize() const { return m_PeakRingSize; }
    const AsyncUploadRingBuffer* GetRingBuffer() const { return m_Ring.get(); }
    int32_t GetIssuedCount() const { return m_IssuedCount; }
    int32_t GetCompletedCount() const { return m_CompletedCount; }
    int32_t GetSlotStatus(int32_t slot) const { return m_Slots[slot].status.load(); }

  private:
    static AtomicQueueNode* PopNode(AtomicStack& pool);
    void ReleaseCommand(AsyncUploadCommand* command);
    void FinishCommand(AsyncUploadCommand* command);
    void ProcessCompletedReads();
    bool UploadCommand(GfxDevice& device, AsyncUploadCommand& command);
    void ResizeRingBuffer(int32_t bufferSizeMB);
    void IssueReads();
    static void DecrunchJob(void* command);

    AsyncReadManager* m_Reader;
    Clock m_Clock;
    std::atomic<int32_t> m_TimeSliceMs{kDefaultTimeSliceMs};
    std::atomic<int32_t> m_BufferSizeMB{kDefaultBufferSizeMB};
    int32_t m_IssuedCount = 0;
    int32_t m_CompletedCount = 0;
    std::atomic<int32_t> m_EnqueuedCount{0};
    int32_t m_RingSize = 0;
    int32_t m_RequestedSize = 0;
    int32_t m_ReadCompletionIndex = 0;
    int32_t m_ReadIssueIndex = 0;
    int32_t m_PeakRingSize = 0;
    AtomicQueue* m_RequestQueue = nullptr;
    AtomicQueue* m_UploadQueue = nullptr;
    AtomicQueueNode* m_HeldBackRequest = nullptr;
    Mutex m_Mutex;
    AsyncReadCommand m_Slots[kSlotCount];
    std::unique_ptr<AsyncUploadRingBuffer> m_Ring;
    // Pools whose elements are only freed at destruction.
    AtomicStack m_RequestNodePool;
    AtomicStack m_UploadNodePool;
    AtomicStack m_CommandPool;
};

// The process-wide manager; creating it routes the device's upload operations to it.
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
AsyncUploadManager* GetAsyncUploadManager();
// The per-frame step with the applied settings: the device runs it on the thread that owns it.
void AsyncUploadTimeSlicedUpdate();
