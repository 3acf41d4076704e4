/*
 * Controllers are laid out as stored bytes, read into an AnimatorController and followed through
 * loading, motion messages and cleanup. StoredController holds the values to store, and its Layout
 * writes them in stored order. A read doesn't build the bindings, so a test that needs them or the
 * links to the clips calls OnCreatedOrLoaded itself. Messages sent to users are checked through
 * the fixture's list. FuzzSeeds checks nothing and writes seed files when they are asked for.
 */
#include "Runtime/Animation/Assets/AnimatorController.h"

#include "Runtime/Animation/Assets/AnimationAssetsTestFixture.h"
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Assets/AnimationSetBindingOrder.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/TestSupport/FuzzSeeds.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vintral;

namespace
{
using AnimatorControllerTest = AnimationAssetsTest;

// A test changes these fields before it calls Layout. The allocator also serves tests that hang
// further records on the constant, since those must live until the layout is written.
struct StoredController
{
    memory::ChainedAllocator allocator{kMemAnimation};
    ControllerConstant* constant = NewBlobRecord<ControllerConstant>(allocator);
    dynamic_array<InstanceID> clips{kMemTempAlloc};
    StateMachineBehaviourVectorDescription description;
    dynamic_array<InstanceID> behaviours{kMemTempAlloc};
    bool withConstant = true;
    bool withFlag = true;
    // The opposite of the controller's default, so a flag that was read can be told from one that
    // was left alone.
    bool multiThreaded = false;

    // The fields must come in the order and under the names that the controller's own transfer
    // uses. The 256 is the size the controller is expected to report after the read, and the
    // single name 0x51 is the one the lookups ask for.
    StoredLayout Layout()
    {
        return MakeStoredLayout("AnimatorController", 5,
                                [&](auto& transfer)
                                {
                                    TransferStoredBlobAsset(transfer, "Locomotion", "m_ControllerSize", 256,
                                                            "m_Controller", withConstant ? constant : nullptr,
                                                            allocator, {{0x51u, EngineString("Base Layer")}});
                                    PPtrArrayTransfer(transfer, "m_AnimationClips", clips, 0, "PPtr<AnimationClip>");
                                    transfer.Transfer("m_StateMachineBehaviourVectorDescription", description);
                                    PPtrArrayTransfer(transfer, "m_StateMachineBehaviours", behaviours, 0,
                                                      "PPtr<MonoBehaviour>");
                                    // Without the flag the reader finds no such field and must
                                    // keep its default of true.
                                    if (withFlag)
                                        transfer.Transfer("m_MultiThreadedStateMachine", multiThreaded, 1);
                                    transfer.Align();
                                });
    }
};

// A clip whose one animated curve drives a float property.
struct FloatClip
{
    // Made before the constant, which lives in its memory.
    memory::ChainedAllocator allocator{kMemAnimation};
    ClipMuscleConstant* constant = NewBlobRecord<ClipMuscleConstant>(allocator);
    GenericBinding binding;
    // Clips with different attributes get different float slots; the class is the same for both.
    FloatClip(uint32_t attribute)
    {
        Clip* clip = NewBlobRecord<Clip>(allocator);
        clip->m_StreamedClip.curveCount = 1;
        constant->m_Clip.Set(clip);
        binding.attribute = attribute;
        binding.typeID = 114;
    }
    // Points at this object's own binding and constant, so the clip must stay in place while a set
    // built from it is in use. The count of object references is left at its default of 0.
    AnimationSetClipSource Source() const { return {constant, &binding, 1, nullptr}; }
};
} // namespace

TEST_F(AnimatorControllerTest, AControllerNeverLoadedHasNoConstantAndBuildsNoBindings)
{
    AnimatorController& controller = Make<AnimatorController>();
    // There is no constant yet, so this returns before it links or builds anything.
    controller.OnCreatedOrLoaded(0);
    EXPECT_EQ(controller.GetControllerConstant(), nullptr);
    EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(controller.IsMultiThreadedStateMachine());
    EXPECT_STREQ(controller.GetStringForHash(7), "");
}

