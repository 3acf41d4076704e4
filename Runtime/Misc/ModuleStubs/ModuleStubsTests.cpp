/*
 * Measures what each stub registration adds as a difference from counts taken beforehand, because
 * the registry is shared by the process and may already hold entries.
 */
#include "Runtime/Misc/ModuleStubs/GridModule.h"
#include "Runtime/Misc/ModuleStubs/Physics2DModule.h"

#include <gtest/gtest.h>

TEST(ModuleStubs, TwoDPhysicsAddsNothingAndGridAnEmptyTableWithTwoCallbacks)
{
    ModuleRegistry& registry = GetModuleRegistry();
    const size_t tables = registry.classTables.size();
    const uint32_t initializers = registry.initialize.GetCount();
    const uint32_t cleanups = registry.cleanup.GetCount();

    RegisterPhysics2DModule();
    EXPECT_EQ(registry.classTables.size(), tables);
    EXPECT_EQ(registry.initialize.GetCount(), initializers);
    EXPECT_EQ(registry.cleanup.GetCount(), cleanups);

    RegisterGridModule();
    // Stops the test here on failure, since back() needs a non-empty list.
    ASSERT_EQ(registry.classTables.size(), tables + 1);
    EXPECT_EQ(registry.classTables.back(), &GetGridModuleClassPairTable());
    EXPECT_EQ(GetGridModuleClassPairTable().count, 0u);
    EXPECT_EQ(registry.initialize.GetCount(), initializers + 1);
    EXPECT_EQ(registry.cleanup.GetCount(), cleanups + 1);
    // Runs the whole lists, the grid module's empty callbacks included.
    registry.initialize.Invoke();
    registry.cleanup.Invoke();
}
