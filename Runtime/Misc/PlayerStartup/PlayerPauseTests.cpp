/*
 * Checks the pause, focus and quit functions against real engine singletons, with small recorders
 * in place of the audio module and the network managers. The fixture hooks the recorders in, and
 * each test chooses which managers exist by filling slots of the manager context. Player state,
 * callbacks and slots are global to the process, so whatever a test sets has to be put back before
 * the next one runs.
 */
#include "Runtime/Misc/PlayerStartup/PlayerPause.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/SettableAudioClock.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Registers the engine's classes once for the whole run; the fixture needs them to produce a
// BuildSettings object by its type.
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
// Added during static initialisation, so it is in place before the tests start. GoogleTest owns
// the object and deletes it.
testing::Environment* const g_PlayerPauseEnvironment = testing::AddGlobalTestEnvironment(new PlayerPauseEnvironment);

// Global because the callback is a plain function that carries no pointer to the fixture; the
// fixture's constructor empties it for each test.
std::vector<bool> g_PauseChanges;
void RecordPauseChange(bool paused) { g_PauseChanges.push_back(paused); }

// The audio module's side: the application pauses it hears, and its quit step.
class PauseRecordingAudio : public SettableAudioClock
{
  public:
    std::vector<bool> applicationPauses;
    int stops = 0;
    void SetApplicationPause(bool pause) override { applicationPauses.push_back(pause); }
    void StopVideos() override { ++stops; }
};

// A network manager slot's occupant: records its shut-down into a shared log.
class ShutdownRecordingManager : public GlobalGameManager
{
  public:
    // The log is kept by reference: two managers write to one list, which shows the order between
    // them. It has to outlive both.
    ShutdownRecordingManager(const char* name, std::vector<std::string>& log)
        : GlobalGameManager(kMemBaseObject, kCreateObjectDefault), m_Name(name), m_Log(log)
    {
    }
    void ShutdownNetworking() override { m_Log.push_back(m_Name); }

  private:
    const char* m_Name;
    std::vector<std::string>& m_Log;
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
    // Undoes what outlives the fixture. The audio slot is emptied here because m_Audio is
    // destroyed right after this body.
    ~PlayerPauseTest() override
    {
        GlobalCallbacks::Get().pauseStateChanged.Unregister(&RecordPauseChange);
        SetIAudio(nullptr);
        // The direct setter resets the state without calling the audio or the recorder.
        SetPlayerPauseStateDirectly(kPlayerRunning);
        PlayerSetFocus(true);
        // A pause sets this bit in the shared screen manager, so it is lifted here for the next
        // test.
        GetScreenManager().SetCursorLockSuppressed(true, ScreenManager::kSuppressedPaused);
        if (m_Settings != nullptr)
        {
            // The slot is emptied first, so the context does not point at a destroyed object.
            SetManagerPtrInContext(kBuildSettings, nullptr);
            DestroySingleObject(m_Settings);
        }
    }
    // A BuildSettings object in its slot is all the pause and focus code looks for; no other
    // manager is loaded.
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
    // Without build settings the call returns before it reaches any service, so the state, the
    // callback list and the audio record all stay as they were.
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
    // Visibility is requested first, so that the false expected after the pause proves the cursor
    // was released.
    GetScreenManager().SetCursorVisibilityRequested(true);
    SetPlayerPause(kPlayerPaused, true);
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(g_PauseChanges, std::vector<bool>{true}) << "the second pause changes nothing";
    EXPECT_EQ(m_Audio.applicationPauses, std::vector<bool>{true}) << "the audio pauses with the player, once";
    EXPECT_TRUE(GetDirectorManager().IsPaused());
    EXPECT_FALSE(GetScreenManager().GetCursorVisibilityRequested());
    EXPECT_NE(GetScreenManager().GetCursorLockSuppression() & ScreenManager::kSuppressedPaused, 0u);

    SetPlayerPause(kPlayerRunning, false);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(g_PauseChanges.size(), 1u) << "a silent resume runs no callback";
    EXPECT_EQ(m_Audio.applicationPauses, (std::vector<bool>{true, false})) << "but resumes the audio";
    EXPECT_FALSE(GetDirectorManager().IsPaused()) << "and the playable graphs";
    // The direct change adds no callback, so the count stays at 1. It also makes the resume below
    // a real change from 2 to 0, which appends false to the recorded true.
    SetPlayerPauseStateDirectly(kPlayerPaused);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(g_PauseChanges.size(), 1u);
    SetPlayerPause(kPlayerRunning, true);
    EXPECT_EQ(g_PauseChanges, (std::vector<bool>{true, false}));
}
// The quit tests for a manager in slot 0, not for build settings, so LoadGlobalManagers is not
// needed here.
TEST_F(PlayerPauseTest, AGrantedQuitStopsTheAudioModulesObjectsAndShutsTheNetworkManagersDownInOrder)
{
    std::vector<std::string> shutdowns;
    ShutdownRecordingManager network("network manager", shutdowns);
    ShutdownRecordingManager masterServer("master server", shutdowns);
    InputManager::InitializeClass();
    InputManager inputManager(kMemBaseObject, kCreateObjectDefault);
    InputManager* input = &inputManager;
    SetManagerPtrInContext(kInputManager, input);
    SetManagerPtrInContext(kMasterServerInterface, &masterServer);
    struct Case
    {
        const char* name;
        bool playerSettings;
        bool networkManager;
        int stops;
        std::vector<std::string> shutdowns;
    };
    // In the first case slot 0 is empty, so the quit returns before the audio and the network
    // managers, although one sits in its slot. In the last case the network manager object still
    // fills slot 0, but only the two network slots are shut down, which leaves "master server"
    // alone in the log.
    const Case cases[] = {
        {"nothing started", false, true, 0, {}},
        {"both managers", true, true, 1, {"network manager", "master server"}},
        {"no network manager", true, false, 1, {"master server"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        shutdowns.clear();
        m_Audio.stops = 0;
        // Any manager in slot 0 tells the quit that the player started.
        SetManagerPtrInContext(kPlayerSettings, c.playerSettings ? &network : nullptr);
        SetManagerPtrInContext(kNetworkManager, c.networkManager ? &network : nullptr);
        // Forced, so no script's answer could turn the result to false.
        EXPECT_TRUE(PlayerQuitRequest(true));
        EXPECT_EQ(m_Audio.stops, c.stops);
        EXPECT_EQ(shutdowns, c.shutdowns);
        // The flag is set only past the player settings check, so it matches whether slot 0 was
        // filled. Both flags are cleared afterwards to keep one case from deciding the next.
        EXPECT_EQ(input->m_QuitRequested, c.playerSettings);
        input->m_QuitRequested = false;
        input->m_PlayerStopRequested = false;
    }
    // These slots point at locals of this test and must be emptied before those go out of scope.
    for (int32_t slot : {kPlayerSettings, kInputManager, kNetworkManager, kMasterServerInterface})
        SetManagerPtrInContext(slot, nullptr);
    InputManager::CleanupClass();
}
} // namespace
