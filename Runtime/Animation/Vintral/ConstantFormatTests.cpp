/*
 * Checks the stream layout of the vintral animation constants and the conversions applied when
 * older data is read. BlobRoot lets any transfer kind run over a record; Write and TreeOf use it
 * to produce the bytes and the type tree, and the tests read these back either directly or checked
 * against the tree. Old data is imitated by editing the version or a field name in a current tree,
 * or by small records that write a former layout under the current type name. Pieces made during a
 * transfer come from the ChainedAllocator passed in, so it must outlive the records.
 */
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ConstantFormatTests
{

using namespace vintral;
using InMemoryTransfer::Bytes;
using memory::ChainedAllocator;

namespace
{
// A record as the root of a transfer, its pieces from the given allocator.
template <typename R> struct BlobRoot
{
    R& record;
    ChainedAllocator& allocator;
    template <typename Kind> void operator()(Kind& transfer) const
    {
        // The allocator is handed over before the record is transferred, because a read or a write
        // may have to make pieces, such as the Clip of a ClipMuscleConstant.
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.Transfer("Base", record);
    }
};

// Takes a non-const record because writing can change it: a null m_Clip is replaced by a default
// Clip made from the allocator.
template <typename R> Bytes Write(R& record, ChainedAllocator& allocator)
{
    return InMemoryTransfer::WriteStreamOf(BlobRoot<R>{record, allocator});
}

// The tree describes types and field names, not contents, so one built from a default record also
// fits the stream of a filled one.
template <typename R> TypeTree TreeOf()
{
    ChainedAllocator unused(kMemAnimation);
    R described;
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    BlobRoot<R>{described, unused}(builder);
    EXPECT_EQ(unused.GetBlockCount(), 0u) << "describing allocates nothing";
    return tree;
}

// Copies four bytes instead of casting, as the offset need not be aligned. There is no bounds
// check, so offset + 4 must not exceed the stream size.
uint32_t WordAt(const Bytes& bytes, size_t offset)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

float FloatAt(const Bytes& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Searches the whole tree in node order and returns the first match, so a name used at several
// depths gives the earliest node. A null iterator means no match.
TypeTreeIterator FindNode(const TypeTree& tree, const char* name)
{
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        if (std::strcmp(it.GetName(), name) == 0)
            return it;
    }
    return TypeTreeIterator();
}

TypeTreeIterator FindChild(const TypeTreeIterator& parent, const char* name)
{
    for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
        if (std::strcmp(child.GetName(), name) == 0)
            return child;
    return TypeTreeIterator();
}

// Default record: written, read back by both read kinds and rewritten, the stream is the same;
// the reference remap leaves it alone.
template <typename R> void ExpectRoundTrip(const char* what)
{
    ChainedAllocator allocator(kMemAnimation);
    R original;
    const Bytes bytes = Write(original, allocator);
    ChainedAllocator readAllocator(kMemAnimation);
    R binary;
    // Starts as true so that a read which never sets the flag fails the test as well.
    bool failed = true;
    InMemoryTransfer::ReadStreamOf(bytes, BlobRoot<R>{binary, readAllocator}, 0, &failed);
    EXPECT_FALSE(failed) << what;
    EXPECT_EQ(Write(binary, readAllocator), bytes) << what;

    const TypeTree tree = TreeOf<R>();
    R checked;
    failed = true;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, BlobRoot<R>{checked, readAllocator}, 0, &failed);
    EXPECT_FALSE(failed) << what;
    EXPECT_EQ(Write(checked, readAllocator), bytes) << what;

    // Runs over the record that was just read and compared, so a difference in the next write can
    // only come from the remap.
    ReferenceRemapTransfer remap(0, true);
    BlobRoot<R>{checked, readAllocator}(remap);
    EXPECT_EQ(Write(checked, readAllocator), bytes) << what;
}
} // namespace

