#pragma once
// The four flat records the bridge hands to the managed platform, laid out as their managed
// value types in "VorunEngine.GameCenterModule.dll" so that native code writes managed array
// elements in place. Filled on the thread that delivers them, attached to the runtime.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>
#include <string>

namespace GameCenter
{
struct GcUserProfileData
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    ScriptingObjectPtr image;
};
static_assert(sizeof(GcUserProfileData) == 32);

struct GcAchievementDescriptionData
{
    ScriptingStringPtr m_Identifier;
    ScriptingStringPtr m_Title;
    ScriptingObjectPtr m_Image;
    ScriptingStringPtr m_AchievedDescription;
    ScriptingStringPtr m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;
};
static_assert(sizeof(GcAchievementDescriptionData) == 48);

struct GcAchievementData
{
    ScriptingStringPtr m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;
};
static_assert(sizeof(GcAchievementData) == 32);

struct GcScoreData
{
    ScriptingStringPtr m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    ScriptingStringPtr m_FormattedValue;
    ScriptingStringPtr m_PlayerID;
    int32_t m_Rank;
};
static_assert(sizeof(GcScoreData) == 48);

// Seconds since 1970 as an int32, truncated toward zero; dates past the int32 range (after
// 2038-01-19 03:14:07, or before 1901-12-13) saturate at its limits, and NaN gives 0, as the
// phone's float-to-integer conversion does.
int32_t DateSeconds(double secondsSince1970);
// The date as the system describes it: "2001-01-01 00:00:00 +0000" (saturated as above).
std::string DateDescription(double secondsSince1970);
// The score's two halves, low first.
void SplitScoreValue(int64_t value, int32_t& low, int32_t& high);
int64_t JoinScoreValue(int32_t low, int32_t high);
// A new managed string of the UTF-8 text.
ScriptingStringPtr ManagedText(const std::string& text);
} // namespace GameCenter
