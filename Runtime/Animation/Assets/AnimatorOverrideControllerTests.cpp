/*
 * Tests the override controller against small test controllers, motions and users. Controllers get
 * their base and pairs by reading a stored layout, and OnCreatedOrLoaded is called separately
 * where linking, notifying and building bindings matter. The cases cover replacement of clips,
 * answers without a base, invalidation by messages, both ways of reading and rings of controllers.
 */
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"

#include "Runtime/Animation/Assets/AnimationAssetsTestFixture.h"
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vintral;

namespace
{
// Read fills only the stored fields. It does not run OnCreatedOrLoaded, so a test can look at a
// controller before it is linked to its base and before pairs are dropped.
class AnimatorOverrideControllerTest : public AnimationAssetsTest
{
  protected:
    // Reads the base and the pairs through the stored form, as a load does.
    AnimatorOverrideController& MakeOverride(InstanceID base, std::vector<AnimationClipOverride> pairs)
    {
        AnimatorOverrideController& controller = Make<AnimatorOverrideController>();
        Read(controller, base, std::move(pairs));
        return controller;
    }
    void Read(AnimatorOverrideController& controller, InstanceID base, std::vector<AnimationClipOverride> pairs)
    {
        ReadStoredLayout(Stored(base, std::move(pairs)), controller);
    }
    static StoredLayout Stored(InstanceID base, std::vector<AnimationClipOverride> pairs)
    {
        dynamic_array<AnimationClipOverride> stored(kMemTempAlloc);
        stored.assign(pairs.data(), pairs.data() + pairs.size());
        // The lambda is generic over the transfer. The names and the order of its calls form the
        // stored layout: the name, the base reference, then the pairs.
        return MakeStoredLayout("AnimatorOverrideController", 1,
                                [&](auto& transfer)
                                {
                                    EngineString name(kMemString);
                                    name.assign("Override");
                                    transfer.Transfer("m_Name", name, kTransferMetaAlignAfter);
                                    transfer.TransferObjectReference("m_Controller", "PPtr<RuntimeAnimatorController>",
                                                                     base);
                                    transfer.Transfer("m_Clips", stored);
                                    transfer.Align();
                                });
    }
    TestController& MakeBase(std::initializer_list<InstanceID> clips)
    {
        TestController& base = Make<TestController>();
        base.m_ClipIDs.assign(clips.begin(), clips.end());
        return base;
    }
    // Copies into a vector, so that results can be compared with == and no longer depend on the
    // controller's caches.
    static std::vector<InstanceID> Ids(const dynamic_array<InstanceID>& ids) { return {ids.begin(), ids.end()}; }
};

TEST_F(AnimatorOverrideControllerTest, OverridesReplaceEveryOccurrenceAndTheFirstPairWins)
{
    TestMotion& seven = Make<TestMotion>();
    TestMotion& three = Make<TestMotion>();
    TestMotion& nine = Make<TestMotion>();
    TestMotion& other = Make<TestMotion>();
    const InstanceID a = seven.GetInstanceID(), b = three.GetInstanceID(), c = nine.GetInstanceID();
    // No object is made under this id, so it stands for a clip that cannot be loaded.
    const InstanceID missing = InstanceID(987654);
    struct Case
    {
        const char* name;
        std::vector<AnimationClipOverride> pairs;
        std::vector<InstanceID> effective;
        std::vector<InstanceID> collectedForA;
    };
    // The last two columns differ on purpose. For the pair from a to the missing clip, the
    // effective list falls back to {a, b, a}, while the collected list still holds the missing id
    // as stored.
    const Case cases[] = {
        {"one pair", {{a, c}}, {c, b, c}, {c}},
        {"the first pair naming a clip wins", {{a, c}, {a, other.GetInstanceID()}}, {c, b, c}, {c}},
        {"an empty override keeps the original", {{a, kInstanceIDNone}}, {a, b, a}, {kInstanceIDNone}},
        {"an override that does not load keeps the original", {{a, missing}}, {a, b, a}, {missing}},
        {"no pairs", {}, {a, b, a}, {kInstanceIDNone}},
    };
    // The clip a appears twice, so one pair has to replace both places, and the distinct originals
    // must shrink to two.
    TestController& base = MakeBase({a, b, a});
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        AnimatorOverrideController& controller = MakeOverride(base.GetInstanceID(), test.pairs);
        EXPECT_EQ(Ids(controller.GetAnimationClips()), test.effective);
        std::vector<InstanceID> originals = {a, b};
        // GetOriginalClips answers in ascending id order, and the test does not rely on the order
        // in which the motions got their ids.
        std::sort(originals.begin(), originals.end());
        EXPECT_EQ(Ids(controller.GetOriginalClips()), originals);
        dynamic_array<InstanceID> collected(kMemTempAlloc);
        controller.CollectAnimationClips(collected);
        std::vector<InstanceID> expected;
        // No case has a pair for b, so its entry is always none; only the entry for a varies.
        for (InstanceID original : originals)
            expected.push_back(original == a ? test.collectedForA[0] : kInstanceIDNone);
        EXPECT_EQ(Ids(collected), expected);
    }
}

