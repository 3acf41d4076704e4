/*
 * Hands out the process's bridge: the one set by a test if there is one, else a static bridge
 * whose operations do nothing.
 */
#include "Modules/GameCenter/GameCenterBridge.h"

namespace
{
class UnavailableGameCenterBridge : public GameCenterBridge
{
  public:
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
    void ShowSpecificLeaderboardUI(const char*, int32_t) override {}
};

// Not owned: whoever sets a bridge must keep it alive until it is replaced.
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
