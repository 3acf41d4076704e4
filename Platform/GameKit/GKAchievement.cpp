/*
 * Loads, reports and resets each pack their work into a closure for GameKit::Perform, which
 * supplies the store. A load copies the records into achievements for its handler, while reports
 * and resets edit the records through GameKit::ChangeAndSave, which also receives the handler.
 */
#include "Platform/GameKit/GKAchievement.h"

#include "Platform/GameKit/GKStoreChange.h"

#include <chrono>

namespace
{
GKAchievement FromRecord(const GameKitAchievementRecord& record)
{
    GKAchievement achievement(record.identifier);
    achievement.percentComplete = record.percentComplete;
    achievement.hidden = record.hidden;
    achievement.lastReportedDate = record.lastReportedDate;
    achievement.showsCompletionBanner = record.showsCompletionBanner;
    return achievement;
}

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

} // namespace

void GKAchievement::loadAchievementsWithCompletionHandler(LoadHandler handler)
{
    GameKit::Perform(
        [handler = std::move(handler)](GameKitStore& store)
        {
            if (const std::string* error = store.ErrorFor("loadAchievements"))
            {
                // Lives only for this call, so a handler that needs the error later must copy it.
                const GKError failure{*error};
                return handler({}, &failure);
            }
            std::vector<GKAchievement> achievements;
            for (const GameKitAchievementRecord& record : store.Data().achievements)
                achievements.push_back(FromRecord(record));
            handler(achievements, nullptr);
        });
}

void GKAchievement::reportAchievements(std::vector<GKAchievement> achievements, Handler handler)
{
    GameKit::Perform(
        [achievements = std::move(achievements), handler = std::move(handler)](GameKitStore& store)
        {
            // Taken once, when the report is carried out, so its achievements all carry the same
            // time.
            const double now = Now();
            GameKit::ChangeAndSave(
                store, "reportAchievements",
                [&](GameKitStoreData& data)
                {
                    for (const GKAchievement& achievement : achievements)
                    {
                        GameKitAchievementRecord* record = nullptr;
                        for (GameKitAchievementRecord& stored : data.achievements)
                            if (stored.identifier == achievement.identifier)
                                record = &stored;
                        // Adding can move the stored records, so the pointer is looked up afresh
                        // for each achievement. An identifier repeated in one report finds the
                        // record just added, and the later entry wins.
                        if (record == nullptr)
                            record = &data.achievements.emplace_back(GameKitAchievementRecord{achievement.identifier});
                        // The new value replaces the old even when lower: 80 stored and 50
                        // reported leaves 50. The hidden flag is not taken from the report.
                        record->percentComplete = achievement.percentComplete;
                        record->showsCompletionBanner = achievement.showsCompletionBanner;
                        record->lastReportedDate = now;
                    }
                },
                handler);
        });
}

void GKAchievement::resetAchievementsWithCompletionHandler(Handler handler)
{
    GameKit::Perform(
        [handler = std::move(handler)](GameKitStore& store)
        {
            GameKit::ChangeAndSave(
                store, "resetAchievements", [](GameKitStoreData& data) { data.achievements.clear(); }, handler);
        });
}
