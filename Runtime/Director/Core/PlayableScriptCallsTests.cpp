/*
 * Checks the calls into managed behaviours from both sides. A test behaviour class is registered
 * with the scripting runtime and writes each callback it receives into a static list, while a
 * playable built on that class is driven through the director from play to purge. A second test
 * leaves the runtime's callbacks aside and checks how the frame record is filled from flags and
 * frame data. The static list is shared by all instances, so it has to be cleared before each
 * test.
 */
#include "Managed/EngineApi/core/CoreModulePlayables.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Director/Core/PlayableScriptCalls.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::DirectorScriptTests
{
using VorunEngine::Playables::Playable;
using VorunEngine::Playables::PlayableBehaviour;

// The managed frame record, as the behaviour methods receive it.
using FrameInfo = ::ScriptFrameData;

// The runtime finds these methods by the names registered below, so a callback that is not
// registered there would be missing from the list.
struct RecordingBehaviour : PlayableBehaviour
{
    // A function-local static is built on first use, so it does not depend on the order in which
    // globals are initialised.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static void Record(const char* name, Playable playable, const FrameInfo* info = nullptr)
    {
        std::string entry = name;
        // std::to_string writes six decimals, so 0.25 becomes 0.250000 and the first four
        // characters give 0.25.
        if (info != nullptr)
            entry += " " + std::to_string(info->deltaTime).substr(0, 4);
        // The suffix makes the comparison with the expected list fail if a callback arrives with
        // an empty handle.
        if (playable.m_Handle.m_Handle == nullptr)
            entry += " without handle";
        Calls().push_back(entry);
    }
    void OnGraphStart(Playable playable) { Record("OnGraphStart", playable); }
    void OnGraphStop(Playable playable) { Record("OnGraphStop", playable); }
    void OnBehaviourPlay(Playable playable, FrameInfo info) { Record("OnBehaviourPlay", playable, &info); }
    void OnBehaviourPause(Playable playable, FrameInfo info) { Record("OnBehaviourPause", playable, &info); }
    void PrepareFrame(Playable playable, FrameInfo info) { Record("PrepareFrame", playable, &info); }
    void OnPlayableDestroy(Playable playable) { Record("OnPlayableDestroy", playable); }
};
// Describes the native frame struct to the runtime as a value type with sequential layout, so the
// fields are listed in the order in which the struct declares them.
TORVIC_CLASS("DirectorScriptTests.dll", FrameInfo, System::ValueType, "DirectorScriptTests", "FrameInfo",
             kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("frameId", &FrameInfo::frameId, kTorvicFieldPublic);
    Field("deltaTime", &FrameInfo::deltaTime, kTorvicFieldPublic);
    Field("weight", &FrameInfo::weight, kTorvicFieldPublic);
    Field("effectiveWeight", &FrameInfo::effectiveWeight, kTorvicFieldPublic);
    Field("effectiveParentDelay", &FrameInfo::effectiveParentDelay, kTorvicFieldPublic);
    Field("effectiveParentSpeed", &FrameInfo::effectiveParentSpeed, kTorvicFieldPublic);
    Field("effectiveSpeed", &FrameInfo::effectiveSpeed, kTorvicFieldPublic);
    Field("flags", &FrameInfo::flags, kTorvicFieldPublic);
}
// Each name given here is the one a callback is looked up by, so it must match the method's
// managed name exactly.
TORVIC_CLASS("DirectorScriptTests.dll", RecordingBehaviour, PlayableBehaviour, "DirectorScriptTests",
             "RecordingBehaviour", kTorvicTypePublic)
{
    Method<&RecordingBehaviour::OnGraphStart>("OnGraphStart");
    Method<&RecordingBehaviour::OnGraphStop>("OnGraphStop");
    Method<&RecordingBehaviour::OnBehaviourPlay>("OnBehaviourPlay");
    Method<&RecordingBehaviour::OnBehaviourPause>("OnBehaviourPause");
    Method<&RecordingBehaviour::PrepareFrame>("PrepareFrame");
    Method<&RecordingBehaviour::OnPlayableDestroy>("OnPlayableDestroy");
}
} // namespace Managed::DirectorScriptTests