TEST_F(AnimatorControllerTest, ALoadReadsEveryFieldAndBuildsTheBindingsOnce)
{
    TestMotion& walk = Make<TestMotion>();
    TestMotion& run = Make<TestMotion>();
    // Attributes 31 and 32 give two float slots, walk's first and run's second.
    FloatClip walkClip(31), runClip(32);
    // What the set build will read of this motion once it has resolved the motion's id.
    walk.m_SetClipSource = walkClip.Source();
    run.m_SetClipSource = runClip.Source();
    StoredController stored;
    // Walk is listed twice and the last id is 0, to show that neither a repeated clip nor an empty
    // place is dropped: an entry's index must stay the clip's index in the list.
    for (const InstanceID id : {walk.GetInstanceID(), run.GetInstanceID(), walk.GetInstanceID(), InstanceID(0)})
        stored.clips.push_back(id);
    // State 0x99 owns the two indices from position 1 on, thus the second and third of the three
    // pushed below.
    stored.description.m_StateMachineBehaviourRanges.push_back({{0x99u, 0}, {1, 2}});
    for (const uint32_t index : {0u, 1u, 1u})
        stored.description.m_StateMachineBehaviourIndices.push_back(index);
    stored.behaviours.push_back(InstanceID(4242));

    AnimatorController& controller = Make<AnimatorController>();
    ReadStoredLayout(stored.Layout(), controller);
    EXPECT_STREQ(controller.GetName(), "Locomotion");
    EXPECT_EQ(controller.GetControllerSize(), 256u);
    ASSERT_NE(controller.GetControllerConstant(), nullptr);
    EXPECT_STREQ(controller.GetStringForHash(0x51), "Base Layer");
    // 0x52 lies above the last stored id, so the search runs off the end of the table and gives
    // the empty string.
    EXPECT_STREQ(controller.GetStringForHash(0x52), "");
    EXPECT_FALSE(controller.IsMultiThreadedStateMachine());
    ASSERT_EQ(controller.GetAnimationClips().size(), 4u);
    // The behaviours answer through the controller base, as the playables ask; only an override
    // controller has override pairs.
    const RuntimeAnimatorController& base = controller;
    const auto& ranges = base.GetBehaviourVectorDescription().m_StateMachineBehaviourRanges;
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first.m_StateID, 0x99u);
    EXPECT_EQ(ranges[0].second.m_StartIndex, 1u);
    EXPECT_EQ(ranges[0].second.m_Count, 2u);
    EXPECT_EQ(base.GetBehaviourVectorDescription().m_StateMachineBehaviourIndices.size(), 3u);
    ASSERT_EQ(base.GetBehaviours().size(), 1u);
    EXPECT_EQ(base.GetBehaviours()[0], 4242);
    EXPECT_EQ(base.GetClipOverrides(), nullptr);
    EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr) << "built after loading, not by the read";

    controller.OnCreatedOrLoaded(0);
    AnimationSetBindings* bindings = controller.GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    // A second call must leave at the first check: building again would replace a set that others
    // may already hold by pointer.
    controller.OnCreatedOrLoaded(0);
    EXPECT_EQ(controller.GetAnimationSetBindings(), bindings) << "built once";
    // The clip listed twice has two entries; the id 0 entry has none bound.
    const ClipBindingTable& set = *bindings->m_ClipSet;
    // Four entries for three distinct ids, 0 included.
    ASSERT_EQ(set.m_Count, 4u);
    EXPECT_EQ(set.m_Entries[0].m_Clip, walkClip.constant);
    EXPECT_EQ(set.m_Entries[2].m_Clip, walkClip.constant);
    EXPECT_EQ(set.m_Entries[3].m_Clip, nullptr);
    // Walk's two listings share one float slot, as slots go by property and not by clip.
    ASSERT_EQ(bindings->m_FloatBindingCount, 2u);
    // The run clip's only curve is number 0 and lands in slot 1; slot 0 belongs to walk's
    // property, which this clip doesn't drive, hence the -1 below.
    EXPECT_EQ(set.m_Entries[1].m_Arrays[kFloatCurves][1], 0) << "the run clip feeds the second float slot";
    EXPECT_EQ(set.m_Entries[1].m_Arrays[kFloatCurves][0], -1);
    // Walk stands at places 0 and 2 of the list, and the links are not merged.
    EXPECT_EQ(walk.GetDependents().GetLinkCount(), 2u) << "linked once per listing";

    dynamic_array<InstanceID> collected(kMemTempAlloc);
    controller.CollectAnimationClips(collected);
    // Writing to the collected list must not reach the controller's own, which shows that it is a
    // copy.
    collected[0] = 0;
    EXPECT_EQ(controller.GetAnimationClips()[0], walk.GetInstanceID());
    EXPECT_EQ(collected.size(), 4u);

    // The user joins only now, so the one message counted below comes from the cleanup.
    TestControllerUser& user = Make<TestControllerUser>();
    controller.AddUser(user.m_Link);
    controller.CleanupOnMainThread();
    EXPECT_EQ(controller.GetControllerConstant(), nullptr);
    EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr);
    // The stored flag was false, so true shows that the cleanup puts the default back.
    EXPECT_TRUE(controller.IsMultiThreadedStateMachine());
    EXPECT_TRUE(controller.GetAnimationClips().empty());
    EXPECT_TRUE(controller.GetBehaviourVectorDescription().m_StateMachineBehaviourRanges.empty());
    EXPECT_STREQ(controller.GetStringForHash(0x51), "");
    EXPECT_EQ(controller.GetControllerSize(), 256u) << "the size is kept";
    ASSERT_EQ(GetAnimationMessages().size(), 1u);
    EXPECT_EQ(GetAnimationMessages()[0].message, "OnDidModifyAnimatorController");
    // The cleanup also has to take both links off the motion, or it would go on telling a
    // controller that is already empty.
    EXPECT_EQ(walk.GetDependents().GetLinkCount(), 0u);
}

