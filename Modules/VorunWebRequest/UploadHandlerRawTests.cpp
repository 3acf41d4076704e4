/*
 * Drives the raw handler through both ways of reading, ReadData and the chunk pair, and compares
 * what was received with the original body. Edge cases cover a body without bytes, requests larger
 * than what is left, and a size and count whose product overflows.
 */
#include "Modules/VorunWebRequest/UploadHandlerRaw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Releases the reference returned by Create, since handlers are reference counted.
struct RawHandlerDeleter
{
    void operator()(UploadHandlerRaw* handler) const { handler->Release(); }
};
using RawPtr = std::unique_ptr<UploadHandlerRaw, RawHandlerDeleter>;

TEST(UploadHandlerRawTest, ReadDataHandsOutTheBodyInPiecesAndNeverPastTheEnd)
{
    const std::string body = "0123456789";
    RawPtr handler(UploadHandlerRaw::Create(body.data(), body.size()));
    struct Step
    {
        uint64_t size;
        uint64_t count;
        uint64_t expected;
    };
    // The first two steps take 4 bytes each and leave 2 of the 10. The third asks for 4 * 8 = 32
    // and gets those 2, less than one element, and the last finds the end.
    const Step steps[] = {{1, 4, 4}, {2, 2, 4}, {4, 8, 2}, {1, 1, 0}};
    std::string received;
    for (const Step& s : steps)
    {
        char buffer[64] = {};
        const uint64_t copied = handler->ReadData(buffer, s.size, s.count);
        EXPECT_EQ(copied, s.expected) << s.size << "x" << s.count;
        received.append(buffer, static_cast<size_t>(copied));
    }
    EXPECT_EQ(received, body);
    EXPECT_EQ(handler->GetUploadedBytes(), 10u);
    EXPECT_EQ(handler->GetRemainingSize(), 0u);
    EXPECT_EQ(handler->GetProgress(), 1.0f);
    handler->Rewind();
    EXPECT_EQ(handler->GetRemainingSize(), 10u);
    // In 64 bits 2^40 * 2^40 wraps to 0, so a plain product would copy nothing instead of 10
    // bytes.
    char buffer[16] = {};
    // A product of size and count that overflows is cut to the remaining bytes.
    EXPECT_EQ(handler->ReadData(buffer, uint64_t(1) << 40, uint64_t(1) << 40), 10u);
    EXPECT_EQ(std::string(buffer, 10), body);
}

TEST(UploadHandlerRawTest, AnEmptyHandlerReadsAsAnEmptyBodyWithFullProgress)
{
    // A null pointer and a real one, both with count 0, must give the same empty body.
    for (const char* bytes : {static_cast<const char*>(nullptr), "x"})
    {
        RawPtr handler(UploadHandlerRaw::Create(bytes, 0));
        char buffer[4];
        // The answer must be 0 and not kNoData, which would mean that there is no body at all.
        EXPECT_EQ(handler->ReadData(buffer, 1, 4), 0u);
        uint64_t length = 4;
        EXPECT_EQ(handler->GetNextChunk(length), nullptr);
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(handler->GetData(), nullptr);
        EXPECT_EQ(handler->GetProgress(), 1.0f);
    }
}

TEST(UploadHandlerRawTest, ChunksAreCutToTheRemainingBytesAndConsumedByTheTransport)
{
    std::string body(2500, 'q');
    // Marks the first byte of the second chunk, so handing out the first chunk twice or skipping
    // one shows in the comparison.
    body[1024] = 'r';
    RawPtr handler(UploadHandlerRaw::Create(body.data(), body.size()));
    handler->SetContentType("application/x-test");
    EXPECT_STREQ(handler->GetContentType().c_str(), "application/x-test");
    std::string sent;
    uint64_t sizes[3] = {};
    // 2500 bytes in chunks of up to 1024 come out as 1024, 1024 and 452.
    for (uint64_t& size : sizes)
    {
        // Set again on each pass, because GetNextChunk overwrites it with the length it grants.
        uint64_t length = 1024;
        const void* chunk = handler->GetNextChunk(length);
        ASSERT_NE(chunk, nullptr);
        sent.append(static_cast<const char*>(chunk), static_cast<size_t>(length));
        // Without this call the next pass would get the same chunk again.
        handler->ConsumeData(length);
        size = length;
    }
    EXPECT_EQ(sizes[0], 1024u);
    EXPECT_EQ(sizes[2], 452u);
    EXPECT_EQ(sent, body);
    uint64_t length = 1024;
    EXPECT_EQ(handler->GetNextChunk(length), nullptr);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
}
} // namespace
