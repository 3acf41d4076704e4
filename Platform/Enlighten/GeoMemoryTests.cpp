/*
 * Tests the kit's allocator, log and memory stream. The allocator and the log handler are
 * process-wide, so the tests that install one set it back to null at the end, and the next test
 * starts with none.
 */
#include "Platform/Enlighten/GeoMemory.h"

#include "Platform/Enlighten/GeoLog.h"
#include "Platform/Enlighten/GeoStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
TEST(GeoMemory, AllocatesAlignedThroughTheInstalledAllocatorOnly)
{
    EXPECT_EQ(Geo::AlignedMalloc(16, 16, "none installed"), nullptr);
    Geo::AnsiAllocator allocator;
    Geo::SetMemoryAllocator(&allocator);
    // Alignment 1 is below the pointer size and takes the path that raises it.
    for (size_t alignment : {size_t(1), size_t(8), size_t(16), size_t(64)})
    {
        for (size_t size : {size_t(0), size_t(1), size_t(100)})
        {
            void* p = Geo::AlignedMalloc(size, alignment, "test");
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
            Geo::AlignedFree(p, "test");
        }
    }
    EXPECT_EQ(Geo::AlignedMalloc(8, 24, "not a power of two"), nullptr);
    // Adding 15 wraps to 10, which masks down to 0, less than the size asked for.
    EXPECT_EQ(Geo::AlignedMalloc(SIZE_MAX - 4, 16, "overflows when rounded"), nullptr);
    Geo::AlignedFree(nullptr, "ignored");
    EXPECT_EQ(allocator.GetLiveAllocationCount(), 0);
    Geo::SetMemoryAllocator(nullptr);
}

// At namespace scope because a LogHandler is a plain function pointer, so the lambda below cannot
// capture.
std::vector<std::pair<int, std::string>> g_Logged;

TEST(GeoLog, ReportsReachTheHandlerWithTheirSeverity)
{
    g_Logged.clear();
    Geo::GeoPrintf(Geo::kLogError, "dropped: no handler");
    Geo::SetLogHandler([](int severity, const char* message) { g_Logged.emplace_back(severity, message); });
    Geo::GeoPrintf(Geo::kLogError, "Read%s failed : %s", "Thing", "corrupt data");
    Geo::SetLogHandler(nullptr);
    // One entry proves that the message sent before the handler was installed was not kept.
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_EQ(g_Logged[0].first, 16);
    EXPECT_EQ(g_Logged[0].second, "ReadThing failed : corrupt data");
}

TEST(GeoMemoryStream, ReadsWithinItsBytesAndFailsPastThem)
{
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Geo::MemoryStream stream(bytes, sizeof(bytes));
    uint16_t pair[2];
    EXPECT_EQ(stream.Read(pair, 2, 2), 2u);
    // The bytes 1, 2 read as 0x0201 on a little-endian host.
    EXPECT_EQ(pair[0], 0x0201);
    EXPECT_TRUE(stream.Skip(2));
    EXPECT_EQ(stream.GetPosition(), 6u);
    uint32_t word;
    // Four bytes are asked for at position 6 of 8, so nothing is read.
    EXPECT_EQ(stream.Read(&word, 4, 1), 0u);
    EXPECT_FALSE(stream.IsOk());

    Geo::MemoryStream huge(bytes, sizeof(bytes));
    EXPECT_EQ(huge.Read(&word, SIZE_MAX / 2, 4), 0u) << "size x count overflows";
    EXPECT_FALSE(huge.IsOk());
    Geo::MemoryStream skipped(bytes, sizeof(bytes));
    // Moving past the end succeeds; the read that follows is what fails.
    EXPECT_TRUE(skipped.Skip(100));
    EXPECT_EQ(skipped.Read(&word, 1, 1), 0u);
    EXPECT_FALSE(skipped.IsOk());
}
} // namespace
