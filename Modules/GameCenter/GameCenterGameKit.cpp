/*
 * Looks up GameKit's classes on demand and caches them in a table with one slot per class. The
 * getters go through GetClass, which runs LoadGameKit if no load has been tried; one mutex guards
 * the table and the loaded flag.
 */
#include "Modules/GameCenter/GameCenterGameKit.h"

#include "Platform/GameKit/GameKitFramework.h"

#include <mutex>

namespace GameCenter
{
namespace
{
enum ClassSlot
{
    kGKScore,
    kGKAchievement,
    kGKAchievementDescription,
    kGKLeaderboard,
    kGKPlayer,
    kGKGameCenterViewController,
    kGKLocalPlayer,
    kClassCount
};
// Indexed by ClassSlot, so both lists must keep the same order.
constexpr const char* kClassNames[kClassCount] = {"GKScore",       "GKAchievement", "GKAchievementDescription",
                                                  "GKLeaderboard", "GKPlayer",      "GKGameCenterViewController",
                                                  "GKLocalPlayer"};

std::mutex s_Mutex;
bool s_Loaded = false;
const GameKitClass* s_Classes[kClassCount] = {};

// The first lock ends before LoadGameKit, which takes the same non-recursive mutex itself. If two
// threads get here together, the second finds s_Loaded set and just reads the table.
const GameKitClass* GetClass(ClassSlot slot)
{
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (s_Classes[slot] != nullptr || s_Loaded)
            return s_Classes[slot];
    }
    LoadGameKit();
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Classes[slot];
}
} // namespace

void LoadGameKit()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Loaded)
        return;
    // Set before the bundle is opened, so a failure counts as loaded too. The lock is held until
    // the table is filled, so no reader sees the flag with slots still pending.
    s_Loaded = true;
    GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
    if (bundle == nullptr || !bundle->load())
        return;
    for (int slot = 0; slot < kClassCount; ++slot)
        s_Classes[slot] = bundle->classNamed(kClassNames[slot]);
}

const GameKitClass* GetGKScoreClass() { return GetClass(kGKScore); }
const GameKitClass* GetGKAchievementClass() { return GetClass(kGKAchievement); }
const GameKitClass* GetGKAchievementDescriptionClass() { return GetClass(kGKAchievementDescription); }
const GameKitClass* GetGKLeaderboardClass() { return GetClass(kGKLeaderboard); }
const GameKitClass* GetGKPlayerClass() { return GetClass(kGKPlayer); }
const GameKitClass* GetGKGameCenterViewControllerClass() { return GetClass(kGKGameCenterViewController); }
const GameKitClass* GetGKLocalPlayerClass() { return GetClass(kGKLocalPlayer); }

void ResetGameKitForTests()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Loaded = false;
    for (const GameKitClass*& klass : s_Classes)
        klass = nullptr;
}
} // namespace GameCenter