TEST(ConstantFormats, EveryRecordRoundTripsInEveryKind)
{
    ExpectRoundTrip<ClipMuscleConstant>("ClipMuscleConstant");
    ExpectRoundTrip<HumanPose>("HumanPose");
    ExpectRoundTrip<Clip>("Clip");
    ExpectRoundTrip<ValueArrayConstant>("ValueArrayConstant");
    ExpectRoundTrip<ValueArray>("ValueArray");
    ExpectRoundTrip<ControllerConstant>("ControllerConstant");
    ExpectRoundTrip<LayerConstant>("LayerConstant");
    ExpectRoundTrip<StateMachineConstant>("StateMachineConstant");
    ExpectRoundTrip<StateConstant>("StateConstant");
    ExpectRoundTrip<TransitionConstant>("TransitionConstant");
    ExpectRoundTrip<SelectorStateConstant>("SelectorStateConstant");
    ExpectRoundTrip<SelectorTransitionConstant>("SelectorTransitionConstant");
    ExpectRoundTrip<ConditionConstant>("ConditionConstant");
    ExpectRoundTrip<BlendTreeConstant>("BlendTreeConstant");
    ExpectRoundTrip<BlendTreeNodeConstant>("BlendTreeNodeConstant");
    ExpectRoundTrip<Skeleton>("Skeleton");
    ExpectRoundTrip<SkeletonPose>("SkeletonPose");
}

