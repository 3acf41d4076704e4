#pragma once
// The local player's achievements as the managed platform asks for them: loads delivered at once
// as a GcAchievementData array, progress reports checked against the cached progress first, and
// resets; completions arrive on GameKit's thread. The cache and the banner setting sit under the
// module's state lock.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

namespace GameCenter
{
namespace GcAchievementDescription
{
// Each description goes to SetAchievementDescription at once, its image to
// SetAchievementDescriptionImage as it completes (main thread); TriggerAchievementDescriptionCallback
// is queued once, after the last image. The image count belongs to the request, so overlapping
// loads each end once.
void LoadAchievementDescriptions(ScriptingObjectPtr callback);
// The achievements screen (GameCenterScreens.cpp); main thread, nothing without GameKit.
void ShowAchievementsUI();
} // namespace GcAchievementDescription

namespace GcAchievement
{
void LoadAchievements(ScriptingObjectPtr callback);
// A null identifier is sent as empty text.
void ReportProgress(const char* identifier, ScriptingObjectPtr callback, double progress);
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool show);
// Forgets the cache and the banner setting (tests).
void ResetForTests();
} // namespace GcAchievement
} // namespace GameCenter
