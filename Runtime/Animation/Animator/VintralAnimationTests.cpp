/*
 * Checks the bone mapping, the fence and the life of the animation module. The
 * VintralAnimationTest cases call a VintralAnimation member directly, on objects made by the
 * fixture, without starting the module. The AnimationModule cases use the global functions
 * instead: one starts and stops the module and watches what GetIAnimation returns, the other reads
 * the module's class list.
 */
#include "Runtime/Animation/Animator/VintralAnimation.h"

#include "Runtime/Animation/Animator/AnimationModule.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Constraints/AimConstraint.h"
#include "Runtime/Animation/Constraints/ParentConstraint.h"
#include "Runtime/Animation/Constraints/PositionConstraint.h"
#include "Runtime/Animation/Constraints/RotationConstraint.h"
#include "Runtime/Animation/Constraints/ScaleConstraint.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// Has to match the logged text word for word, including the avatar name "Rig" that MakeAvatar
// sets.
constexpr const char* kMismatch =
    "The input bones do not match the skeleton of the Avatar(Rig).\nPlease check if the Avatar is generated in "
    "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.";

class VintralAnimationTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }

    // Creates an object of a registered class and notes it for TearDown before Reset runs, so
    // tests never destroy what they make.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        object->Reset();
        return static_cast<T&>(*object);
    }

    // "Rig", whose skeleton's nodes have the path hashes 100, 200 and 300.
    Avatar& MakeAvatar()
    {
        Avatar& avatar = Make<Avatar>();
        avatar.SetName("Rig");
        // The constant, the skeleton and its pose all come from the avatar's own allocator, so the
        // test frees none of them itself.
        vintral::memory::ChainedAllocator& allocator = avatar.GetAvatarAllocator();
        auto* constant = vintral::NewBlobRecord<vintral::AvatarConstant>(allocator);
        vintral::Skeleton* skeleton = vintral::MakeSkeleton(3, 0, allocator);
        for (uint32_t i = 0; i < 3; ++i)
        {
            // Gives the parents -1, 0 and 1: a single chain whose first node is the root.
            skeleton->m_Node[i].m_ParentId = static_cast<int32_t>(i) - 1;
            skeleton->m_ID[i] = 100 * (i + 1);
        }
        constant->m_AvatarSkeleton.Set(skeleton);
        constant->m_AvatarSkeletonPose.Set(vintral::NewSkeletonPose(*skeleton, allocator));
        avatar.SetAvatarConstant(constant, 0, {});
        return avatar;
    }

    VintralAnimation animation;
    std::vector<Object*> m_Objects;
};

TEST_F(VintralAnimationTest, BoneHashesMapOntoTheAvatarSkeletonUpToTheFirstMissingOne)
{
    Avatar& avatar = MakeAvatar();
    ASSERT_NE(avatar.GetAvatarConstant(), nullptr);
    Animator& animator = Make<Animator>();
    animator.m_Avatar = avatar.GetInstanceID();
    // Mapping is refused while this flag is set, and the next test relies on a fresh Animator
    // having it set.
    animator.m_HasTransformHierarchy = false;
    struct Case
    {
        const char* name;
        std::vector<uint32_t> hashes;
        bool mapped;
        std::vector<int16_t> indices;
    };
    // The hashes are out of order on purpose: 300, 100, 200 must give 2, 0, 1, the node indices
    // and not the input positions. In the second case 200 gives 1, 7 gives -1 and the loop stops,
    // so 100 is never looked up although the skeleton has it.
    const Case cases[] = {
        {"all found", {300, 100, 200}, true, {2, 0, 1}},
        {"the second missing", {200, 7, 100}, false, {1, -1, 99}},
        {"none asked", {}, true, {}},
    };
    for (const Case& c : cases)
    {
        // 99 is neither a node index of this skeleton nor the -1 of a miss, so an entry that still
        // holds it was not written.
        std::vector<int16_t> out(c.hashes.size(), 99);
        LogCapture log;
        EXPECT_EQ(animation.MapBoneHashesToSkeletonIndices(&animator, c.hashes.data(),
                                                           static_cast<int32_t>(c.hashes.size()), out.data()),
                  c.mapped)
            << c.name;
        EXPECT_EQ(out, c.indices) << c.name;
        // One error for a failed call, however many hashes were left, and none for success,
        // including the empty request.
        EXPECT_EQ(log.CountMessage(kMismatch), c.mapped ? 0u : 1u) << c.name;
        if (!c.mapped)
        {
            EXPECT_EQ(log.GetEntries()[0].instanceID, avatar.GetInstanceID());
        }
    }
}