// The offsets are summed by hand in stream order, so a field added, dropped or resized ahead of a
// checked word moves it and fails the test.
TEST(ConstantFormats, ADefaultClipConstantIsWrittenAtFullCapacity)
{
    ChainedAllocator allocator(kMemAnimation);
    ClipMuscleConstant constant;
    const Bytes bytes = Write(constant, allocator);
    ASSERT_FALSE(constant.m_Clip.IsNull()) << "the writer gives a null clip a default one";
    // The pose: root 40, look-at 12 + 16, then 4 goals of 64 bytes, two hands, 55 and 21 entries.
    EXPECT_EQ(WordAt(bytes, 68), 4u);
    // The four goals end at 68 + 4 + 256 = 328. Each hand takes 140 bytes, and its count of 20
    // follows the first 40 of them, here at 368.
    EXPECT_EQ(WordAt(bytes, 68 + 4 + 256 + 40), 20u);
    EXPECT_EQ(WordAt(bytes, 68 + 4 + 256 + 280), 55u);
    // The 55 floats and their count take 224 bytes, which puts this count at 832. Its 21 entries
    // take 12 bytes each on the stream, so the pose ends at 832 + 4 + 252 = 1088.
    EXPECT_EQ(WordAt(bytes, 68 + 4 + 256 + 280 + 224), 21u);
    // After the pose (1088), four transforms, the speed and the default Clip (36 bytes).
    const size_t times = 1088 + 160 + 12 + 36;
    EXPECT_EQ(FloatAt(bytes, times), 0.0f);
    EXPECT_EQ(FloatAt(bytes, times + 4), 1.0f);
    const size_t index = times + 24;
    // Stops the test on a wrong count, since the loop walks 200 words from here and the later
    // offsets assume 800 bytes of entries.
    ASSERT_EQ(WordAt(bytes, index), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(static_cast<int32_t>(WordAt(bytes, index + 4 + 4 * i)), -1) << i;
    // With index at 1320 the flags begin at 2132. The size check below puts the end of the stream
    // at 2144, so nothing may follow these 12 bytes.
    const size_t flags = index + 4 + 800 + 8;
    EXPECT_EQ(bytes[flags + 6], 1) << "m_StartAtOrigin";
    EXPECT_EQ(bytes[flags + 8], 1) << "m_KeepOriginalPositionY";
    EXPECT_EQ(bytes.size(), flags + 12);
}

TEST(ConstantFormats, FixedCapacityArraysAreClampedOnRead)
{
    // A pose stream whose muscle array holds 60 entries: 55 are kept, the rest stepped over.
    ChainedAllocator allocator(kMemAnimation);
    HumanPose pose;
    // A marker in the array that follows the muscles: it comes back intact only if the read skips
    // exactly the surplus entries.
    pose.m_TDoFArray[0] = float3(7, 8, 9);
    Bytes bytes = Write(pose, allocator);
    const size_t dof = 68 + 4 + 256 + 280;
    bytes[dof] = 60;
    // Adds five zero floats, 20 bytes, after the 55 stored ones. A read that stopped after 55
    // would take the first of these zeros as the count of translations.
    bytes.insert(bytes.begin() + dof + 4 + 220, 20, 0);
    for (bool checked : {false, true})
    {
        HumanPose read;
        if (checked)
        {
            // The stored tree of such data says 60 entries lie there.
            const TypeTree tree = TreeOf<HumanPose>();
            InMemoryTransfer::ReadCheckedOf(tree, bytes, BlobRoot<HumanPose>{read, allocator});
        }
        else
            InMemoryTransfer::ReadStreamOf(bytes, BlobRoot<HumanPose>{read, allocator});
        EXPECT_EQ(read.m_TDoFArray[0], float3(7, 8, 9)) << checked;
    }
}

TEST(ConstantFormats, TheLayerKeysAndTheStreamedValueSizes)
{
    const TypeTree tree = TreeOf<LayerConstant>();
    // The cast is part of the stored field name, so the key has to keep this exact spelling for a
    // checked read to match it.
    EXPECT_FALSE(FindNode(tree, "(int&)m_LayerBlendingMode").IsNull());
    EXPECT_STREQ(FindNode(tree, "m_SkeletonMask").GetType(), "OffsetPtr");

    ChainedAllocator allocator(kMemAnimation);
    ValueArray values;
    values.m_PositionCount = 1;
    values.m_PositionValues.Set(NewBlobArray<float3>(allocator, 1));
    values.m_PositionValues[0] = float3(1, 2, 3);
    static_assert(sizeof(float3) == 16);
    const Bytes bytes = Write(values, allocator);
    // A float3 fills 16 bytes in memory but only 12 on the stream. The position count, one
    // position and five more words make 36 bytes; copying the array as it lies in memory would
    // give 40.
    EXPECT_EQ(bytes.size(), 4u + 12u + 5u * 4u);
    ValueArray read;
    InMemoryTransfer::ReadStreamOf(bytes, BlobRoot<ValueArray>{read, allocator});
    ASSERT_EQ(read.m_PositionCount, 1u);
    EXPECT_EQ(read.m_PositionValues[0], float3(1, 2, 3));
    EXPECT_TRUE(read.m_FloatValues.IsNull());
}

// These defaults matter beyond new objects: a checked read leaves a field alone when the stored
// tree lacks it, so the default becomes the loaded value.
TEST(ConstantFormats, FreshRecordsHoldTheirDefaults)
{
    const TransitionConstant transition;
    EXPECT_FLOAT_EQ(transition.m_ExitTime, 0.9f);
    EXPECT_TRUE(transition.m_OrderedInterruption);
    const ConditionConstant condition;
    EXPECT_EQ(condition.m_ConditionMode, 1u);
    const StateConstant state;
    EXPECT_EQ(state.m_Speed, 1.0f);
    EXPECT_TRUE(state.m_IKOnFeet && state.m_WriteDefaultValues);
    const BlendTreeNodeConstant node;
    EXPECT_EQ(node.m_ClipID, kNoBlendId);
    EXPECT_EQ(node.m_BlendEventYID, kNoBlendId);
    const ValueConstant value;
    EXPECT_EQ(value.m_Type, 10u);
    EXPECT_TRUE(LayerConstant().m_IKPass);

    // A transition created by a checked read of data lacking the field keeps the defaults.
    ChainedAllocator allocator(kMemAnimation);
    TransitionConstant written;
    written.m_ExitTime = 0.25f;
    const Bytes bytes = Write(written, allocator);
    TypeTree tree = TreeOf<TransitionConstant>();
    // Only the name in the tree changes. The bytes still hold 0.25 at that place, but they are
    // stepped over because the record asks for no field of the new name.
    tree.SetFieldName(FindChild(tree.Root(), "m_ExitTime"), "m_FormerExitTime");
    TransitionConstant read;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, BlobRoot<TransitionConstant>{read, allocator});
    EXPECT_FLOAT_EQ(read.m_ExitTime, 0.9f);
}

