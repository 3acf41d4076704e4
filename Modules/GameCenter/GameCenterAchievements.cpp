/*
 * Serves the managed side's achievement requests through GameKit, whose answers arrive in
 * completion handlers. A request does nothing when its GameKit class is absent; otherwise its
 * managed callback goes into a shared handle that the handlers copy, so it lives until the last of
 * them is gone. Loaded records are delivered straight from the handler, while progress, reset and
 * end-of-descriptions answers are queued for a later frame. A progress report is decided against
 * the achievement cache, so a report that finds no cache loads the achievements first.
 */
#include "Modules/GameCenter/GameCenterAchievements.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterRecords.h"
#include "Modules/GameCenter/GameCenterScriptingClasses.h"
#include "Modules/GameCenter/GameCenterState.h"
#include "Modules/GameCenter/GameCenterUserImage.h"
#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/GameKit/GKAchievement.h"
#include "Platform/GameKit/GKAchievementDescription.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace GameCenter
{
namespace
{
using AchievementCache = std::map<std::string, GKAchievement>;
// Absent until the first load or report.
std::optional<AchievementCache> s_AchievementCache;
// Copied into an achievement when it is reported, so a change affects later reports only. Guarded
// by the state lock.
bool s_ShowCompletionBanner = false;

// Queues ProgressCallbackWrapper(callback, success).
void AnswerProgress(const std::shared_ptr<ScriptingGCHandle>& callback, int32_t success)
{
    QueueCallback("ProgressCallbackWrapper", *callback, success);
}

// With the cache present.
void ReportWithCache(const std::string& identifier, double progress, const std::shared_ptr<ScriptingGCHandle>& callback)
{
    // Carries the decision and a copy of the achievement out of the locked block, so neither the
    // GameKit call nor the queueing runs under the state lock. Empty means the report is refused.
    std::optional<GKAchievement> report;
    {
        std::lock_guard<std::recursive_mutex> lock(StateMutex());
        AchievementCache& cache = *s_AchievementCache;
        const auto found = cache.find(identifier);
        if (found == cache.end())
        {
            // An identifier the cache doesn't know has nothing to be compared with, so it is sent
            // whatever its progress.
            GKAchievement achievement(identifier);
            achievement.percentComplete = progress;
            achievement.showsCompletionBanner = s_ShowCompletionBanner;
            // The cache takes the new value before GameKit answers, and a failed report doesn't
            // put the old one back.
            report = cache[identifier] = achievement;
        }
        else if (found->second.percentComplete < 100.0 && found->second.percentComplete < progress)
        {
            // Reached only when the progress rises and the cached value is under 100: with 60
            // cached, 70 is sent, while 50 and 60 are refused; with 100 cached, 120 is refused
            // too.
            found->second.showsCompletionBanner = s_ShowCompletionBanner;
            found->second.percentComplete = progress;
            report = found->second;
        }
    }
    if (!report.has_value())
        return AnswerProgress(callback, 0);
    // The lambda's copy of the handle keeps the managed callback alive until GameKit has answered.
    GKAchievement::reportAchievements({*report}, [callback](const GKError* error)
                                      { AnswerProgress(callback, error == nullptr ? 1 : 0); });
}
} // namespace

namespace GcAchievementDescription
{
// Delivers the list in three stages: a clear with the count, one record per description, then the
// images as they complete. A counter shared by the image handlers finds the last one, which queues
// the closing callback.
void LoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    if (GetGKAchievementDescriptionClass() == nullptr)
        return;
    const std::shared_ptr<ScriptingGCHandle> handle = HoldCallback(callback);
    GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
        [handle](const std::vector<GKAchievementDescription>& descriptions, const GKError* error)
        {
            if (error != nullptr)
            {
                // On failure both calls go through the queue, in this order, so the managed list
                // is cleared before the callback fires.
                NSLog("Failed to load achievement descriptions %s\n", error->localizedDescription.c_str());
                QueueCallback("ClearAchievementDescriptions", 0);
                return QueueCallback("TriggerAchievementDescriptionCallback", *handle);
            }
            // Attached for the whole handler, not just for each delivery, because the texts below
            // become managed strings on this thread.
            ScopedScriptingThreadAttach attach(ScriptingDomainGet());
            const int32_t count = static_cast<int32_t>(descriptions.size());
            ScriptingArguments clear;
            clear.AddInt(count);
            InvokeCallback("ClearAchievementDescriptions", clear);
            // Without descriptions no image handler would ever run, so the closing callback has to
            // be queued here.
            if (count == 0)
                return QueueCallback("TriggerAchievementDescriptionCallback", *handle);
            // Held by pointer because the image handlers outlive this handler and must all count
            // in the same place.
            auto loaded = std::make_shared<int32_t>(0);
            for (int32_t i = 0; i < count; ++i)
            {
                const GKAchievementDescription& description = descriptions[static_cast<size_t>(i)];
                GcAchievementDescriptionData record{};
                record.m_Identifier = ManagedText(description.identifier);
                record.m_Title = ManagedText(description.title);
                record.m_AchievedDescription = ManagedText(description.achievedDescription);
                record.m_UnachievedDescription = ManagedText(description.unachievedDescription);
                record.m_Hidden = description.isHidden ? 1 : 0;
                record.m_Points = description.maximumPoints;
                ScriptingArguments set;
                set.AddStruct(&record);
                set.AddInt(i);
                // Delivered before the image is requested, so the managed side has record i before
                // its image can arrive.
                InvokeCallback("SetAchievementDescription", set);
                // Main thread: the completions of one request never overlap.
                description.loadImageWithCompletionHandler(
                    [handle, loaded, count, i](std::shared_ptr<const GKPhoto> image, const GKError* imageError)
                    {
                        // Counts before looking at the result: a missing or failed image still
                        // counts, or the total would never be reached and the callback never fire.
                        ++*loaded;
                        if (imageError == nullptr && image != nullptr)
                        {
                            ScriptingArguments setImage;
                            setImage.AddObject(TextureFromUIImage(*image));
                            setImage.AddInt(i);
                            InvokeCallback("SetAchievementDescriptionImage", setImage);
                        }
                        if (*loaded == count)
                            QueueCallback("TriggerAchievementDescriptionCallback", *handle);
                    });
            }
        });
}
} // namespace GcAchievementDescription

