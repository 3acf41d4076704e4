#include "Runtime/Allocator/BatchAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
struct JobRecord
{
    char header[160];
    float* weights;
    int32_t* indices;
};
static_assert(sizeof(JobRecord) == 176);

TEST(BatchAllocatorTest, RootAndChildArraysShareOneBlock)
{
    JobRecord* root = nullptr;
    BatchAllocator batch;
    EXPECT_EQ(batch.GetAlignment(), 4u);
    batch.Add(&root, BatchAllocator::kAbsoluteLocation, sizeof(JobRecord), 1, alignof(JobRecord));
    batch.AlignNextTo64();
    batch.Add(reinterpret_cast<void*>(offsetof(JobRecord, weights)), 0, sizeof(float), 10, alignof(float));
    batch.Add(reinterpret_cast<void*>(offsetof(JobRecord, indices)), 0, sizeof(int32_t), 3, 16);

    // 176 rounded to 64 is 192; 192 + 40 = 232, rounded to 16 is 240.
    EXPECT_EQ(batch.GetEntryOffset(1), 192u);
    EXPECT_EQ(batch.GetEntryOffset(2), 240u);
    EXPECT_EQ(batch.GetTotalSize(), 252u);
    EXPECT_EQ(batch.GetAlignment(), 64u);

    void* block = batch.Commit(kMemTempJobAlloc);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<void*>(root), block);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<char*>(root->weights), static_cast<char*>(block) + 192);
    EXPECT_EQ(reinterpret_cast<char*>(root->indices), static_cast<char*>(block) + 240);
    // The whole block is usable.
    std::memset(root->header, 1, sizeof(root->header));
    for (int i = 0; i < 10; ++i)
        root->weights[i] = float(i);
    for (int i = 0; i < 3; ++i)
        root->indices[i] = i;
    FreeWithLabel(block, kMemTempJobAlloc);
}

TEST(BatchAllocatorTest, TwoAbsoluteArraysKeepTheLargestAlignment)
{
    double* values = nullptr;
    uint8_t* flags = nullptr;
    BatchAllocator batch;
    batch.Add(&flags, BatchAllocator::kAbsoluteLocation, 1, 5, 1);
    batch.Add(&values, BatchAllocator::kAbsoluteLocation, sizeof(double), 4, 32);
    EXPECT_EQ(batch.GetEntryOffset(1), 32u);
    EXPECT_EQ(batch.GetAlignment(), 32u);
    void* block = batch.Commit(kMemDefault);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<void*>(flags), block);
    EXPECT_EQ(reinterpret_cast<char*>(values), static_cast<char*>(block) + 32);
    FreeWithLabel(block, kMemDefault);
}

TEST(BatchAllocatorTest, InvalidEntriesMakeCommitFailWithNullPointers)
{
    struct Case
    {
        const char* name;
        int32_t parent;
        size_t elementSize;
        size_t count;
        size_t alignment;
    };
    const Case cases[] = {
        {"parent not yet added", 1, 4, 1, 4},          {"parent below -1", -2, 4, 1, 4},
        {"alignment not a power of two", 0, 4, 1, 12}, {"alignment zero", 0, 4, 1, 0},
        {"size overflows", 0, SIZE_MAX / 2, 3, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        JobRecord* root = reinterpret_cast<JobRecord*>(uintptr_t(0x1234));
        BatchAllocator batch;
        batch.Add(&root, BatchAllocator::kAbsoluteLocation, sizeof(JobRecord), 1, 8);
        batch.Add(reinterpret_cast<void*>(offsetof(JobRecord, weights)), c.parent, c.elementSize, c.count, c.alignment);
        EXPECT_EQ(batch.Commit(kMemDefault), nullptr);
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(capture.GetCount(), 1u);
    }
}

TEST(BatchAllocatorTest, EntriesBeyondTheTableAreRefused)
{
    LogCapture capture;
    int32_t* arrays[BatchAllocator::kMaxEntries + 1];
    BatchAllocator batch;
    for (int32_t*& array : arrays)
        batch.Add(&array, BatchAllocator::kAbsoluteLocation, sizeof(int32_t), 2, 4);
    EXPECT_EQ(batch.GetEntryCount(), uint64_t(BatchAllocator::kMaxEntries));
    EXPECT_EQ(batch.Commit(kMemDefault), nullptr);
    EXPECT_EQ(arrays[0], nullptr);
    EXPECT_TRUE(capture.Contains("BatchAllocator: too many entries"));
}
} // namespace