// The cases read the same bytes and differ only in the version set on the root of the tree. Below
// version 3 the entries from 48 up move up by three places: 48 to 51, 50 to 53, 55 to 58.
TEST(ConstantFormats, TheClipIndexArrayMovesUpForVersionTwo)
{
    ChainedAllocator allocator(kMemAnimation);
    ClipMuscleConstant stored;
    for (int i = 45; i <= 55; ++i)
        stored.m_IndexArray[i] = 1000 + i;
    // m_LoopTime is not set here. In version 1 the loop time is taken from m_LoopBlend, so only
    // that case expects true.
    stored.m_LoopBlend = true;
    const Bytes bytes = Write(stored, allocator);
    struct Case
    {
        int version;
        bool loopTime;
        int32_t at51;
    };
    for (const Case& c : {Case{3, false, 1051}, Case{2, false, 1048}, Case{1, true, 1048}})
    {
        TypeTree tree = TreeOf<ClipMuscleConstant>();
        tree.Node(tree.Root()).m_Version = static_cast<uint16_t>(c.version);
        ClipMuscleConstant read;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, BlobRoot<ClipMuscleConstant>{read, allocator});
        EXPECT_EQ(read.m_IndexArray[51], c.at51) << c.version;
        EXPECT_EQ(read.m_LoopTime, c.loopTime) << c.version;
        if (c.version == 2)
        {
            // The move happens within one array, so its order matters. Copying from the low end
            // would carry entry 49 to 52, then to 55 and to 58, giving 1049 at 58 instead of 1055.
            // Slots 48 and 50 receive nothing and keep their old values.
            EXPECT_EQ(read.m_IndexArray[53], 1050);
            EXPECT_EQ(read.m_IndexArray[48], 1048);
            EXPECT_EQ(read.m_IndexArray[50], 1050);
            EXPECT_EQ(read.m_IndexArray[58], 1055);
        }
    }
}

namespace
{
// A pose of the first stored version: fewer translation entries.
struct VersionOneHumanPose
{
    HumanPose pose;
    int32_t tdofCount = 8;
    static const char* GetTypeString() { return "HumanPose"; }
    template <typename T> void Transfer(T& transfer)
    {
        // The version ends up in the tree built from this record, and the reader converts by it.
        // Just these two fields are stored, with 8 translations where the current pose has 21.
        transfer.SetVersion(1);
        transfer.Transfer("m_RootX", pose.m_RootX);
        TransferStaticVector(transfer, "m_TDoFArray", pose.m_TDoFArray, tdofCount);
    }
};
} // namespace

// Entry i is stored as i + 1. Entries 5, 6 and 7 move to 9, 13 and 17, so the 8 stored at 7 is
// expected at 17. Entry 4 is copied to 5 and also stays at 4.
TEST(ConstantFormats, VersionOnePosesMoveTheirTranslations)
{
    ChainedAllocator allocator(kMemAnimation);
    VersionOneHumanPose old;
    for (int i = 0; i < 8; ++i)
        old.pose.m_TDoFArray[i] = float3(static_cast<float>(i + 1), 0, 0);
    const Bytes bytes = Write(old, allocator);
    const TypeTree tree = TreeOf<VersionOneHumanPose>();
    HumanPose read;
    // Filled with -1 so that the zeros expected below must have been written by the read, not left
    // over from a new pose.
    for (float3& t : read.m_TDoFArray)
        t = float3(-1, -1, -1);
    InMemoryTransfer::ReadCheckedOf(tree, bytes, BlobRoot<HumanPose>{read, allocator});
    EXPECT_EQ(read.m_TDoFArray[5].x, 5.0f);
    EXPECT_EQ(read.m_TDoFArray[9].x, 6.0f);
    EXPECT_EQ(read.m_TDoFArray[13].x, 7.0f);
    EXPECT_EQ(read.m_TDoFArray[17].x, 8.0f);
    for (int i : {8, 10, 11, 12, 14, 15, 16, 18, 19, 20})
        EXPECT_EQ(read.m_TDoFArray[i], float3(0, 0, 0)) << i;
    EXPECT_EQ(read.m_TDoFArray[4].x, 5.0f);
}

namespace
{
// A blend tree node of version 1, where the thresholds lie in the node itself instead of in a
// Blend1dDataConstant.
struct VersionOneNode
{
    BlendTreeNodeConstant node;
    uint32_t thresholdCount = 3;
    OffsetPtr<float> thresholds;
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer("m_BlendType", node.m_BlendType);
        TransferBlobArray(transfer, "m_ChildThresholdArray", thresholdCount, thresholds);
    }
};

