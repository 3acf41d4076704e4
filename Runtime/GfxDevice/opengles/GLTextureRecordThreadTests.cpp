// A reader thread looks texture records up while the device's thread inserts ids and ends
// frames: the lock-free map never misses an id that was present before the look-up began. Like
// the render thread, the reader finishes a look-up before the frame it started in ends.
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"

#include "Runtime/GfxDevice/DelayedDeletor.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST(GLTextureRecordThreads, AReaderNeverMissesAPresentId)
{
    constexpr int32_t kIds = 10000;
    constexpr int32_t kInsertsPerFrame = 100;
    CreateTextureIdMap();
    std::atomic<int32_t> published{0};
    std::atomic<bool> done{false};
    std::atomic<int32_t> misses{0};
    std::atomic<int64_t> lookups{0};
    std::atomic<int32_t> frame{0};
    std::atomic<int32_t> readerFrame{0};

    std::thread reader(
        [&]
        {
            int32_t cursor = 1;
            while (!done.load(std::memory_order_acquire))
            {
                readerFrame.store(frame.load(std::memory_order_acquire), std::memory_order_release);
                const int32_t present = published.load(std::memory_order_acquire);
                if (present == 0)
                    continue;
                // The newest id and one walking through the older ones.
                for (int32_t id : {present, cursor})
                {
                    const GLTextureRecord* record = FindGLTextureRecord(TextureID(id));
                    if (record == nullptr || record->name != static_cast<uint32_t>(id))
                        misses.fetch_add(1, std::memory_order_relaxed);
                }
                lookups.fetch_add(2, std::memory_order_relaxed);
                cursor = cursor % present + 1;
            }
        });

    for (int32_t id = 1; id <= kIds; ++id)
    {
        GLTextureRecord* record = NewGLTextureRecord();
        record->name = static_cast<uint32_t>(id);
        InsertGLTextureRecord(TextureID(id), record);
        published.store(id, std::memory_order_release);
        if (id % kInsertsPerFrame == 0)
        {
            // The frame ends once the reader is between look-ups.
            const int32_t ended = frame.fetch_add(1, std::memory_order_acq_rel) + 1;
            while (readerFrame.load(std::memory_order_acquire) < ended)
                std::this_thread::yield();
            ExecuteDeferredMainThreadCallbacks();
        }
    }
    // The reader has seen every id present at least once more before it stops.
    const int64_t seen = lookups.load();
    while (lookups.load() < seen + 2 * kIds)
        std::this_thread::yield();
    done.store(true, std::memory_order_release);
    reader.join();

    EXPECT_EQ(misses.load(), 0);
    EXPECT_GE(GetTextureIdMap()->GetBucketCount(), 2u * kIds);
    GetTextureIdMap()->Clear([](intptr_t value) { DeleteGLTextureRecord(reinterpret_cast<GLTextureRecord*>(value)); });
    DestroyTextureIdMap();
    ExecuteDeferredMainThreadCallbacks();
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 0u);
}
} // namespace