namespace GcAchievement
{
// Builds one managed array of records inside the completion handler and refills the progress cache
// from the same answer.
void LoadAchievements(ScriptingObjectPtr callback)
{
    if (GetGKAchievementClass() == nullptr)
        return;
    const std::shared_ptr<ScriptingGCHandle> handle = HoldCallback(callback);
    GKAchievement::loadAchievementsWithCompletionHandler(
        [handle](const std::vector<GKAchievement>& achievements, const GKError* error)
        {
            ScopedScriptingThreadAttach attach(ScriptingDomainGet());
            const GameCenterScriptingClasses* classes = GetClasses();
            const ScriptingClassPtr recordClass = classes != nullptr ? classes->GcAchievementData : nullptr;
            // An error gives an array of length 0, so the callback still runs, with no records;
            // the cache is then left as it was.
            const size_t count = error != nullptr ? 0 : achievements.size();
            ScriptingArrayPtr array = ScriptingArrayNew(recordClass, sizeof(GcAchievementData), count);
            if (error != nullptr)
                NSLog("Failed to load achievements %s\n", error->localizedDescription.c_str());
            else
            {
                std::lock_guard<std::recursive_mutex> lock(StateMutex());
                // Replaces the whole map, including progress noted by earlier reports. References
                // into the cache must therefore not be kept past the lock.
                s_AchievementCache.emplace();
                for (size_t i = 0; i < count; ++i)
                {
                    const GKAchievement& achievement = achievements[i];
                    NSLog("Nr %d: %s - %d - %s\n", static_cast<int>(i), achievement.identifier.c_str(),
                          achievement.isCompleted() ? 1 : 0, DateDescription(achievement.lastReportedDate).c_str());
                    (*s_AchievementCache)[achievement.identifier] = achievement;
                    // Points into the array itself, so the assignments below fill the element in
                    // place. The element size must match the one the array was made with.
                    auto* record =
                        static_cast<GcAchievementData*>(ScriptingArrayElementPtr(array, i, sizeof(GcAchievementData)));
                    record->m_Identifier = ManagedText(achievement.identifier);
                    record->m_PercentCompleted = achievement.percentComplete;
                    record->m_Completed = achievement.isCompleted() ? 1 : 0;
                    record->m_Hidden = achievement.hidden ? 1 : 0;
                    record->m_LastReportedDate = DateSeconds(achievement.lastReportedDate);
                }
            }
            ScriptingArguments arguments;
            arguments.AddObject(handle->Resolve());
            arguments.AddArray(array);
            InvokeCallback("AchievementCallbackWrapper", arguments);
        });
}

// Reports at once when the cache is present; otherwise loads the achievements, fills the cache and
// reports from the completion handler. Either way the answer is a queued 1 or 0.
void ReportProgress(const char* identifier, ScriptingObjectPtr callback, double progress)
{
    if (GetGKAchievementClass() == nullptr)
        return;
    // Copied because the load's handler may run after the caller's text is gone.
    const std::string id = identifier != nullptr ? identifier : "";
    const std::shared_ptr<ScriptingGCHandle> handle = HoldCallback(callback);
    bool cached = false;
    {
        std::lock_guard<std::recursive_mutex> lock(StateMutex());
        cached = s_AchievementCache.has_value();
    }
    if (cached)
        return ReportWithCache(id, progress, handle);
    GKAchievement::loadAchievementsWithCompletionHandler(
        [id, progress, handle](const std::vector<GKAchievement>& achievements, const GKError* error)
        {
            // The cache stays absent after a failed load, so the next report tries to load again.
            if (error != nullptr)
                return AnswerProgress(handle, 0);
            {
                std::lock_guard<std::recursive_mutex> lock(StateMutex());
                // Checked again under the lock: another load may have filled the cache while this
                // one was under way, and overwriting it could lose progress reported since.
                if (!s_AchievementCache.has_value())
                {
                    s_AchievementCache.emplace();
                    for (const GKAchievement& achievement : achievements)
                        (*s_AchievementCache)[achievement.identifier] = achievement;
                }
            }
            ReportWithCache(id, progress, handle);
        });
}

// Leaves the cache alone, so later reports are still compared with the progress from before the
// reset until a load replaces it.
void ResetAllAchievements()
{
    if (GetGKAchievementClass() == nullptr)
        return;
    GKAchievement::resetAchievementsWithCompletionHandler(
        [](const GKError* error) { QueueCallback("TriggerResetAchievementCallback", error == nullptr ? 1 : 0); });
}

void ShowDefaultAchievementBanner(bool show)
{
    std::lock_guard<std::recursive_mutex> lock(StateMutex());
    s_ShowCompletionBanner = show;
}

void ResetForTests()
{
    std::lock_guard<std::recursive_mutex> lock(StateMutex());
    s_AchievementCache.reset();
    s_ShowCompletionBanner = false;
}
} // namespace GcAchievement
} // namespace GameCenter