// A state of version 2 with one blend tree whose leaves hold old clip ids, and leaf tables.
struct VersionTwoState
{
    StateConstant state;
    uint32_t leafInfoCount = 0;
    OffsetPtr<LeafInfoConstant> leafInfos;
    // Set to 1, 2 or 3 by the test, which has to do so before both the write and the tree build,
    // since the transfer passes it on.
    int version = 2;
    static const char* GetTypeString() { return "StateConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        TransferBlobArray(transfer, "m_BlendTreeConstantArray", state.m_BlendTreeConstantCount,
                          state.m_BlendTreeConstantArray);
        transfer.Transfer("m_CycleOffset", state.m_CycleOffset);
        TransferBlobArray(transfer, "m_LeafInfoArray", leafInfoCount, leafInfos);
    }
};
} // namespace

TEST(ConstantFormats, VersionOneNodesKeepTheirThresholdsInTheNode)
{
    ChainedAllocator allocator(kMemAnimation);
    VersionOneNode old;
    old.thresholds.Set(NewBlobArray<float>(allocator, 3));
    old.thresholds[1] = 0.5f;
    old.thresholds[2] = 1.0f;
    const Bytes bytes = Write(old, allocator);
    BlendTreeNodeConstant read;
    InMemoryTransfer::ReadCheckedOf(TreeOf<VersionOneNode>(), bytes, BlobRoot<BlendTreeNodeConstant>{read, allocator});
    // The conversion makes this data record itself, from the allocator given to the read, and puts
    // the three thresholds there.
    ASSERT_FALSE(read.m_Blend1dData.IsNull());
    ASSERT_EQ(read.m_Blend1dData->m_ChildThresholdCount, 3u);
    EXPECT_EQ(read.m_Blend1dData->m_ChildThresholdArray[1], 0.5f);
    EXPECT_EQ(read.m_ClipID, kNoBlendId);

    // At version 2 the thresholds come only from the data record.
    BlendTreeNodeConstant current;
    TypeTree tree = TreeOf<VersionOneNode>();
    // The same layout and bytes with only the version raised: the array in the node is then
    // ignored although the data has one.
    tree.Node(tree.Root()).m_Version = 2;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, BlobRoot<BlendTreeNodeConstant>{current, allocator});
    EXPECT_TRUE(current.m_Blend1dData.IsNull());
}

