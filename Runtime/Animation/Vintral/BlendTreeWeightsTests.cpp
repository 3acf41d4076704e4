/*
 * Tests the blend weight functions on small hand-built trees. TreeBuilder makes a root with its
 * leaves, Parameters supplies the float inputs under fixed ids, and Evaluation owns the buffers
 * and leaf list and turns a run into one weight per clip id. The 1D, direct and duration tests go
 * through ComputeBlendTreeLeaves, while the 2D tests call the weight functions directly. The last
 * test damages a valid tree in one way at a time and expects ValidateBlendTree to refuse it with a
 * reason.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/BlendTreeWeights.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ControllerValidation.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

using namespace vintral;
using memory::ChainedAllocator;

namespace
{
// Sets count and array together so that they agree. A second call on the same field points it at a
// new array and does not free the old one, which stays with the allocator.
template <typename T>
void Fill(uint32_t& count, OffsetPtr<T>& array, std::initializer_list<T> values, memory::Allocator& allocator)
{
    count = uint32_t(values.size());
    T* elements = NewBlobArray<T>(allocator, count);
    uint32_t i = 0;
    for (const T& value : values)
        elements[i++] = value;
    array.Set(elements);
}

// Trees of one inner root over leaves, built in a chained allocator.
struct TreeBuilder
{
    // Declared before tree, so it is destroyed after it and the blocks that the tree points to
    // outlive the tree.
    ChainedAllocator allocator{kMemAnimation};
    BlendTreeConstant tree;

    BlendTreeNodeConstant& Node(uint32_t i) { return *tree.m_NodeArray[i]; }
    // The root (node 0) with one leaf per clip id; leaf durations 1.
    BlendTreeNodeConstant& Root(uint32_t type, uint32_t leaves)
    {
        tree.m_NodeCount = leaves + 1;
        tree.m_NodeArray.Set(NewBlobArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, leaves + 1));
        for (uint32_t i = 0; i <= leaves; ++i)
        {
            // Node 0 gets no clip id here, so the record's default has to be kNoBlendId for the
            // root to be evaluated as an inner node.
            tree.m_NodeArray[i].Set(NewBlobRecord<BlendTreeNodeConstant>(allocator));
            if (i > 0)
            {
                // Node i carries clip i - 1, which makes child index, clip id and position in the
                // expected weights the same number.
                Node(i).m_ClipID = i - 1;
                Node(i).m_Duration = 1.0f;
            }
        }
        BlendTreeNodeConstant& root = Node(0);
        root.m_BlendType = type;
        // These ids match the first two values of Parameters; a 1D root reads only the first.
        root.m_BlendEventID = 11;
        root.m_BlendEventYID = 12;
        root.m_ChildCount = leaves;
        uint32_t* children = NewBlobArray<uint32_t>(allocator, leaves);
        for (uint32_t i = 0; i < leaves; ++i)
            children[i] = i + 1;
        root.m_ChildIndices.Set(children);
        return root;
    }
    void Thresholds(std::initializer_list<float> values)
    {
        Node(0).m_Blend1dData.Set(NewBlobRecord<Blend1dDataConstant>(allocator));
        Fill(Node(0).m_Blend1dData->m_ChildThresholdCount, Node(0).m_Blend1dData->m_ChildThresholdArray, values,
             allocator);
    }
    // Returns the record so that a freeform test can add magnitudes, pair data and neighbour
    // lists; the simple directional mode needs the positions alone.
    Blend2dDataConstant& Positions(std::initializer_list<Vector2f> values)
    {
        Node(0).m_Blend2dData.Set(NewBlobRecord<Blend2dDataConstant>(allocator));
        Blend2dDataConstant& data = *Node(0).m_Blend2dData;
        Fill(data.m_ChildPositionCount, data.m_ChildPositionArray, values, allocator);
        return data;
    }
};

// Parameters with ids 11 (x), 12 (y), 21 and 22 (direct weights), all floats.
struct Parameters
{
    // An empty list is allowed and gives a set without any parameter, so every lookup by id fails.
    explicit Parameters(std::initializer_list<float> values)
    {
        constant = NewValueArrayConstant(kFloatType, uint32_t(values.size()), allocator);
        // Indices 0 and 1 become ids 11 and 12, indices 2 and 3 become 19 + 2 = 21 and 19 + 3 =
        // 22.
        for (uint32_t i = 0; i < constant->m_Count; ++i)
            constant->m_ValueArray[i].m_ID = (i < 2 ? 11 : 19) + i;
        array = NewValueArray(*constant, allocator);
        uint32_t i = 0;
        for (float v : values)
            array->m_FloatValues[i++] = v;
    }
    ~Parameters()
    {
        FreeValueArray(array, allocator);
        FreeValueArrayConstant(constant, allocator);
    }
    memory::RecordingAllocator allocator;
    ValueArrayConstant* constant;
    ValueArray* array;
};

struct Evaluation
{
    explicit Evaluation(const BlendTreeConstant& tree)
        : buffers(CreateBlendTreeWorkBuffers(tree.m_NodeCount, allocator)),
          leaves(CreateBlendLeafList(tree.m_NodeCount, allocator))
    {
    }
    ~Evaluation()
    {
        DestroyBlendLeafList(leaves, allocator);
        DestroyBlendTreeWorkBuffers(buffers, allocator);
    }
    // The weight of each clip id, 0 where no leaf names it.
    std::vector<float> Run(const BlendTreeConstant& tree, const Parameters& p, uint32_t clipCount,
                           const ClipBindingTable* clips = nullptr)
    {
        ComputeBlendTreeLeaves(tree, *p.constant, *p.array, *leaves, *buffers, clips);
        std::vector<float> weights(clipCount, 0.0f);
        // Used leaves are packed at the front, so the first id of -1 ends the list. Clip ids must
        // be below clipCount because they index weights directly.
        for (uint32_t i = 0; i < leaves->m_Count && leaves->m_Leaves[i].m_ClipID >= 0; ++i)
            weights[uint32_t(leaves->m_Leaves[i].m_ClipID)] = leaves->m_Leaves[i].m_Weight;
        return weights;
    }
    // Must stay the first member: members are initialized in declaration order, and the two below
    // allocate from it.
    memory::RecordingAllocator allocator;
    BlendTreeWorkBuffers* buffers;
    BlendLeafList* leaves;
};

void ExpectWeights(const std::vector<float>& actual, std::initializer_list<float> expected, const char* what)
{
    // The size check stops this helper before the loop could read past the end of actual. It
    // returns only from the helper, so the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    uint32_t i = 0;
    for (float e : expected)
    {
        EXPECT_NEAR(actual[i], e, 1e-5f) << what << " child " << i;
        ++i;
    }
}
} // namespace

TEST(BlendTreeWeights, OneDimensional)
{
    TreeBuilder b;
    b.Root(kBlend1D, 3);
    b.Thresholds({0.0f, 1.0f, 2.0f});
    ASSERT_TRUE(ValidateBlendTree(b.tree));
    struct Case
    {
        float x;
        std::initializer_list<float> weights;
    };
    // Covers a point between two thresholds, inputs beyond both ends, and an exact hit. For 1.75,
    // child 1 gets (1.75 - 2) / (1 - 2) = 0.25 and child 2 gets (1.75 - 1) / (2 - 1) = 0.75.
    for (const Case& test : {Case{0.5f, {0.5f, 0.5f, 0.0f}}, Case{-3.0f, {1, 0, 0}}, Case{1.0f, {0, 1, 0}},
                             Case{1.75f, {0, 0.25f, 0.75f}}, Case{7.0f, {0, 0, 1}}})
    {
        Parameters p{test.x};
        Evaluation e(b.tree);
        ExpectWeights(e.Run(b.tree, p, 3), test.weights, "1D");
    }
    // Called directly with equal neighbouring thresholds, where the span is 0 and the function
    // must return 1 instead of dividing.
    const float equal[] = {1.0f, 1.0f};
    EXPECT_EQ(OneDimensionalChildWeight(equal, 2, 0, 1.0f), 1.0f);
}

TEST(BlendTreeWeights, SimpleDirectional)
{
    struct Case
    {
        const char* what;
        std::initializer_list<Vector2f> positions;
        Vector2f input;
        std::initializer_list<float> weights;
    };
    const std::initializer_list<Vector2f> cross = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const float third = 1.0f / 3.0f;
    for (const Case& test : {
             Case{"between two", cross, {0.5f, 0.5f}, {0.5f, 0.5f, 0, 0}},
             Case{"inside", cross, {0.25f, 0.25f}, {0.375f, 0.375f, 0.125f, 0.125f}},
             Case{"at the origin without a centre", cross, {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
             Case{"with a centre", {{0, 0}, {1, 0}, {0, 1}}, {0.25f, 0.25f}, {0.5f, 0.25f, 0.25f}},
             Case{"two at the origin", {{0, 0}, {0, 0}, {1, 0}}, {0.5f, 0.5f}, {0, 0, 0}},
             Case{"all on one side", {{1, 0}, {2, 0}, {-1, 0}}, {0.5f, 0.0f}, {third, third, third}},
             // Candidates on a line through the origin span nothing: they get 0, not NaN.
             Case{"collinear with a centre", {{0, 0}, {1, 0}, {-1, 0}}, {0.5f, 0.5f}, {1, 0, 0}},
             Case{"collinear", {{1, 0}, {-1, 0}}, {0.5f, 0.5f}, {0.5f, 0.5f}},
         })
    {
        TreeBuilder b;
        b.Root(kBlendSimpleDirectional2D, uint32_t(test.positions.size()));
        b.Positions(test.positions);
        // No expected weight is negative, so an entry that the function leaves unwritten fails the
        // comparison.
        std::vector<float> out(test.positions.size(), -1.0f);
        SimpleDirectionalChildWeights(*b.Node(0).m_Blend2dData, out.data(), test.input.x, test.input.y);
        for (float w : out)
            EXPECT_FALSE(std::isnan(w)) << test.what;
        ExpectWeights(out, test.weights, test.what);
    }
}

TEST(BlendTreeWeights, FreeformCartesianAndDirectional)
{
    // Two children at x = 0 and x = 2 with each other as neighbour; pair vectors child j - child i.
    TreeBuilder b;
    b.Root(kBlendFreeformCartesian2D, 2);
    Blend2dDataConstant& data = b.Positions({{0, 0}, {2, 0}});
    Fill(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, {0.0f, 2.0f}, b.allocator);
    // Stored as i + j * count: entry 1 is child 1 towards child 0, entry 2 is child 0 towards
    // child 1. The diagonal entries are placeholders for a child paired with itself.
    Fill(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray,
         {Vector2f(0, 0), Vector2f(-2, 0), Vector2f(2, 0), Vector2f(0, 0)}, b.allocator);
    // 0.25 is 1 / (2 * 2), the inverse squared distance of the children, which makes a limit reach
    // 0 exactly at the other child.
    Fill(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, {0.0f, 0.25f, 0.25f, 0.0f}, b.allocator);
    MotionNeighborList* lists = NewBlobArray<MotionNeighborList>(b.allocator, 2);
    Fill(lists[0].m_NeighborCount, lists[0].m_NeighborArray, {1u}, b.allocator);
    Fill(lists[1].m_NeighborCount, lists[1].m_NeighborArray, {0u}, b.allocator);
    data.m_ChildNeighborListCount = 2;
    data.m_ChildNeighborListArray.Set(lists);
    ASSERT_TRUE(ValidateBlendTree(b.tree));
    BlendPair pairs[2];
    float out[2];
    struct Case
    {
        float x, y;
        float first;
    };
    // At x = 0.5 child 0 is limited to 1 - (0.5 * 2) * 0.25 = 0.75 and child 1 to 1 - (-1.5 * -2)
    // * 0.25 = 0.25. At x = -1 child 0 would reach 1.5 and is capped at 1, while child 1 is cut to
    // 0. The y of 5 in the last case has no effect, as the pair vectors lie along x.
    for (const Case& test : {Case{0.5f, 0, 0.75f}, Case{2.0f, 0, 0.0f}, Case{-1.0f, 0, 1.0f}, Case{1.0f, 5.0f, 0.5f}})
    {
        // A null neighbourOut is fine here, since it is written only in the all-pairs mode.
        FreeformCartesianChildWeights(data, out, nullptr, pairs, false, test.x, test.y);
        EXPECT_NEAR(out[0], test.first, 1e-5f) << test.x;
        EXPECT_NEAR(out[0] + out[1], 1.0f, 1e-5f) << test.x;
    }
    // Far outside on both sides at once cannot happen with two children; a child list whose
    // only neighbour cuts every child off shares the weight.
    lists[1].m_NeighborArray[0] = 1; // itself: skipped
    lists[0].m_NeighborArray[0] = 1;
    // At x = 3 child 0 gets 1 - (3 * 2) * 0.25 = -0.5 and is cut to 0. Child 1 has no neighbour
    // but itself, so it keeps its starting weight of 1.
    FreeformCartesianChildWeights(data, out, nullptr, pairs, false, 3.0f, 0.0f);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], 1.0f, 1e-6f);

    // Directional: the same children by angle; an input along the second child takes it fully.
    int32_t neighbours[2];
    // Runs with the pair data from above and the edited neighbour lists; the checks cover the sum
    // of the weights and that the first is a number.
    FreeformDirectionalChildWeights(data, out, neighbours, pairs, false, 2.0f, 0.0f);
    EXPECT_NEAR(out[0] + out[1], 1.0f, 1e-5f);
    EXPECT_FALSE(std::isnan(out[0]));
}

TEST(BlendTreeWeights, DirectTreesNormalizeAboveOne)
{
    struct Case
    {
        bool normalized;
        float a, b;
        float wa, wb;
    };
    // 0.6 and 0.8 sum to 1.4, so normalizing gives 0.6 / 1.4 and 0.8 / 1.4; without the flag they
    // pass unchanged. The third pair stays below 1 and is not scaled up, and a negative value
    // becomes weight 0.
    for (const Case& test : {Case{true, 0.6f, 0.8f, 0.428571f, 0.571429f}, Case{false, 0.6f, 0.8f, 0.6f, 0.8f},
                             Case{true, 0.2f, 0.3f, 0.2f, 0.3f}, Case{true, -0.5f, 0.8f, 0.0f, 0.8f}})
    {
        TreeBuilder b;
        BlendTreeNodeConstant& root = b.Root(kBlendDirect, 2);
        root.m_BlendDirectData.Set(NewBlobRecord<BlendDirectDataConstant>(b.allocator));
        Fill(root.m_BlendDirectData->m_ChildBlendEventIDCount, root.m_BlendDirectData->m_ChildBlendEventIDArray,
             {21u, 22u}, b.allocator);
        root.m_BlendDirectData->m_NormalizedBlendValues = test.normalized;
        // The two leading zeros take ids 11 and 12, so that the tested values land on 21 and 22,
        // the ids the children name.
        Parameters p{0.0f, 0.0f, test.a, test.b};
        Evaluation e(b.tree);
        const std::vector<float> weights = e.Run(b.tree, p, 2);
        EXPECT_NEAR(weights[0], test.wa, 1e-5f);
        EXPECT_NEAR(weights[1], test.wb, 1e-5f);
    }
}

TEST(BlendTreeWeights, LeavesAndDuration)
{
    TreeBuilder b;
    b.Root(kBlend1D, 3);
    b.Thresholds({0.0f, 1.0f, 2.0f});
    // Node 2 is the leaf of clip 1. Its duration of 2 is what makes the expected reciprocal 0.5.
    b.Node(2).m_Duration = 2.0f;
    b.Node(2).m_Mirror = true;
    ClipMuscleConstant clips[3];
    clips[0].m_StopTime = 3.0f;
    clips[1].m_StartTime = 1.0f;
    clips[1].m_StopTime = 2.0f;
    memory::RecordingAllocator allocator;
    ClipBindingTable* table = CreateClipBindingTable(3, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        table->m_Entries[i].m_Clip = &clips[i];
    Parameters p{0.5f};
    Evaluation e(b.tree);
    e.Run(b.tree, p, 3, table);
    // A reference to the evaluation's own list, so the checks after the second run see the new
    // contents.
    const BlendLeafList& leaves = *e.leaves;
    EXPECT_EQ(leaves.m_Leaves[0].m_ClipID, 0);
    EXPECT_EQ(leaves.m_Leaves[1].m_ClipID, 1);
    EXPECT_EQ(leaves.m_Leaves[1].m_LeafOrdinal, 1);
    EXPECT_FLOAT_EQ(leaves.m_Leaves[1].m_ReciprocalDuration, 0.5f);
    EXPECT_TRUE(leaves.m_Leaves[1].m_Mirror);
    // The third leaf has weight 0 at x = 0.5, so its entry keeps the -1 of an unused one.
    EXPECT_EQ(leaves.m_Leaves[2].m_ClipID, -1);
    // |3 x 1| x 0.5 + |1 x 2| x 0.5.
    EXPECT_FLOAT_EQ(leaves.m_Duration, 2.5f);

    // A parameter that is not there leaves every leaf unweighted: duration 1.
    Parameters missing{};
    // The root is skipped and its leaves stay at 0. The same evaluation is used again, which also
    // shows that a run clears the entries of the one before.
    e.Run(b.tree, missing, 3, table);
    EXPECT_EQ(leaves.m_Leaves[0].m_ClipID, -1);
    EXPECT_FLOAT_EQ(leaves.m_Duration, 1.0f);
    DestroyClipBindingTable(table, allocator);
    DestroyClipBindingTable(nullptr, allocator);
    // Only the clip table came from this allocator; the parameters and the evaluation have their
    // own and are still alive here.
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(BlendTreeWeights, ValidateBlendTreeRefusesIndicesOutOfRange)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*corrupt)(TreeBuilder&);
    };
    const Case cases[] = {
        {"a child index past the nodes", [](TreeBuilder& b) { b.Node(0).m_ChildIndices[1] = 9; }},
        {"more children than nodes",
         [](TreeBuilder& b)
         {
             // Each index is valid by itself and the thresholds grow to four as well, so the child
             // count, four against three nodes, is the only thing out of order.
             Fill(b.Node(0).m_ChildCount, b.Node(0).m_ChildIndices, {1u, 1u, 1u, 1u}, b.allocator);
             b.Thresholds({0, 1, 2, 3});
         }},
        {"thresholds short of children", [](TreeBuilder& b) { b.Thresholds({0.0f}); }},
        {"a missing node", [](TreeBuilder& b) { b.tree.m_NodeArray[1].Set(nullptr); }},
        {"a 2D node without data", [](TreeBuilder& b) { b.Node(0).m_BlendType = kBlendFreeformDirectional2D; }},
        {"a freeform node without pairs",
         [](TreeBuilder& b)
         {
             b.Node(0).m_BlendType = kBlendFreeformCartesian2D;
             // Two positions match the two children, which leaves the absent pair data as the
             // reason to refuse.
             b.Positions({{0, 0}, {1, 0}});
         }},
    };
    for (const Case& test : cases)
    {
        TreeBuilder b;
        b.Root(kBlend1D, 2);
        b.Thresholds({0.0f, 1.0f});
        // Confirms that the tree is valid before the damage, so that the refusal below can only
        // come from the corrupt step.
        ASSERT_TRUE(ValidateBlendTree(b.tree));
        test.corrupt(b);
        const char* reason = nullptr;
        EXPECT_FALSE(ValidateBlendTree(b.tree, &reason)) << test.what;
        EXPECT_NE(reason, nullptr) << test.what;
    }
}
