// The global operator new and delete of the test executable are the engine's.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
// Made before runtime start-up, by the fallback heap; deleted by a test after it.
std::vector<int>* g_VectorMadeBeforeSetUp = new std::vector<int>(100, 7);

// 64 TiB, so large that the request is expected to fail; the shift needs a 64-bit size_t.
constexpr size_t kImpossibleSize = size_t(1) << 46;

std::string OwnerName(const void* ptr)
{
    BaseAllocator* owner = GetMemoryManager().FindOwningAllocator(ptr);
    return owner ? owner->GetName() : "(none)";
}

class NewDeleteTest : public testing::Test
{
  protected:
    // The tests name particular allocators, so they are skipped when the manager is not set up or
    // runs in debug mode. A skip in SetUp keeps the test body from running.
    void SetUp() override
    {
        if (!GetMemoryManager().IsInitialized() || GetMemoryManager().IsDebugAllocatorMode())
            GTEST_SKIP() << "needs the default allocator set";
    }
};
} // namespace

TEST_F(NewDeleteTest, NewAndDeleteGoThroughTheNewDeleteLabel)
{
    int* value = new int(42);
    EXPECT_EQ(OwnerName(value), "IOS new_delete");
    EXPECT_TRUE(GetMemoryManager().GetAllocatorForLabel(kMemNewDelete)->Owns(value));
    delete value;
    EXPECT_FALSE(GetMemoryManager().GetAllocatorForLabel(kMemNewDelete)->Owns(value));

    char* array = new char[100];
    EXPECT_EQ(OwnerName(array), "IOS new_delete");
    delete[] array;

    // 100 characters exceed a typical small-string buffer, so this makes a second heap block
    // beside the shared object, both released at the end of the test.
    auto shared = std::make_shared<std::string>(100, 'x');
    EXPECT_EQ(shared->size(), 100u);
}

TEST_F(NewDeleteTest, SizeZeroGivesDistinctBlocks)
{
    char* a = new char[0];
    char* b = new char[0];
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // A request for 0 bytes is passed on as 4, which gives each array a block and an address of
    // its own.
    EXPECT_GE(GetMemoryManager().GetAllocatorForLabel(kMemNewDelete)->GetAllocationSize(a), 4u);
    delete[] a;
    delete[] b;
}

TEST_F(NewDeleteTest, BlocksAreSixteenByteAlignedAndOverAlignedTypesHonoured)
{
    // An alignment above the compiler's default for new selects the std::align_val_t overloads,
    // for delete as well. The three bytes are padded to a size of 128.
    struct alignas(128) Wide
    {
        char bytes[3];
    };
    for (int i = 0; i < 16; ++i)
    {
        char* small = new char;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 16, 0u);
        delete small;
    }
    Wide* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
    delete wide;
    Wide* wides = new Wide[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wides) % 128, 0u);
    delete[] wides;
    Wide* nothrowWide = new (std::nothrow) Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(nothrowWide) % 128, 0u);
    delete nothrowWide;
}

TEST_F(NewDeleteTest, AnImpossibleRequestThrowsOrGivesNullForTheNothrowForm)
{
    LogCapture log;
    ConsoleCapture console;
    // Calls the operators directly, because a compiler may leave out the allocation of a new
    // expression.
    EXPECT_THROW((void)::operator new(kImpossibleSize), std::bad_alloc);
    EXPECT_THROW((void)::operator new[](kImpossibleSize), std::bad_alloc);
    EXPECT_EQ(::operator new(kImpossibleSize, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](kImpossibleSize, std::nothrow), nullptr);
    // Each failed request was reported, naming the overloaded operator.
    size_t reports = 0, arrayReports = 0;
    for (const CapturedLogEntry& entry : log.GetEntries())
    {
        // This text also matches the start of Overloaded New[], so it counts all four failures;
        // the one below includes the brackets and line end and counts two.
        reports += entry.message.find("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New") !=
                   std::string::npos;
        arrayReports += entry.message.find("in Overloaded New[]\n") != std::string::npos;
    }
    EXPECT_EQ(reports, 4u);
    EXPECT_EQ(arrayReports, 2u);
}

TEST_F(NewDeleteTest, AnObjectMadeBeforeSetUpIsDeletedThroughTheFallback)
{
    ASSERT_NE(g_VectorMadeBeforeSetUp, nullptr);
    EXPECT_EQ(OwnerName(g_VectorMadeBeforeSetUp), "ALLOC_FALLBACK");
    EXPECT_EQ(OwnerName(g_VectorMadeBeforeSetUp->data()), "ALLOC_FALLBACK");
    EXPECT_EQ((*g_VectorMadeBeforeSetUp)[99], 7);
    // Growing it now moves its buffer to the new/delete allocator.
    g_VectorMadeBeforeSetUp->resize(100000);
    EXPECT_EQ(OwnerName(g_VectorMadeBeforeSetUp->data()), "IOS new_delete");
    // One delete frees two blocks with different owners: the buffer from the new/delete allocator
    // and the vector object itself from the fallback heap.
    delete g_VectorMadeBeforeSetUp;
    g_VectorMadeBeforeSetUp = nullptr;
}
