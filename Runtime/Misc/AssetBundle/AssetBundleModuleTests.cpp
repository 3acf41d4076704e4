/*
 * Walks the module through registration, initialization and cleanup in that order, checking the
 * interface slot between the steps.
 */
#include "Runtime/Misc/AssetBundle/AssetBundleModule.h"

#include "Runtime/Misc/AssetBundle/AssetBundleInterfaceImpl.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(AssetBundleModule, RegistrationAddsAnEmptyClassTableAndCallbacksThatInstallAndClearTheInterface)
{
    ModuleRegistry& registry = GetModuleRegistry();
    EXPECT_EQ(&registry, &GetModuleRegistry());
    RegisterAssetBundleModule();
    // Searches by address, since the registry stores pointers to the tables.
    EXPECT_NE(
        std::find(registry.classTables.begin(), registry.classTables.end(), &GetAssetBundleModuleClassPairTable()),
        registry.classTables.end());
    EXPECT_EQ(GetAssetBundleModuleClassPairTable().count, 0u);

    // Registration alone must not install the interface; only the initialize callbacks do.
    EXPECT_EQ(GetIAssetBundle(), nullptr);
    registry.initialize.Invoke();
    ASSERT_EQ(GetIAssetBundle(), &GetAssetBundleInterfaceImpl());
    EXPECT_STREQ(GetIAssetBundle()->GetArchivePrefix(), "archive:/");
    registry.cleanup.Invoke();
    EXPECT_EQ(GetIAssetBundle(), nullptr);
}
} // namespace
