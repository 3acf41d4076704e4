/*
 * Builds small graphs of stub playables and outputs and checks the two searches over output
 * bindings. One test follows a binding to its animation playable, directly or through an input
 * port. The other collects requests over lists of bindings that mix requesting, quiet, muted and
 * animation-less outputs. The graph belongs to the fixture, so playables and outputs made by its
 * helpers share it.
 */
#include "Runtime/Animation/Animator/AnimatorOutputBinding.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class RequestingPlayable : public AnimationPlayable
{
  public:
    bool InputsRequest() const override { return requests; }
    bool requests = false;
};

// A playable of no particular kind between an output and the animation playables.
class PassThroughPlayable : public Playable
{
  public:
    PassThroughPlayable() : Playable(kPlayableKindAny) {}
};

class AnimatorOutputBindingTest : public testing::Test, protected PlayableGraphFixture
{
  protected:
    AnimatorOutputBinding AddOutput(Playable& source, int32_t sourcePort = -1, float weight = 1.0f)
    {
        // The bindings store handles, so they can be copied into the case lists while the output
        // stays in the graph.
        AnimationPlayableOutput* output = CreateAnimatorOutput(graph, "AnimatorOuput");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this helper returns
        // one.
        EXPECT_TRUE(output->SetSourcePlayable(&source));
        output->SetSourceOutputPort(sourcePort);
        output->weight = weight;
        return MakeAnimatorOutputBinding(*output);
    }
    RequestingPlayable& AddRequesting(bool requests)
    {
        RequestingPlayable& playable = NewPlayable<RequestingPlayable>(graph);
        playable.requests = requests;
        return playable;
    }

    // Initialised by a call into the base fixture, which is constructed before this member.
    PlayableGraph& graph = NewGraph();
};

TEST_F(AnimatorOutputBindingTest, TheAnimationInputIsTheSourceOrFoundThroughTheSourcePort)
{
    RequestingPlayable& direct = AddRequesting(false);
    RequestingPlayable& behind = AddRequesting(false);
    PassThroughPlayable& pass = NewPlayable<PassThroughPlayable>(graph);
    pass.SetInputCount(2);
    // Connects input 1 and leaves input 0 empty, so port 1 must find the playable and port 0 must
    // give null.
    ASSERT_TRUE(graph.Connect(&behind, &pass, -1, 1));

    const AnimatorOutputBinding toDirect = AddOutput(direct);
    EXPECT_EQ(toDirect.sourcePort, 0);
    EXPECT_EQ(toDirect.sourcePlayable.Resolve(), &direct);
    EXPECT_EQ(FindAnimationInputOfOutput(toDirect), &direct);
    EXPECT_EQ(FindAnimationInputOfOutput(AddOutput(pass, 1)), &behind);
    EXPECT_EQ(FindAnimationInputOfOutput(AddOutput(pass, 0)), nullptr);
    EXPECT_EQ(FindAnimationInputOfOutput(AnimatorOutputBinding{}), nullptr);
}

TEST_F(AnimatorOutputBindingTest, RequestsAreCollectedOverWeightedOutputsOnly)
{
    const AnimatorOutputBinding requesting = AddOutput(AddRequesting(true));
    const AnimatorOutputBinding quiet = AddOutput(AddRequesting(false));
    const AnimatorOutputBinding mutedQuiet = AddOutput(AddRequesting(false), -1, 0.0f);
    PassThroughPlayable& empty = NewPlayable<PassThroughPlayable>(graph);
    // The source resolves here but has no inputs, so the search ends in null although the weight
    // is 1.
    const AnimatorOutputBinding noAnimation = AddOutput(empty);
    struct Case
    {
        const char* name;
        std::vector<AnimatorOutputBinding> bindings;
        bool any;
        bool all;
    };
    const Case cases[] = {
        {"none", {}, false, true},
        {"one requesting", {requesting}, true, true},
        {"requesting and quiet", {requesting, quiet}, true, false},
        {"a muted quiet one does not count", {requesting, mutedQuiet}, true, true},
        {"nor one without animation input", {noAnimation, requesting}, true, true},
        {"quiet only", {quiet}, false, false},
    };
    for (const Case& c : cases)
    {
        // Start from the opposite of the expected results, so a result the function leaves
        // unwritten fails the case.
        bool any = !c.any;
        bool all = !c.all;
        CollectOutputRequests(c.bindings.data(), c.bindings.size(), any, all);
        EXPECT_EQ(any, c.any) << c.name;
        EXPECT_EQ(all, c.all) << c.name;
    }
}
} // namespace