TEST(ConstantFormats, OlderStatesRenumberTheirLeavesAndDropTheCycleOffset)
{
    struct Case
    {
        int version;
        uint32_t first, second;
        float cycleOffset;
    };
    // Version 3 keeps the ids and the cycle offset. Version 2 renumbers the leaves, and version 1
    // also drops the cycle offset, leaving 0.
    for (const Case& c : {Case{2, 0, 2, 0.5f}, Case{1, 0, 2, 0.0f}, Case{3, 7, 9, 0.5f}})
    {
        ChainedAllocator allocator(kMemAnimation);
        VersionTwoState old;
        old.version = c.version;
        old.state.m_CycleOffset = 0.5f;
        old.state.m_BlendTreeConstantCount = 1;
        old.state.m_BlendTreeConstantArray.Set(NewBlobArray<OffsetPtr<BlendTreeConstant>>(allocator, 1));
        BlendTreeConstant* tree = NewBlobRecord<BlendTreeConstant>(allocator);
        old.state.m_BlendTreeConstantArray[0].Set(tree);
        tree->m_NodeCount = 2;
        tree->m_NodeArray.Set(NewBlobArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, 2));
        for (uint32_t i = 0; i < 2; ++i)
        {
            tree->m_NodeArray[i].Set(NewBlobRecord<BlendTreeNodeConstant>(allocator));
            tree->m_NodeArray[i]->m_ClipID = i == 0 ? 7 : 9;
        }
        old.leafInfoCount = 2;
        old.leafInfos.Set(NewBlobArray<LeafInfoConstant>(allocator, 2));
        // A leaf id becomes the m_IndexOffset of a table plus the position of the id in it. Id 7
        // gives 0 + 0 = 0. Id 9 gives 0 + 1 = 1 in the first table and 2 + 0 = 2 in the second;
        // the expected 2 shows that the later table decides.
        const uint32_t ids[2][2] = {{7, 9}, {9, 0}};
        for (uint32_t e = 0; e < 2; ++e)
        {
            LeafInfoConstant& info = old.leafInfos[e];
            info.m_IDCount = e == 0 ? 2 : 1;
            info.m_IDArray.Set(NewBlobArray<uint32_t>(allocator, info.m_IDCount));
            for (uint32_t k = 0; k < info.m_IDCount; ++k)
                info.m_IDArray[k] = ids[e][k];
            info.m_IndexOffset = e == 0 ? 0 : 2;
        }
        const Bytes bytes = Write(old, allocator);
        TypeTree stored;
        {
            // Built from old rather than by TreeOf, which would describe a new record and so give
            // version 2 in each case.
            TypeTreeBuilder builder(stored, 0);
            BlobRoot<VersionTwoState>{old, allocator}(builder);
        }
        StateConstant read;
        InMemoryTransfer::ReadCheckedOf(stored, bytes, BlobRoot<StateConstant>{read, allocator});
        ASSERT_EQ(read.m_BlendTreeConstantCount, 1u) << c.version;
        const BlendTreeConstant& readTree = *read.m_BlendTreeConstantArray[0];
        EXPECT_EQ(readTree.m_NodeArray[0]->m_ClipID, c.first) << c.version;
        EXPECT_EQ(readTree.m_NodeArray[1]->m_ClipID, c.second) << c.version;
        EXPECT_EQ(read.m_CycleOffset, c.cycleOffset) << c.version;
    }
}

TEST(ConstantFormats, LayersStoredUnderTheirFormerNameLoad)
{
    // Puts the former names in a shared table. Without it m_HumanLayerArray would match no field
    // and the layers would not be loaded.
    RegisterAnimationRenamedFields();
    ChainedAllocator allocator(kMemAnimation);
    ControllerConstant written;
    written.m_LayerCount = 1;
    written.m_LayerArray.Set(NewBlobArray<OffsetPtr<LayerConstant>>(allocator, 1));
    written.m_LayerArray[0].Set(NewBlobRecord<LayerConstant>(allocator));
    written.m_LayerArray[0]->m_DefaultWeight = 0.75f;
    const Bytes bytes = Write(written, allocator);
    TypeTree tree = TreeOf<ControllerConstant>();
    tree.SetFieldName(FindNode(tree, "m_LayerArray"), "m_HumanLayerArray");
    ControllerConstant read;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, BlobRoot<ControllerConstant>{read, allocator});
    ASSERT_EQ(read.m_LayerCount, 1u);
    EXPECT_EQ(read.m_LayerArray[0]->m_DefaultWeight, 0.75f);
    EXPECT_TRUE(read.m_LayerArray[0]->m_IKPass);
    // Empties the shared table again, so that later tests in the same process do not see the
    // mapped names.
    RenamedFieldTable::Get().Clear();
}

TEST(ConstantFormats, AControllerWithoutLayersHasANullArray)
{
    ChainedAllocator allocator(kMemAnimation);
    ControllerConstant empty;
    const Bytes bytes = Write(empty, allocator);
    ControllerConstant read;
    InMemoryTransfer::ReadStreamOf(bytes, BlobRoot<ControllerConstant>{read, allocator});
    EXPECT_EQ(read.m_LayerCount, 0u);
    // An empty array stays null, while the two single records checked next are present after the
    // read although this test never set them.
    EXPECT_TRUE(read.m_LayerArray.IsNull());
    EXPECT_FALSE(read.m_Values.IsNull());
    EXPECT_FALSE(read.m_DefaultValues.IsNull());
}