TEST_F(AnimatorControllerTest, AbsentFieldsKeepTheirDefaultsAndTheRootIsStillMade)
{
    StoredController stored;
    // ConstantForTransfer makes an empty record even when the stored data has none, so the
    // constant is not null but has no layers, state machines or values.
    stored.withConstant = false;
    stored.withFlag = false;
    AnimatorController& controller = Make<AnimatorController>();
    ReadStoredLayout(stored.Layout(), controller);
    const ControllerConstant* constant = controller.GetControllerConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_LayerCount, 0u);
    EXPECT_EQ(constant->m_StateMachineCount, 0u);
    EXPECT_TRUE(constant->m_Values.IsNull());
    EXPECT_TRUE(constant->m_DefaultValues.IsNull());
    // The unsaved flag would have been false; true is the default that survived the read.
    EXPECT_TRUE(controller.IsMultiThreadedStateMachine());
}

TEST_F(AnimatorControllerTest, AConstantFailingItsChecksIsNotUsedWithAnError)
{
    StoredController stored;
    LayerConstant* layer = NewBlobRecord<LayerConstant>(stored.allocator);
    // The constant has no state machines, so index 3 points past the end of an empty array and the
    // validation must fail.
    layer->m_StateMachineIndex = 3;
    OffsetPtr<LayerConstant>* layers = NewBlobArray<OffsetPtr<LayerConstant>>(stored.allocator, 1);
    layers[0].Set(layer);
    stored.constant->m_LayerCount = 1;
    stored.constant->m_LayerArray.Set(layers);
    AnimatorController& controller = Make<AnimatorController>();
    // Opened before the read, because the error is logged while reading.
    LogCapture log;
    InMemoryTransfer::ReadStreamOf(stored.Layout().bytes, ObjectRoot{controller});
    EXPECT_EQ(controller.GetControllerConstant(), nullptr);
    // The rejected constant is null by now, so no bindings are built from it. The count of one
    // below also shows that this call logs nothing further.
    controller.OnCreatedOrLoaded(0);
    EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(log.CountMessage("AnimatorController 'Locomotion' is corrupt and is not used: a layer's state machine "
                               "index is out of range."),
              1u);
}

TEST_F(AnimatorControllerTest, MotionChangesReachTheControllersUsers)
{
    TestMotion& motion = Make<TestMotion>();
    StoredController stored;
    stored.clips.push_back(motion.GetInstanceID());
    AnimatorController& controller = Make<AnimatorController>();
    ReadStoredLayout(stored.Layout(), controller);
    // This call links the controller to the motion; without it the motion's message would not
    // arrive.
    controller.OnCreatedOrLoaded(0);
    TestControllerUser& user = Make<TestControllerUser>();
    controller.AddUser(user.m_Link);
    // The message goes from the motion to its dependent controller, whose callback sends the
    // controller's own message to the user. A deletion is reported as a modification of the
    // controller, so users need to handle just one message.
    motion.NotifyDependents(kOnDidDeleteMotion);
    ASSERT_EQ(GetAnimationMessages().size(), 1u);
    EXPECT_EQ(GetAnimationMessages()[0].receiver, &user);
    EXPECT_EQ(GetAnimationMessages()[0].message, "OnDidModifyAnimatorController");
}