TEST_F(VintralAnimationTest, BoneHashesAreNotMappedWithoutAnAvatarSkeletonOrWithTransforms)
{
    // Each component fails for one reason only. The first has a usable avatar but keeps its
    // transform hierarchy, the second has the hierarchy switched off but no avatar, and the third
    // is null.
    Avatar& avatar = MakeAvatar();
    Animator& withTransforms = Make<Animator>();
    withTransforms.m_Avatar = avatar.GetInstanceID();
    Animator& withoutAvatar = Make<Animator>();
    withoutAvatar.m_HasTransformHierarchy = false;
    const uint32_t hashes[] = {100};
    for (Vorun::Component* component : {static_cast<Vorun::Component*>(&withTransforms),
                                        static_cast<Vorun::Component*>(&withoutAvatar), (Vorun::Component*)nullptr})
    {
        int16_t out = 99;
        LogCapture log;
        EXPECT_FALSE(animation.MapBoneHashesToSkeletonIndices(component, hashes, 1, &out));
        // Unlike a missing bone, these refusals write nothing and log nothing.
        EXPECT_EQ(out, 99);
        EXPECT_EQ(log.GetCount(), 0u);
    }
}

TEST_F(VintralAnimationTest, TheFenceIsTheAnimatorsOwn)
{
    Animator& animator = Make<Animator>();
    EXPECT_EQ(animation.GetAnimatorJobFence(&animator), &animator.GetJobFence());
    EXPECT_EQ(animation.GetAnimatorJobFence(nullptr), nullptr);
}

TEST(AnimationModule, PublishesItsInterfaceUntilCleanup)
{
    // The interface is global to the process, so this holds only if no earlier test left the
    // module running.
    ASSERT_EQ(GetIAnimation(), nullptr);
    // Emptied first, so that the renamed fields found below can only come from this start-up.
    RenamedFieldTable::Get().Clear();
    InitializeAnimationModule();
    IAnimation* published = GetIAnimation();
    EXPECT_NE(dynamic_cast<VintralAnimation*>(published), nullptr);
    // Stored controllers keep loading under their former field names.
    EXPECT_TRUE(RenamedNameSet::Contains(
        RenamedFieldTable::Find(RenamedFieldTable::Get(), "ControllerConstant", "m_LayerArray"), "m_HumanLayerArray"));
    EXPECT_TRUE(RenamedNameSet::Contains(RenamedFieldTable::Find(RenamedFieldTable::Get(), "StateConstant", "m_PathID"),
                                         "m_ID"));
    // The second start must return at its guard and keep the same instance. It registers no names
    // either, so the table stays empty afterwards.
    RenamedFieldTable::Get().Clear();
    InitializeAnimationModule();
    EXPECT_EQ(GetIAnimation(), published);
    CleanupAnimationModule();
    EXPECT_EQ(GetIAnimation(), nullptr);
    // Cleaning up again must leave the interface unpublished.
    CleanupAnimationModule();
    EXPECT_EQ(GetIAnimation(), nullptr);
}

TEST(AnimationModule, EveryConstraintKindRequiresATransform)
{
    const ModuleClassPairTable& list = GetAnimationModuleClassList();
    // A set drops duplicates, so its size equals the list's count only if no class is listed
    // twice. The last check then fixes the exact five constraint classes, so adding a kind means
    // extending it.
    std::set<const RuntimeType*> listed;
    for (size_t i = 0; i < list.count; ++i)
    {
        EXPECT_EQ(list.pairs[i].requiredType, Transform::GetClassType()) << i;
        listed.insert(list.pairs[i].type);
    }
    EXPECT_EQ(listed.size(), list.count) << "each kind once";
    EXPECT_EQ(listed, (std::set<const RuntimeType*>{PositionConstraint::GetClassType(),
                                                    RotationConstraint::GetClassType(), ScaleConstraint::GetClassType(),
                                                    ParentConstraint::GetClassType(), AimConstraint::GetClassType()}));
}
} // namespace
