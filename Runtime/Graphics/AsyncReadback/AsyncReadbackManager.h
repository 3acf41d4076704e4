#pragma once
// The requests that read GPU data back asynchronously, retired frame by frame by the player-loop
// system "EarlyUpdate/UpdateAsyncReadbackManager". A request is active while its readback is in
// flight, done for the one frame after the update that finds it finished (its result readable),
// then released and kept in the free list for reuse with its version one higher, so handles of
// the older version see it gone. The readback itself is the device's GfxAsyncReadbackData record.
// Main thread; the device calls go through the device client.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstddef>
#include <cstdint>

class GfxAsyncReadbackData;

class AsyncReadbackManager
{
  public:
    // A list node. The device's readback request record is another type of the same name at
    // namespace scope; inside the manager this one is meant.
    struct AsyncReadbackRequest : ListElement
    {
        // Null once released.
        GfxAsyncReadbackData* readbackData = nullptr;
        // Results up to kInlineResultSize bytes live in the request; larger ones on the heap
        // under resultLabel.
        void* resultData = nullptr;
        size_t resultSize = 0;
        MemLabelId resultLabel = MemLabelId(kMemDefault);
        int32_t version = 0;
        alignas(16) uint8_t inlineResult[64] = {};

        // Space for a result of `size` bytes, in the request or on the heap.
        void* AllocateResult(size_t size, MemLabelId label);
    };
    static constexpr size_t kInlineResultSize = 64;
    // The device's status of a readback still in flight; any other value is finished.
    static constexpr int32_t kStatusPending = 1;

    AsyncReadbackManager();
    // Releases every request (waiting for pending readbacks) and frees every node.
    ~AsyncReadbackManager();
    AsyncReadbackManager(const AsyncReadbackManager&) = delete;
    AsyncReadbackManager& operator=(const AsyncReadbackManager&) = delete;

    // A request for the readback (a free node when one is kept), in the active list.
    AsyncReadbackRequest* AddRequest(GfxAsyncReadbackData* readbackData);
    // Retires last update's finished requests, then moves the newly finished ones to the done list.
    void Update();

    bool IsActive(const AsyncReadbackRequest& request) const { return Contains(m_Active, request); }
    bool IsDone(const AsyncReadbackRequest& request) const { return Contains(m_Done, request); }
    bool IsFree(const AsyncReadbackRequest& request) const { return Contains(m_Free, request); }

  private:
    static void Release(AsyncReadbackRequest& request);
    static bool Contains(const ListElement& head, const AsyncReadbackRequest& request);
    static AsyncReadbackRequest& RequestOf(ListElement& element) { return static_cast<AsyncReadbackRequest&>(element); }

    ListElement m_Active;
    ListElement m_Done;
    ListElement m_Free;
};

// The manager's life, runtime start to shutdown: it fills and clears the player-loop slot.
void CreateAsyncReadbackManager();
void DestroyAsyncReadbackManager();
// Null outside that life.
AsyncReadbackManager* GetAsyncReadbackManagerPtr();
