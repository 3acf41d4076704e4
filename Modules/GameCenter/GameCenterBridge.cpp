#include "Modules/GameCenter/GameCenterBridge.h"

namespace
{
class UnavailableGameCenterBridge : public GameCenterBridge
{
  public:
    void LoadFriends(ScriptingObjectPtr) override {}
    void LoadUsers(const std::vector<std::string>&, ScriptingObjectPtr) override {}
    void ReportScore(int64_t, const char*, ScriptingObjectPtr) override {}
    void LoadScores(const char*, ScriptingObjectPtr) override {}
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
    void ShowSpecificLeaderboardUI(const char*, int32_t) override {}
    void CreateAndLoadLeaderboard(GcLeaderboardHandle*, const std::vector<std::string>&, const std::string&, int32_t,
                                  int32_t, int32_t, int32_t, ScriptingObjectPtr) override
    {
    }
    bool IsLeaderboardLoading(GcLeaderboardHandle*) override { return false; }
    void ReleaseLeaderboard(GcLeaderboardHandle*) override {}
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
