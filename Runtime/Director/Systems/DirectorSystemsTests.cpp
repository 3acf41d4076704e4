#include "Runtime/Director/Core/PlayableTestSupport.h"
#include "Runtime/Director/Systems/DirectorSystems.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

namespace
{
const PlayerLoopSystemIndex kDirectorSlots[] = {
    kEarlyUpdateDirectorSampleTime,
    kFixedUpdateDirectorFixedSampleTime,
    kFixedUpdateDirectorFixedUpdate,
    kFixedUpdateDirectorFixedUpdatePostPhysics,
    kUpdateDirectorUpdate,
    kPreLateUpdateDirectorUpdateAnimationBegin,
    kPreLateUpdateDirectorUpdateAnimationEnd,
    kPreLateUpdateDirectorDeferredEvaluate,
    kPostLateUpdateDirectorLateUpdate,
    kPostLateUpdateDirectorRenderImage,
};

class DirectorSystemsTest : public testing::Test, protected PlayableGraphFixture
{
  protected:
    void SetUp() override { InitializeDirectorSystems(); }
    void TearDown() override
    {
        SetWorldPlayingThisFrame(true);
        SetRenderingEnabledThisFrame(true);
    }
    static void Run(PlayerLoopSystemIndex system) { GetPlayerLoopCallbacks().updateFunctions[system](); }
    static bool IsPlayingListed(const PlayableGraph& graph)
    {
        ListElement& head = GetDirectorManager().GetPlayingGraphs();
        for (ListElement* e = head.GetNext(); e != &head; e = e->GetNext())
            if (e == &graph)
                return true;
        return false;
    }
};

TEST_F(DirectorSystemsTest, TheTenSlotsAreFilledAndClearedAgain)
{
    for (PlayerLoopSystemIndex system : kDirectorSlots)
        EXPECT_NE(GetPlayerLoopCallbacks().updateFunctions[system], nullptr) << GetPlayerLoopSystemName(system);
    CleanupDirectorSystems();
    for (PlayerLoopSystemIndex system : kDirectorSlots)
        EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[system], nullptr) << GetPlayerLoopSystemName(system);
    InitializeDirectorSystems();
}

TEST_F(DirectorSystemsTest, PhaseSystemsWaitForAPlayingWorldAndTheLateUpdateDoesNot)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    NewOutput(graph, &root);
    graph.Play();

    SetWorldPlayingThisFrame(false);
    Run(kUpdateDirectorUpdate);
    EXPECT_FALSE(IsPlayingListed(graph));
    Run(kPostLateUpdateDirectorLateUpdate);
    EXPECT_TRUE(IsPlayingListed(graph));

    // Phase 6 needs rendering this frame, whether the world plays or not.
    graph.Stop();
    SetWorldPlayingThisFrame(true);
    SetRenderingEnabledThisFrame(false);
    Run(kPostLateUpdateDirectorRenderImage);
    EXPECT_TRUE(IsPlayingListed(graph));
    Run(kPreLateUpdateDirectorUpdateAnimationBegin);
    EXPECT_FALSE(IsPlayingListed(graph));
}
} // namespace