namespace
{
using Managed::DirectorScriptTests::RecordingBehaviour;

// Passing the behaviour's class to the base constructor is what gives the playable its callbacks;
// the test confirms this through an index above 0.
class ScriptPlayable : public Playable
{
  public:
    ScriptPlayable() : Playable(TorvicClassOf<RecordingBehaviour>(), nullptr, 0) {}
};

class PlayableScriptCallsTest : public testing::Test, protected PlayableGraphFixture
{
  protected:
    // The list outlives a single test, so entries left by an earlier one would break the exact
    // comparison.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        RecordingBehaviour::Calls().clear();
    }
};

TEST_F(PlayableScriptCallsTest, ABehaviourHearsPlayFramesStopAndDestroyInOrder)
{
    DirectorManager& director = GetDirectorManager();
    PlayableGraph& graph = NewGraph();
    graph.SetTimeUpdateMode(kTimeUpdateGameTime);
    ScriptPlayable& playable = NewPlayable<ScriptPlayable>(graph);
    ASSERT_GT(playable.scriptCallbacksIndex, 0);
    // A playable that cannot be evaluated in a job must take its whole graph off the job threads;
    // the graph is then expected in the main-thread list of phase 2.
    if (!playable.CanEvaluateInJob())
        graph.DisallowJobEvaluation();
    NewOutput(graph, &playable);

    graph.Play();
    director.ProcessCommands();
    ASSERT_EQ(director.GetMainThreadList(2).size(), 1u);
    // The sampled delta of 0.25 is the one PrepareFrame is expected to report.
    director.SampleFrameTime(1.0f, 0.25f, 0.25f, nullptr);
    director.EvaluatePhase(2);
    graph.Stop();
    director.ProcessCommands();
    // Marking alone is not the end of the playable; the purge that follows completes the
    // destruction before the list is compared.
    graph.DestroyPlayable(playable.GetHandle());
    graph.PurgeDestroyedPlayables();
    // Graph start comes before behaviour play, and on stopping the pause comes before graph stop.
    // Play and pause carry a delta of 0.00 because they are not part of a prepared frame, which
    // has 0.25.
    const std::vector<std::string> expected = {
        "OnGraphStart",          "OnBehaviourPlay 0.00", "PrepareFrame 0.25",
        "OnBehaviourPause 0.00", "OnGraphStop",          "OnPlayableDestroy",
    };
    EXPECT_EQ(RecordingBehaviour::Calls(), expected);
}

TEST_F(PlayableScriptCallsTest, TheFrameRecordTellsSeeksLoopsAndEvaluationsByHand)
{
    PlayableFrameData frameData;
    frameData.frameId = 7;
    frameData.deltaTime = 0.5;
    frameData.weight = 0.25f;
    frameData.effectiveWeight = 0.125f;
    Playable playable;
    struct Row
    {
        int32_t evaluationType;
        uint32_t playableFlags;
        int32_t expected;
    };
    // Each row changes one condition from the first, which yields no flags. The third row clears
    // the normal-advance mark, and that alone reports a set time.
    const Row rows[] = {
        {kEvaluateFrame, kPlayableAdvancedNormally, 0},
        {kEvaluateByHand, kPlayableAdvancedNormally, kScriptFrameEvaluatedByHand},
        {kEvaluateFrame, 0, kScriptFrameTimeWasSet},
        {kEvaluateFrame, kPlayableAdvancedNormally | kPlayableLooped, kScriptFrameLooped},
        {kEvaluateFrame, kPlayableAdvancedNormally | kPlayableHeldAtEnd, kScriptFrameHeldAtEnd},
    };
    for (const Row& row : rows)
    {
        frameData.evaluationType = row.evaluationType;
        playable.flags = row.playableFlags;
        const ScriptFrameData data = ToScriptFrameData(frameData, playable);
        EXPECT_EQ(data.flags, row.expected) << row.playableFlags;
        EXPECT_EQ(data.frameId, 7u);
        EXPECT_EQ(data.deltaTime, 0.5);
        EXPECT_EQ(data.weight, 0.25f);
        EXPECT_EQ(data.effectiveWeight, 0.125f);
    }
    // The visit's local delta of 0.125 must win over the 0.5 still held in the frame data.
    PlayableVisitContext context{&frameData, &playable, nullptr, 0.125, 1.0f, false};
    EXPECT_EQ(ToScriptFrameData(context).deltaTime, 0.125);
}
} // namespace
