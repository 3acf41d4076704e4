#include "Platform/AdSupport/ASFrameworkBundle.h"
#include "Platform/AdSupport/ASIdentifierManager.h"

#include "Platform/System/PlatformVendorIdentifier.h"

#include <gtest/gtest.h>

namespace
{
TEST(ASIdentifierManager, TheIdentifierIsTheMachinesUntilResetAndZeroWhileTrackingIsLimited)
{
    ASIdentifierManager& manager = ASIdentifierManager::SharedManager();
    EXPECT_EQ(&manager, &ASIdentifierManager::SharedManager());
    ASSERT_TRUE(manager.IsAdvertisingTrackingEnabled());
    const std::string first = manager.AdvertisingIdentifierUUIDString();
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(manager.AdvertisingIdentifierUUIDString(), first) << "stable";
    if (first != kZeroAdvertisingIdentifier)
    {
        EXPECT_NE(first, Platform::GetVendorIdentifier("com.vorun.player")) << "no application's vendor identifier";
        manager.ResetAdvertisingIdentifier();
        const std::string renewed = manager.AdvertisingIdentifierUUIDString();
        EXPECT_EQ(renewed.size(), 36u);
        EXPECT_NE(renewed, first);
        EXPECT_NE(renewed, kZeroAdvertisingIdentifier);
    }
    manager.SetAdvertisingTrackingEnabled(false);
    EXPECT_FALSE(manager.IsAdvertisingTrackingEnabled());
    EXPECT_EQ(manager.AdvertisingIdentifierUUIDString(), kZeroAdvertisingIdentifier);
    manager.SetAdvertisingTrackingEnabled(true);
}

TEST(ASFrameworkBundle, TheBundleIsThereAtItsPathUntilATestRemovesIt)
{
    EXPECT_EQ(ASFrameworkBundle::BundleWithPath("/System/Library/Frameworks/GameController.framework"), nullptr);
    std::unique_ptr<ASFrameworkBundle> bundle = ASFrameworkBundle::BundleWithPath(kAdSupportFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(bundle->HasClassNamed("ASIdentifierManager")) << "not before it is loaded";
    ASSERT_TRUE(bundle->Load());
    EXPECT_TRUE(bundle->HasClassNamed("ASIdentifierManager"));
    EXPECT_FALSE(bundle->HasClassNamed("ASManager"));
    ASFrameworkBundle::SetInstalledForTesting(false);
    EXPECT_EQ(ASFrameworkBundle::BundleWithPath(kAdSupportFrameworkPath), nullptr);
    EXPECT_FALSE(bundle->Load());
    ASFrameworkBundle::SetInstalledForTesting(true);
}
} // namespace