// The seed corpus of the animation-constants fuzz target: when VORUN_FUZZ_SEED_DIRECTORY names
// a folder, the streams of a few filled constants are written there, each after its selector.
TEST(ConstantFormats, FuzzSeeds)
{
    const char* directory = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (directory == nullptr)
        GTEST_SKIP() << "no seed directory";
    ChainedAllocator allocator(kMemAnimation);
    // Writes one stream three times, once for each mode. The selector sits in the low two bits and
    // the mode above them, so the skeleton files skeleton-0, skeleton-4 and skeleton-12 start with
    // the bytes 2, 6 and 14.
    auto save = [&](const std::string& name, uint8_t selector, const Bytes& stream)
    {
        for (uint8_t mode : {uint8_t(0), uint8_t(4), uint8_t(4 | 8)})
        {
            std::FILE* file =
                std::fopen((std::string(directory) + "/" + name + "-" + std::to_string(mode)).c_str(), "wb");
            // On failure this leaves only the lambda; the test goes on with the next seed and is
            // still reported as failed. The folder must exist already, as fopen does not create
            // it.
            ASSERT_NE(file, nullptr);
            const uint8_t first = static_cast<uint8_t>(selector | mode);
            std::fwrite(&first, 1, 1, file);
            std::fwrite(stream.data(), 1, stream.size(), file);
            std::fclose(file);
        }
    };
    ClipMuscleConstant clip;
    clip.m_IndexArray[7] = 0;
    clip.m_IndexArray[50] = 1;
    clip.m_ValueArrayDeltaCount = 2;
    clip.m_ValueArrayDelta.Set(NewBlobArray<ValueDelta>(allocator, 2));
    clip.m_Clip.Set(NewBlobRecord<Clip>(allocator));
    clip.m_Clip->m_ConstantClip.m_DataCount = 2;
    clip.m_Clip->m_ConstantClip.data.Set(NewBlobArray<float>(allocator, 2));
    save("clip", 0, Write(clip, allocator));

    ControllerConstant controller;
    controller.m_LayerCount = 1;
    controller.m_LayerArray.Set(NewBlobArray<OffsetPtr<LayerConstant>>(allocator, 1));
    controller.m_StateMachineCount = 1;
    controller.m_StateMachineArray.Set(NewBlobArray<OffsetPtr<StateMachineConstant>>(allocator, 1));
    // Records are set only for the machine, its state and the blend tree. The layer, transition,
    // node and selector slots stay as NewBlobArray made them, so the seed also covers slots that
    // were not filled in.
    StateMachineConstant* machine = NewBlobRecord<StateMachineConstant>(allocator);
    controller.m_StateMachineArray[0].Set(machine);
    machine->m_StateConstantCount = 1;
    machine->m_StateConstantArray.Set(NewBlobArray<OffsetPtr<StateConstant>>(allocator, 1));
    StateConstant* state = NewBlobRecord<StateConstant>(allocator);
    machine->m_StateConstantArray[0].Set(state);
    state->m_TransitionConstantCount = 1;
    state->m_TransitionConstantArray.Set(NewBlobArray<OffsetPtr<TransitionConstant>>(allocator, 1));
    state->m_BlendTreeConstantCount = 1;
    state->m_BlendTreeConstantArray.Set(NewBlobArray<OffsetPtr<BlendTreeConstant>>(allocator, 1));
    BlendTreeConstant* tree = NewBlobRecord<BlendTreeConstant>(allocator);
    state->m_BlendTreeConstantArray[0].Set(tree);
    tree->m_NodeCount = 2;
    tree->m_NodeArray.Set(NewBlobArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, 2));
    machine->m_SelectorStateConstantCount = 1;
    machine->m_SelectorStateConstantArray.Set(NewBlobArray<OffsetPtr<SelectorStateConstant>>(allocator, 1));
    save("controller", 1, Write(controller, allocator));

    // Three nodes and one axes entry. The nodes form a chain in which each parent has a lower
    // index than its child, and node 2 refers to axes 0, the only valid index.
    Skeleton* skeleton = MakeSkeleton(3, 1, allocator);
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = 1;
    skeleton->m_Node[2].m_AxesId = 0;
    skeleton->m_AxesArray[0].m_Type = 1;
    skeleton->m_AxesArray[0].m_Limit.m_Min = float3(-1, -1, -1);
    skeleton->m_AxesArray[0].m_Limit.m_Max = float3(1, 1, 1);
    save("skeleton", 2, Write(*skeleton, allocator));
}

} // namespace ConstantFormatTests
