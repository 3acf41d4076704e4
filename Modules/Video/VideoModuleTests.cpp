/*
 * Checks module registration by comparing the shared registry before and after one call, then
 * follows the container pools through clean-up and start-up. The second test depends on the
 * runtime having been initialised before it runs, and it initialises the runtime again at the end
 * for the tests that follow.
 */
#include "Modules/Video/VideoModule.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Allocator/SharedContainerPools.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(VideoModule, RegistersAnEmptyClassListAndOneHookPerList)
{
    // The registry is shared and may already hold entries, so the counts are compared with those
    // from before the call.
    ModuleRegistry& registry = GetModuleRegistry();
    const size_t tables = registry.classTables.size();
    const size_t initializers = registry.initialize.GetCount();
    const size_t cleanups = registry.cleanup.GetCount();
    RegisterVideoModule();
    ASSERT_EQ(registry.classTables.size(), tables + 1);
    EXPECT_EQ(registry.classTables.back(), &GetVideoModuleClasses());
    EXPECT_EQ(GetVideoModuleClasses().count, 0u);
    EXPECT_EQ(registry.initialize.GetCount(), initializers + 1);
    EXPECT_EQ(registry.cleanup.GetCount(), cleanups + 1);
    registry.initialize.Invoke();
    registry.cleanup.Invoke();
}

// The runtime's start-up (the test executable's) made the two pools; a second request keeps them,
// clean-up destroys them and the next start-up makes them again.
TEST(VideoModule, TheSharedContainerPoolsLiveFromStartUpToCleanUp)
{
    // The second round repeats the checks on the pools that the first round's last step made.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        MemoryPool* small = GetSharedContainerPool(0);
        MemoryPool* large = GetSharedContainerPool(1);
        ASSERT_NE(small, nullptr);
        ASSERT_NE(large, nullptr);
        EXPECT_EQ(small->GetBlockSize(), 72u);
        EXPECT_EQ(large->GetBlockSize(), 80u);
        EXPECT_EQ(small->GetBubbleSize(), 32u * 1024);
        EXPECT_EQ(large->GetBubbleSize(), 32u * 1024);
        EXPECT_EQ(small->GetLabel().identifier, MemLabelId(kMemPoolAlloc).identifier);
        // The list of registered pools may be null; its contents are checked only when it exists.
        if (const dynamic_array<MemoryPool*>* pools = GetRegisteredMemoryPools())
        {
            EXPECT_NE(std::find(pools->begin(), pools->end(), small), pools->end());
            EXPECT_NE(std::find(pools->begin(), pools->end(), large), pools->end());
        }
        CreateSharedContainerPools();
        EXPECT_EQ(GetSharedContainerPool(0), small) << "made once";
        EXPECT_EQ(GetSharedContainerPool(2), nullptr);
        void* block = small->Allocate();
        EXPECT_NE(block, nullptr);
        small->Deallocate(block);

        // The pointers small and large must not be used after this, since their pools are
        // destroyed; each round fetches them anew.
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        EXPECT_EQ(GetSharedContainerPool(0), nullptr);
        EXPECT_EQ(GetSharedContainerPool(1), nullptr);
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    }
}
} // namespace
