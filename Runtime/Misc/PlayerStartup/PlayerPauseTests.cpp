#include "Runtime/Misc/PlayerStartup/PlayerPause.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Director/Core/SettableAudioClock.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class PlayerPauseEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterAllClasses(registry);
        registry.Initialize();
    }
};
testing::Environment* const g_PlayerPauseEnvironment = testing::AddGlobalTestEnvironment(new PlayerPauseEnvironment);

std::vector<bool> g_PauseChanges;
void RecordPauseChange(bool paused) { g_PauseChanges.push_back(paused); }

// The audio module's side: the application pauses it hears.
class PauseRecordingAudio : public SettableAudioClock
{
  public:
    std::vector<bool> applicationPauses;
    void SetApplicationPause(bool pause) override { applicationPauses.push_back(pause); }
};

class PlayerPauseTest : public testing::Test
{
  protected:
    PlayerPauseTest()
    {
        g_PauseChanges.clear();
        GlobalCallbacks::Get().pauseStateChanged.Register(&RecordPauseChange);
        SetIAudio(&m_Audio);
    }
    ~PlayerPauseTest() override
    {
        GlobalCallbacks::Get().pauseStateChanged.Unregister(&RecordPauseChange);
        SetIAudio(nullptr);
        SetPlayerPauseStateDirectly(kPlayerRunning);
        PlayerSetFocus(true);
        GetScreenManager().SetCursorLockSuppressed(true, ScreenManager::kSuppressedPaused);
        if (m_Settings != nullptr)
        {
            SetManagerPtrInContext(kBuildSettings, nullptr);
            DestroySingleObject(m_Settings);
        }
    }
    void LoadGlobalManagers()
    {
        m_Settings = static_cast<BuildSettings*>(
            Object::Produce(nullptr, BuildSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(kBuildSettings, m_Settings);
    }

    BuildSettings* m_Settings = nullptr;
    PauseRecordingAudio m_Audio;
};

TEST_F(PlayerPauseTest, BeforeTheGlobalManagersOnlyTheCursorMaskFollowsFocus)
{
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_TRUE(g_PauseChanges.empty());
    EXPECT_TRUE(m_Audio.applicationPauses.empty());
    PlayerSetFocus(false);
    EXPECT_EQ(GetScreenManager().GetCursorLockSuppression() & ScreenManager::kSuppressedUnfocused,
              ScreenManager::kSuppressedUnfocused);
    PlayerSetFocus(true);
    EXPECT_EQ(GetScreenManager().GetCursorLockSuppression() & ScreenManager::kSuppressedUnfocused, 0u);
}

TEST_F(PlayerPauseTest, APauseIsAnnouncedOnceAndReleasesTheCursor)
{
    LoadGlobalManagers();
    GetScreenManager().SetCursorVisibilityRequested(true);
    SetPlayerPause(kPlayerPaused, true);
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(g_PauseChanges, std::vector<bool>{true}) << "the second pause changes nothing";
    EXPECT_EQ(m_Audio.applicationPauses, std::vector<bool>{true}) << "the audio pauses with the player, once";
    EXPECT_FALSE(GetScreenManager().GetCursorVisibilityRequested());
    EXPECT_NE(GetScreenManager().GetCursorLockSuppression() & ScreenManager::kSuppressedPaused, 0u);

    SetPlayerPause(kPlayerRunning, false);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(g_PauseChanges.size(), 1u) << "a silent resume runs no callback";
    EXPECT_EQ(m_Audio.applicationPauses, (std::vector<bool>{true, false})) << "but resumes the audio";
    SetPlayerPauseStateDirectly(kPlayerPaused);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(g_PauseChanges.size(), 1u);
    SetPlayerPause(kPlayerRunning, true);
    EXPECT_EQ(g_PauseChanges, (std::vector<bool>{true, false}));
}
} // namespace