// The seed corpus of the controller fuzz target (VORUN_FUZZ_SEED_DIRECTORY): stored controllers
// through both reads, and clip sets for the set-binding build.
TEST_F(AnimatorControllerTest, FuzzSeeds)
{
    // An ordinary test run stops here and writes nothing.
    if (!FuzzSeedsRequested())
        GTEST_SKIP() << "no seed directory";
    StoredController stored;
    stored.clips.push_back(InstanceID(3));
    stored.description.m_StateMachineBehaviourRanges.push_back({{0x99u, 0}, {0, 1}});
    stored.description.m_StateMachineBehaviourIndices.push_back(0);
    const InMemoryTransfer::Bytes bytes = stored.Layout().bytes;
    // The same bytes are written under two numbers, so that both ways of reading start from a
    // valid controller.
    WriteFuzzSeed("controller-binary", 0, bytes);
    WriteFuzzSeed("controller-checked", 1, bytes);
    // Override controllers over the loaded one: a count of pick pairs, the picks, then the stored
    // controller; the second chain turns back on itself.
    InMemoryTransfer::Bytes chain = {4, 1, 0, 1, 0, 2, 0, 2, 0xf1};
    chain.insert(chain.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed("override-chain", 8, chain);
    InMemoryTransfer::Bytes cycle = {3, 1, 3, 4, 0xf0, 0, 0xf2};
    cycle.insert(cycle.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed("override-cycle", 9, cycle);
    // Two clips: per binding path, attribute, class (0 transform, 1 and 2 generic, 3 animator),
    // custom kind, object-reference flag; then runtime data, animated and constant counts, values.
    WriteFuzzSeed("set-shared-constant", 4, {2, 2, 1, 2, 0, 0, 0, 0, 1, 0, 0, 0, 1, 4, 3, 0, 1, 0, 0, 2, 1,
                                             0, 0, 1, 2, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 4, 3, 0, 1, 0, 0});
    // The leading byte is the number of clips; when a binding is added, the binding count in front
    // of it has to grow too, or the bytes after it are read as something else.
    WriteFuzzSeed("set-generic-curves", 4,
                  {1, 4, 1, 7, 1, 0, 0, 2, 5, 2, 0, 1, 3, 9, 3, 8, 0, 0, 3, 3, 1, 4, 1, 1, 2, 1, 9, 0, 1, 1, 2});
}

TEST_F(AnimatorControllerTest, StoredClipsResolveToTheirRuntimeData)
{
    AnimationClip& clip = Make<AnimationClip>();
    // Real AnimationClips are used here instead of TestMotion, so the path from a stored id to a
    // clip's own runtime data is covered too.
    GiveClipConstant(clip, 0.0f, 1.0f, true);
    // Left without a constant on purpose: it resolves to a clip, yet has no runtime data to bind.
    AnimationClip& empty = Make<AnimationClip>();
    StoredController stored;
    stored.clips.push_back(clip.GetInstanceID());
    stored.clips.push_back(empty.GetInstanceID());
    AnimatorController& controller = Make<AnimatorController>();
    ReadStoredLayout(stored.Layout(), controller);
    controller.OnCreatedOrLoaded(0);
    const ClipBindingTable& set = *controller.GetAnimationSetBindings()->m_ClipSet;
    ASSERT_EQ(set.m_Count, 2u);
    // The entry points at the clip's own asset and not at a copy, so the clip has to outlive the
    // set.
    EXPECT_EQ(set.m_Entries[0].m_Clip, clip.GetRuntimeAsset());
    EXPECT_EQ(set.m_Entries[1].m_Clip, nullptr) << "a clip without runtime data";
    // The clip's root curves (slots 7 and 8) mark the set and bound its curve count.
    EXPECT_EQ(set.m_HasRootMotion, 1u);
    // The count is the highest curve in use plus one, so 2 means that the root slots reach up to
    // curve 1.
    EXPECT_EQ(set.m_Entries[0].m_Count, 2u);
}
