#include "Modules/GameCenter/GameCenterBridge.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterUserImage.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <memory>

namespace
{
// Game Center is not on this host.
class UnavailableGameCenterBridge : public GameCenterBridge
{
  public:
    void Authenticate() override
    {
        GameCenter::QueueCallback("AuthenticateCallbackWrapper", 0, "GameCenter is not supported");
    }
    bool IsAuthenticated() override { return false; }
    std::string LocalUserName() override { return {}; }
    std::string LocalUserID() override { return {}; }
    bool IsUnderage() override { return false; }
    // Never authenticated here, so each call makes a new placeholder.
    ScriptingObjectPtr UserImage() override
    {
        if (IsAuthenticated() && m_UserImage != 0)
            return ScriptingWrapperForInstanceID(m_UserImage);
        const ScriptingObjectPtr image = GameCenter::CreateBlankUserImage();
        m_UserImage = image != nullptr ? GetInstanceIDFromScriptingWrapper(image) : 0;
        return image;
    }
    void LoadFriends(ScriptingObjectPtr) override {}
    void LoadUsers(const std::vector<std::string>&, ScriptingObjectPtr) override {}
    void LoadAchievementDescriptions(ScriptingObjectPtr) override {}
    void LoadAchievements(ScriptingObjectPtr) override {}
    void ReportProgress(const char*, ScriptingObjectPtr, double) override {}
    void ReportScore(int64_t, const char*, ScriptingObjectPtr) override {}
    void LoadScores(const char*, ScriptingObjectPtr) override {}
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
    void ShowSpecificLeaderboardUI(const char*, int32_t) override {}
    void ResetAllAchievements() override {}
    void SetShowDefaultAchievementBanner(bool) override {}
    void CreateAndLoadLeaderboard(GcLeaderboardHandle*, const std::vector<std::string>&, const std::string&, int32_t,
                                  int32_t, int32_t, int32_t, ScriptingObjectPtr) override
    {
    }
    bool IsLeaderboardLoading(GcLeaderboardHandle*) override { return false; }
    void ReleaseLeaderboard(GcLeaderboardHandle*) override {}

  private:
    // The texture last handed out, by its instance id: the texture may be destroyed meanwhile.
    int32_t m_UserImage = 0;
};

GameCenterBridge* g_TestBridge = nullptr;
} // namespace

GameCenterBridge& GameCenterBridge::Get()
{
    if (g_TestBridge != nullptr)
        return *g_TestBridge;
    static UnavailableGameCenterBridge s_Bridge;
    return s_Bridge;
}

void GameCenterBridge::SetForTests(GameCenterBridge* bridge) { g_TestBridge = bridge; }