TEST_F(AnimatorOverrideControllerTest, WithoutABaseItAnswersEmptyAndALoadDropsThePairs)
{
    TestMotion& clip = Make<TestMotion>();
    const InstanceID id = clip.GetInstanceID();
    // No base, and a base that does not resolve.
    for (const InstanceID base : {kInstanceIDNone, InstanceID(987654)})
    {
        SCOPED_TRACE(base);
        AnimatorOverrideController& controller = MakeOverride(base, {{id, id}});
        // The pair is still there after the read; dropping it is the work of OnCreatedOrLoaded
        // further down.
        ASSERT_EQ(controller.GetClipOverrides()->size(), 1u);
        EXPECT_TRUE(controller.GetAnimationClips().empty());
        EXPECT_TRUE(controller.GetOriginalClips().empty());
        EXPECT_EQ(controller.GetControllerConstant(), nullptr);
        EXPECT_STREQ(controller.GetStringForHash(3), "");
        EXPECT_FALSE(controller.IsMultiThreadedStateMachine());
        EXPECT_TRUE(controller.GetBehaviours().empty());
        EXPECT_TRUE(controller.GetBehaviourVectorDescription().m_StateMachineBehaviourIndices.empty());
        // With no base to resolve there is nothing to link to, and BuildAnimationSetBindings takes
        // the branch that empties the pairs.
        controller.OnCreatedOrLoaded(0);
        EXPECT_TRUE(controller.GetClipOverrides()->empty());
        // This call tries to build once more, since no bindings exist, and must again come back
        // with null.
        EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr);
    }
}

TEST_F(AnimatorOverrideControllerTest, ChangesClearTheCachesTellTheUsersAndTheBindingsAreRebuiltOnce)
{
    TestMotion& walk = Make<TestMotion>();
    TestMotion& run = Make<TestMotion>();
    TestMotion& sprint = Make<TestMotion>();
    memory::ChainedAllocator blob(kMemAnimation);
    TestController& base = MakeBase({walk.GetInstanceID()});
    // The constant must not be null, or the load would drop the pair and build no bindings. The
    // blank record lives in `blob`, which therefore has to last as long as the base is used.
    base.m_Constant = NewBlobRecord<ControllerConstant>(blob);
    AnimatorOverrideController& controller =
        MakeOverride(base.GetInstanceID(), {{walk.GetInstanceID(), run.GetInstanceID()}});
    TestControllerUser& user = Make<TestControllerUser>();
    controller.AddUser(user.m_Link);
    controller.OnCreatedOrLoaded(0);
    EXPECT_EQ(controller.GetClipOverrides()->size(), 1u);
    AnimationSetBindings* bindings = controller.GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    // The same pointer twice shows that the second call used the stored bindings and did not build
    // new ones.
    EXPECT_EQ(controller.GetAnimationSetBindings(), bindings);
    EXPECT_EQ(controller.GetClipLinks().GetLinkCount(), 1u) << "linked to the override clip";

    struct Case
    {
        const char* name;
        Object* sender;
    };
    // The base's clip list changes under the caches each time; only a message makes it visible.
    const Case cases[] = {{"the base changed", &base}, {"the override clip changed", &run}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Forgets messages from the load and from the previous case, so that only those caused by
        // this change are counted.
        GetAnimationMessages().clear();
        base.m_ClipIDs.push_back(sprint.GetInstanceID());
        // The cached list is one short. In the first case the base grows from one clip to two
        // while the cache still holds one; in the second it is three against two.
        EXPECT_EQ(controller.GetAnimationClips().size(), base.m_ClipIDs.size() - 1);
        if (test.sender == &base)
            base.NotifyDependents(kOnDidModifyAnimatorController);
        else
            run.NotifyDependents(kOnDidModifyMotion);
        std::vector<std::string> toUser;
        for (const AnimationMessageRecord& record : GetAnimationMessages())
            if (record.receiver == &user)
                toUser.push_back(record.message);
        // Whichever object sent the change, the user hears of it as a controller change, and
        // exactly once.
        EXPECT_EQ(toUser, std::vector<std::string>{"OnDidModifyAnimatorController"});
        EXPECT_EQ(controller.GetAnimationClips().size(), base.m_ClipIDs.size());
        // The walk clip is still replaced by run, so clearing the caches has not touched the
        // pairs.
        EXPECT_EQ(controller.GetAnimationClips()[0], run.GetInstanceID());
        bindings = controller.GetAnimationSetBindings();
        // The old bindings were destroyed with the caches, so the earlier pointer must not be used
        // again; this is a fresh build, and the next line shows it is kept.
        ASSERT_NE(bindings, nullptr);
        EXPECT_EQ(controller.GetAnimationSetBindings(), bindings);
    }
}

