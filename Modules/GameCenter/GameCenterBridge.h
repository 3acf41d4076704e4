#pragma once
// The Game Center operations not yet on GameKit, as the module's internal calls reach them: one
// operation per call, with the managed callback objects passed through. The bridge made on first
// use does nothing for them; tests put a bridge of their own in its place. The local player is
// GameCenter::GcLocalUser (GameCenterLocalUser.h).
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class GameCenterBridge
{
  public:
    virtual ~GameCenterBridge() = default;

    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowSpecificLeaderboardUI(const char* identifier, int32_t timeScope) = 0;

    // The process's bridge, made on first use.
    static GameCenterBridge& Get();
    // Replaces the process's bridge (tests); null goes back to the one made on first use.
    static void SetForTests(GameCenterBridge* bridge);
};
