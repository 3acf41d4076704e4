/*
 * Takes the GI module through its life cycle: one test starts, updates and stops the runtime, the
 * other registers the module. Both work on process-wide state (the GI manager, the player-loop
 * table, the callback lists and the module registry), so they compare counts with those taken at
 * their start and take back what they added.
 */
#include "Modules/GI/GIModule.h"

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

namespace
{
// Returns a reference, so a call reads the slot as it is at that moment: filled after start-up,
// null after clean-up.
PlayerLoopUpdateFunction& UpdateSlot()
{
    return GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateEnlightenRuntimeUpdate];
}

TEST(GIModuleTest, StartUpPublishesTheRuntimeAndShutdownTakesEverythingBack)
{
    // A second start-up adds no callback, so a runtime left by another test would break the count
    // of one more below.
    ASSERT_FALSE(HasRealtimeGIManager());
    FixedCallbackList<>& caps = GlobalCallbacks::Get().graphicsCapsComplete;
    const uint32_t capsCallbacks = caps.GetCount();
    InitializeGIModule();
    EnlightenRuntimeManager* manager = GetRealtimeGIManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetIEnlighten(), static_cast<IEnlighten*>(manager));
    ASSERT_NE(UpdateSlot(), nullptr);
    InitializeGIModule();
    EXPECT_EQ(GetRealtimeGIManager(), manager) << "a second start-up keeps the runtime";
    EXPECT_EQ(caps.GetCount(), capsCallbacks + 1);

    // Without lightmap settings realtime GI is off: the frame update does nothing.
    UpdateSlot()();
    EXPECT_EQ(manager->GetUpdateManager(), nullptr);

    // Sets the opposite of the device's choice first, so the check after the invoke can pass only
    // if the callback has changed the format: with 22 chosen, 4 goes in and 22 must come back.
    manager->SetIrradianceFormat(ChooseGIIrradianceFormat() == EnlightenRuntimeManager::kFormatRGB9e5
                                     ? EnlightenRuntimeManager::kFormatRGBA32
                                     : EnlightenRuntimeManager::kFormatRGB9e5);
    caps.Invoke();
    EXPECT_EQ(manager->IsIrradianceRGB9E5(), ChooseGIIrradianceFormat() == EnlightenRuntimeManager::kFormatRGB9e5)
        << "the device's capabilities choose the format";

    CleanupGIModule();
    EXPECT_FALSE(HasRealtimeGIManager());
    EXPECT_EQ(GetIEnlighten(), nullptr);
    EXPECT_EQ(UpdateSlot(), nullptr);
    EXPECT_EQ(caps.GetCount(), capsCallbacks);
    CleanupGIModule();
    EXPECT_FALSE(HasRealtimeGIManager());
}

TEST(GIModuleTest, RegistrationAddsTheTableAndBothCallbacks)
{
    ModuleRegistry& registry = GetModuleRegistry();
    const size_t tables = registry.classTables.size();
    RegisterGIModule();
    ASSERT_EQ(registry.classTables.size(), tables + 1);
    EXPECT_EQ(registry.classTables.back(), &GetGIModuleClassPairTable());
    EXPECT_TRUE(registry.initialize.IsRegistered(&InitializeGIModule));
    EXPECT_TRUE(registry.cleanup.IsRegistered(&CleanupGIModule));
    // The registry outlives the test; `pop_back` removes the right table because it was just
    // checked to be the last.
    registry.initialize.Unregister(&InitializeGIModule);
    registry.cleanup.Unregister(&CleanupGIModule);
    registry.classTables.pop_back();
}
} // namespace
