#pragma once
// GameKit as the Game Center module reaches it: the framework's bundle opened by path once, on
// the first class access, and its seven classes by name. A missing framework or class is null and
// the load is not retried. Any thread.
class GameKitClass;

namespace GameCenter
{
void LoadGameKit();
const GameKitClass* GetGKScoreClass();
const GameKitClass* GetGKAchievementClass();
const GameKitClass* GetGKAchievementDescriptionClass();
const GameKitClass* GetGKLeaderboardClass();
const GameKitClass* GetGKPlayerClass();
const GameKitClass* GetGKGameCenterViewControllerClass();
const GameKitClass* GetGKLocalPlayerClass();
// Forgets the load, so the next class access loads again (tests).
void ResetGameKitForTests();
} // namespace GameCenter