TEST_F(AnimatorOverrideControllerTest, BothReadsGiveTheStoredBaseAndPairs)
{
    TestController& base = MakeBase({});
    // The ids 5, 6 and 7 belong to no objects made here. That does not matter for the pairs, which
    // are stored as plain ids.
    const StoredLayout stored =
        Stored(base.GetInstanceID(), {{InstanceID(5), InstanceID(6)}, {InstanceID(7), kInstanceIDNone}});
    // The same bytes go through the layout-checked read and through the direct in-memory stream,
    // and both must give equal fields.
    for (const bool checked : {true, false})
    {
        SCOPED_TRACE(checked);
        AnimatorOverrideController& controller = Make<AnimatorOverrideController>();
        if (checked)
            ReadStoredLayout(stored, controller);
        else
            InMemoryTransfer::ReadStreamOf(stored.bytes, ObjectRoot{controller});
        EXPECT_STREQ(controller.GetName(), "Override");
        const dynamic_array<AnimationClipOverride>& pairs = *controller.GetClipOverrides();
        ASSERT_EQ(pairs.size(), 2u);
        EXPECT_EQ(pairs[0].m_OriginalClip, InstanceID(5));
        EXPECT_EQ(pairs[0].m_OverrideClip, InstanceID(6));
        EXPECT_EQ(pairs[1].m_OriginalClip, InstanceID(7));
        EXPECT_EQ(pairs[1].m_OverrideClip, kInstanceIDNone);
        // The base gains a clip in each round, one and then two, so a matching size shows that the
        // base was really reached. The pair for 7 has no override, so the clip stays as it is.
        base.m_ClipIDs.push_back(InstanceID(7));
        EXPECT_EQ(controller.GetAnimationClips().size(), base.m_ClipIDs.size()) << "the base resolves";
        // States and behaviours are the base's.
        EXPECT_EQ(&controller.GetBehaviours(), &base.GetBehaviours());
        EXPECT_EQ(&controller.GetBehaviourVectorDescription(), &base.GetBehaviourVectorDescription());
    }
}

// A base chain that leads back to the controller ends there instead of recursing.
TEST_F(AnimatorOverrideControllerTest, ABaseChainBackToItselfIsTreatedAsNoBase)
{
    AnimatorOverrideController& self = Make<AnimatorOverrideController>();
    // The controller is its own base. The inner call finds the forwarding mark set and returns the
    // still empty list, so the outer call has nothing to copy.
    Read(self, self.GetInstanceID(), {});
    EXPECT_TRUE(self.GetAnimationClips().empty());
    EXPECT_EQ(self.GetControllerConstant(), nullptr);

    TestMotion& clip = Make<TestMotion>();
    AnimatorOverrideController& first = Make<AnimatorOverrideController>();
    // The ring needs two steps: `second` is made with `first` as its base, and only then can
    // `first` be read with `second` as its base.
    AnimatorOverrideController& second = MakeOverride(first.GetInstanceID(), {});
    Read(first, second.GetInstanceID(), {{clip.GetInstanceID(), clip.GetInstanceID()}});
    EXPECT_TRUE(first.GetAnimationClips().empty());
    EXPECT_TRUE(second.GetOriginalClips().empty());
    EXPECT_STREQ(first.GetStringForHash(1), "");
    EXPECT_FALSE(second.IsMultiThreadedStateMachine());
    // Each is the other's user; a change reaches each user once.
    TestControllerUser& user = Make<TestControllerUser>();
    first.AddUser(user.m_Link);
    // The ring has no constant at its end, so this load drops the pair of `first` and never
    // reaches RebuildClipDependencies. The message sent by `clip` below therefore finds no
    // controller to tell.
    first.OnCreatedOrLoaded(0);
    second.OnCreatedOrLoaded(0);
    GetAnimationMessages().clear();
    clip.NotifyDependents(kOnDidModifyMotion);
    // The path is `second` to `first`, then `first` to the user and back to `second`, which
    // returns at once because it is still notifying. The user is told once.
    second.ClearCachesAndNotify();
    EXPECT_EQ(GetAnimationMessages().size(), 1u);
    EXPECT_EQ(first.GetAnimationSetBindings(), nullptr);
}
} // namespace
