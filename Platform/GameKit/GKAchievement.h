#pragma once
// The local player's progress on one achievement, as the service keeps it. Loads, reports and
// resets complete on the GameKit layer's thread; reports and resets are written to the store.
#include "Platform/GameKit/GameKitFramework.h"

#include <functional>
#include <string>
#include <vector>

class GKAchievement
{
  public:
    GKAchievement() = default;
    explicit GKAchievement(std::string identifier) : identifier(std::move(identifier)) {}

    bool isCompleted() const { return percentComplete >= 100.0; }

    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    // Seconds since 1970-01-01 UTC.
    double lastReportedDate = 0.0;
    bool showsCompletionBanner = false;

    using LoadHandler = std::function<void(const std::vector<GKAchievement>& achievements, const GKError* error)>;
    using Handler = std::function<void(const GKError* error)>;

    // The error the store gives "loadAchievements", or the store's achievements.
    static void loadAchievementsWithCompletionHandler(LoadHandler handler);
    // Stores each achievement's progress, banner flag and the report's time (an unknown identifier
    // is added), unless the store gives "reportAchievements" an error.
    static void reportAchievements(std::vector<GKAchievement> achievements, Handler handler);
    // Clears the stored achievements, unless the store gives "resetAchievements" an error.
    static void resetAchievementsWithCompletionHandler(Handler handler);
};
