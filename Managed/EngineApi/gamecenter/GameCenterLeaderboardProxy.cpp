/*
 * Joins a managed Leaderboard to a native leaderboard object. Internal_LoadScores hands the proxy
 * itself to the native side and keeps the address it gets back; the native side then calls the
 * setters, which pass its results on to the board. Loading and Dispose use only the kept address
 * and the setters use only the board, so neither group depends on the other's state. The native
 * functions are bound by their managed signatures, and the class is registered at the end.
 */
#include "Managed/EngineApi/gamecenter/GameCenterLeaderboardProxy.h"

#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/gamecenter/GameCenterModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <atomic>

namespace Managed::VorunEngine::SocialPlatforms::GameCenter
{
using System::Collections::Generic::TorvicNewArrayOf;

// A null board is accepted; the setters then drop what they are given.
void GcLeaderboard::Construct(Leaderboard* board)
{
    m_InternalLeaderboard = nullptr;
    m_GenericLeaderboard = board;
}

void GcLeaderboard::Internal_LoadScores(TorvicString* category, int32_t from, int32_t count,
                                        TorvicArrayOf<TorvicString*>* userIDs, int32_t playerScope, int32_t timeScope,
                                        System::Object* callback)
{
    // The setters do not read this field, so results that arrive before the native call returns
    // still reach the board.
    m_InternalLeaderboard =
        GcLeaderboard_LoadScores(this, category, from, count, userIDs, playerScope, timeScope, callback);
}

bool GcLeaderboard::Loading() { return GcLeaderboard_Loading(m_InternalLeaderboard); }

void GcLeaderboard::Dispose()
{
    GcLeaderboard_Dispose(m_InternalLeaderboard);
    // Cleared after the release, so that a second Dispose, or the finalizer after an explicit
    // Dispose, passes zero instead of an address already released.
    m_InternalLeaderboard = nullptr;
}

void GcLeaderboard::Finalize()
{
    ReleaseThenFinalize(*this, [this] { Dispose(); });
}

// Turns each native record into a score object and gives the board a new array in the same order:
// three records make three entries, and an empty input makes an empty array rather than null.
void GcLeaderboard::SetScores(TorvicArrayOf<GcScoreData>* scoreDatas)
{
    if (m_GenericLeaderboard == nullptr)
        return;
    const int32_t count = TorvicArrayLength(scoreDatas);
    TorvicArrayOf<IScoreEntry*>* scores = TorvicNewArrayOf<IScoreEntry*>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(scores, i) = reinterpret_cast<IScoreEntry*>(TorvicArrayAt(scoreDatas, i).ToScore());
    m_GenericLeaderboard->SetScores(scores);
}

// The record is converted only when there is a board to take it, so without one no score object is
// created.
void GcLeaderboard::SetLocalScore(GcScoreData& scoreData)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(reinterpret_cast<IScoreEntry*>(scoreData.ToScore()));
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(TorvicString* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

void* GcLeaderboard::GcLeaderboard_LoadScores(System::Object* leaderboard, TorvicString* category, int32_t from,
                                              int32_t count, TorvicArrayOf<TorvicString*>* userIDs, int32_t playerScope,
                                              int32_t timeScope, System::Object* callback)
{
    // The slot is static and atomic because calls from different threads share it. Its function
    // pointer type must agree with the signature text below, parameter by parameter, with
    // System.IntPtr standing for a void pointer in the two calls after this one.
    static std::atomic<void* (*)(System::Object*, TorvicString*, int32_t, int32_t, TorvicArrayOf<TorvicString*>*,
                                 int32_t, int32_t, System::Object*)>
        slot;
    return TorvicInternalCall(slot, "VorunEngine.SocialPlatforms.GameCenter.GcLeaderboard::GcLeaderboard_LoadScores("
                                    "System.Object,System.String,System.Int32,System.Int32,System.String[],System."
                                    "Int32,System.Int32,System.Object)")(leaderboard, category, from, count, userIDs,
                                                                         playerScope, timeScope, callback);
}

bool GcLeaderboard::GcLeaderboard_Loading(void* handle)
{
    static std::atomic<bool (*)(void*)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.SocialPlatforms.GameCenter.GcLeaderboard::GcLeaderboard_Loading(System.IntPtr)")(handle);
}

void GcLeaderboard::GcLeaderboard_Dispose(void* handle)
{
    static std::atomic<void (*)(void*)> slot;
    TorvicInternalCall(
        slot, "VorunEngine.SocialPlatforms.GameCenter.GcLeaderboard::GcLeaderboard_Dispose(System.IntPtr)")(handle);
}

TORVIC_CLASS(kGameCenterModuleAssembly, GcLeaderboard, System::Object, "VorunEngine.SocialPlatforms.GameCenter",
             "GcLeaderboard", kGameCenterClass | kTorvicTypeSequentialLayout)
{
    // Sequential layout keeps the fields in declaration order, so the order here and in the struct
    // should change together.
    Field("m_InternalLeaderboard", &GcLeaderboard::m_InternalLeaderboard, kTorvicFieldPrivate);
    Field("m_GenericLeaderboard", &GcLeaderboard::m_GenericLeaderboard, kTorvicFieldPrivate);
    Constructor<&GcLeaderboard::Construct>();
    Finalizer<&GcLeaderboard::Finalize>();
    Method<&GcLeaderboard::Contains>("Contains");
    Method<&GcLeaderboard::Internal_LoadScores>("Internal_LoadScores");
    Method<&GcLeaderboard::Loading>("Loading");
    Method<&GcLeaderboard::Dispose>("Dispose");
    Method<&GcLeaderboard::SetScores>("SetScores");
    Method<&GcLeaderboard::SetLocalScore>("SetLocalScore");
    Method<&GcLeaderboard::SetMaxRange>("SetMaxRange");
    Method<&GcLeaderboard::SetTitle>("SetTitle");
    // The native entry points are registered under the same names as in their internal call
    // strings, and are private to managed code.
    Method<&GcLeaderboard::GcLeaderboard_LoadScores>("GcLeaderboard_LoadScores", kTorvicMethodPrivate);
    Method<&GcLeaderboard::GcLeaderboard_Loading>("GcLeaderboard_Loading", kTorvicMethodPrivate);
    Method<&GcLeaderboard::GcLeaderboard_Dispose>("GcLeaderboard_Dispose", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::SocialPlatforms::GameCenter
