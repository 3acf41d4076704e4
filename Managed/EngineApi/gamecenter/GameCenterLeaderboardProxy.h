#pragma once
// VorunEngine.SocialPlatforms.GameCenter.GcLeaderboard: one generic Leaderboard joined to one
// native leaderboard object. The native side fills the board through the four setters, from
// GameKit's completion thread, before the load's callback is queued for the main thread.
#include "Managed/EngineApi/gamecenter/GameCenterRecordTypes.h"

#include <cstdint>

namespace Managed::VorunEngine::SocialPlatforms::GameCenter
{
struct GcLeaderboard : System::Object
{
    // The native object's address; zero before a load and after disposal.
    void* m_InternalLeaderboard;
    Leaderboard* m_GenericLeaderboard;

    void Construct(Leaderboard* board);
    bool Contains(Leaderboard* board) { return m_GenericLeaderboard == board; }
    void Internal_LoadScores(TorvicString* category, int32_t from, int32_t count, TorvicArrayOf<TorvicString*>* userIDs,
                             int32_t playerScope, int32_t timeScope, System::Object* callback);
    bool Loading();
    void Dispose();
    void Finalize();
    void SetScores(TorvicArrayOf<GcScoreData>* scoreDatas);
    void SetLocalScore(GcScoreData& scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(TorvicString* title);

    static void* GcLeaderboard_LoadScores(System::Object* leaderboard, TorvicString* category, int32_t from,
                                          int32_t count, TorvicArrayOf<TorvicString*>* userIDs, int32_t playerScope,
                                          int32_t timeScope, System::Object* callback);
    static bool GcLeaderboard_Loading(void* handle);
    static void GcLeaderboard_Dispose(void* handle);
};
} // namespace Managed::VorunEngine::SocialPlatforms::GameCenter
