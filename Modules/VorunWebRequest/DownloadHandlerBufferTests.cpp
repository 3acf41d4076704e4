/*
 * Drives the buffer handler on one thread, making the calls a transport would make, and checks its
 * reservation, progress, stored bytes and lifetime.
 */
#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Lets unique_ptr drop the creator's reference through Release, since a reference-counted handler
// must not be deleted directly.
struct HandlerDeleter
{
    void operator()(DownloadHandlerBuffer* handler) const { handler->Release(); }
};
using BufferPtr = std::unique_ptr<DownloadHandlerBuffer, HandlerDeleter>;

TEST(DownloadHandlerBufferTest, AnAnnouncedLengthIsReservedOnceAndGivesExactProgress)
{
    BufferPtr handler(DownloadHandlerBuffer::Create());
    EXPECT_EQ(handler->GetProgress(), 0.0f);
    handler->ReceiveContentLength(1000);
    // Taken while the array is still empty; finding the same pointer after two chunks shows that
    // the reservation spared a reallocation.
    const uint8_t* reserved = handler->GetData();
    EXPECT_EQ(handler->GetCapacity(), 1000u);
    std::vector<uint8_t> chunk(250, 0x5A);
    EXPECT_EQ(handler->ReceiveData(chunk.data(), chunk.size()), 250u);
    // A repeated announcement must neither add to the capacity nor move the data.
    handler->ReceiveContentLength(1000);
    EXPECT_EQ(handler->ReceiveData(chunk.data(), chunk.size()), 250u);
    // 500 of 1000 bytes. This also requires that the array reserved no more than the announced
    // length, as the larger of the two is the divisor.
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.5f);
    EXPECT_EQ(handler->GetData(), reserved);
    EXPECT_EQ(handler->GetDataSize(), 500u);
    EXPECT_EQ(handler->GetReceivedBytes(), 500u);
    EXPECT_FALSE(handler->IsDone());
    handler->CompleteContent();
    EXPECT_TRUE(handler->IsDone());
    EXPECT_EQ(handler->GetProgress(), 1.0f);
}

TEST(DownloadHandlerBufferTest, AHugeAnnouncedLengthReservesAtMost16MiBAndTheBufferGrowsWithTheData)
{
    BufferPtr handler(DownloadHandlerBuffer::Create());
    // The uint64_t operand makes the product 64 bits wide; 4 GiB does not fit in 32.
    const uint64_t announced = uint64_t(4) * 1024 * 1024 * 1024;
    handler->ReceiveContentLength(announced);
    EXPECT_EQ(handler->GetCapacity(), announced);
    EXPECT_EQ(handler->GetDataSize(), 0u);
    // Each chunk is 8 MiB + 7 bytes, so the second one already passes the 16 MiB reservation and
    // forces growth.
    std::vector<uint8_t> chunk(DownloadHandlerBuffer::kMaxReservedContentLength / 2 + 7);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<uint8_t>(i * 31);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(handler->ReceiveData(chunk.data(), chunk.size()), chunk.size());
    ASSERT_EQ(handler->GetDataSize(), chunk.size() * 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(handler->GetData() + i * chunk.size(), chunk.data(), chunk.size()), 0) << i;
    // About 24 MiB of 4 GiB is roughly 0.006: the divisor is the announced length, not the
    // reserved one.
    EXPECT_LT(handler->GetProgress(), 0.01f);
}

TEST(DownloadHandlerBufferTest, WithoutAnAnnouncedLengthTheProgressFollowsTheGrownBuffer)
{
    BufferPtr handler(DownloadHandlerBuffer::Create());
    const char text[] = "abc";
    // An empty chunk leaves the capacity at 0, which reports progress 0 instead of dividing by it.
    EXPECT_EQ(handler->ReceiveData(text, 0), 0u);
    EXPECT_EQ(handler->GetProgress(), 0.0f);
    EXPECT_EQ(handler->ReceiveData(text, 3), 3u);
    // The array may grow beyond 3 bytes, so only the bounds of the ratio are known.
    EXPECT_GT(handler->GetProgress(), 0.0f);
    EXPECT_LE(handler->GetProgress(), 1.0f);
}

TEST(DownloadHandlerBufferTest, TheResponseStartCarriesTheContentTypeAndRetainedHandlersOutliveOneRelease)
{
    DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
    EXPECT_FALSE(handler->HasResponseStarted());
    handler->OnResponseStarted("application/json; charset=utf-8");
    EXPECT_TRUE(handler->HasResponseStarted());
    EXPECT_STREQ(handler->GetContentType().c_str(), "application/json; charset=utf-8");
    EXPECT_EQ(handler->OnStart(), kWebErrorNone);
    handler->AddRef();
    // Drops the added reference only; the creator's keeps the handler valid for the next call.
    handler->Release();
    EXPECT_EQ(handler->GetDataSize(), 0u);
    handler->Release();
}
} // namespace
