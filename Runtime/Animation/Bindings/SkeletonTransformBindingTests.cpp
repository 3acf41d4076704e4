/*
 * Exercises both ways of binding a skeleton to transforms on small hierarchies with hand-made
 * avatars. Avatars, poses and bindings come from one blob allocator per test, and each binding
 * goes back to the allocator that built it. The cases cover which transforms are bound, which node
 * each one follows, where a pose write starts and what happens when a bound transform is
 * destroyed.
 */
#include "Runtime/Animation/Bindings/SkeletonTransformBinding.h"

#include "Runtime/Animation/Bindings/NamedTransformTest.h"
#include "Runtime/Animation/Bindings/TransformPathRecords.h"
#include "Runtime/Animation/SkinnedMeshRootBone.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using SkeletonTransformBindingTest = NamedTransformTest;

// Both cases run on the same avatar and transforms, so each one sets the human bones anew and
// returns the positions to zero at the end.
TEST_F(SkeletonTransformBindingTest, AHumanoidBindsItsBonesWithTheirAncestorsAndWritesFromTheFirstNodeOn)
{
    // Character (node 0) / Hips (1) / Spine (2), and Leg (3) beside Hips.
    Transform& root = Named("Character", nullptr);
    Transform& hips = Named("Hips", &root);
    Transform& spine = Named("Spine", &hips);
    Transform& leg = Named("Leg", &root);
    // Listed in node order, so an index serves for the node, its transform and its expected flag
    // alike.
    Transform* const transforms[] = {&root, &hips, &spine, &leg};
    vintral::memory::ChainedAllocator blob(kMemAnimation);
    auto* avatar = vintral::NewBlobRecord<vintral::AvatarConstant>(blob);
    vintral::Skeleton* skeleton = vintral::MakeSkeleton(4, 0, blob);
    const int32_t parents[] = {-1, 0, 1, 0};
    // Each id extends its parent's hash, as the path collection does, so Spine's id stands for
    // "Hips/Spine" and the root's is 0.
    const uint32_t ids[] = {0, ChildPathHash(0, "Hips"), ChildPathHash(ChildPathHash(0, "Hips"), "Spine"),
                            ChildPathHash(0, "Leg")};
    for (uint32_t i = 0; i < 4; ++i)
    {
        skeleton->m_Node[i].m_ParentId = parents[i];
        skeleton->m_ID[i] = ids[i];
    }
    avatar->m_AvatarSkeleton.Set(skeleton);
    // The human's bones are Hips and Spine.
    auto* bones = vintral::NewBlobArray<int32_t>(blob, 2);
    bones[0] = 1;
    bones[1] = 2;
    vintral::SkeletonPose* pose = vintral::NewSkeletonPose(*skeleton, blob);
    // Each node's x is its own index, so a value written to the wrong transform shows up: Spine
    // must end at 2.
    for (uint32_t i = 0; i < 4; ++i)
        pose->m_X[i].t = vintral::float3(float(i), 0.0f, 0.0f);

    struct Case
    {
        uint32_t humanBones;
        bool bound[4];
    };
    // A generic avatar binds nothing; a humanoid its bones and their ancestors, not Leg.
    for (const Case& c : {Case{0, {false, false, false, false}}, Case{2, {true, true, true, false}}})
    {
        SCOPED_TRACE(c.humanBones);
        // The count and the array change together; the generic case has 0 bones and a null array.
        avatar->m_HumanSkeletonIndexCount = c.humanBones;
        avatar->m_HumanSkeletonIndexArray.Set(c.humanBones != 0 ? bones : nullptr);
        SkeletonTransformBinding* binding = BuildSkeletonTransformBinding(root, *avatar, blob);
        ASSERT_NE(binding, nullptr);
        ASSERT_EQ(binding->nodeCount, 4u);
        EXPECT_EQ(binding->rootObjectId, int32_t(root.GetGameObject().GetInstanceID()));
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(binding->nodeTransforms[i], c.bound[i] ? transforms[i] : nullptr) << i;
        // Starting at node 1 leaves out the root although the humanoid case binds it, so the
        // root's x stays 0 while Hips moves to 1.
        WriteSkeletonPose(*binding, *pose, 1, 0);
        // The first node, the root, keeps its place.
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(transforms[i]->GetLocalPosition().x, c.bound[i] && i >= 1 ? float(i) : 0.0f) << i;
        // The callbacks are removed before the next case binds the same transforms to a new
        // record.
        DestroySkeletonTransformBinding(binding, blob);
        for (Transform* transform : transforms)
            transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    }
}

// A chain Character, Hips, Spine whose nodes the avatar names by those names.
vintral::AvatarConstant* NamedChainAvatar(vintral::memory::ChainedAllocator& blob)
{
    // The names are hashed as if each transform lay directly below the root, which suits a
    // flattened hierarchy. The node ids are not filled in here; a test that looks up root bones
    // must set them.
    auto* avatar = vintral::NewBlobRecord<vintral::AvatarConstant>(blob);
    vintral::Skeleton* skeleton = vintral::MakeSkeleton(3, 0, blob);
    auto* names = vintral::NewBlobArray<uint32_t>(blob, 3);
    const char* nameTexts[] = {"Character", "Hips", "Spine"};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Gives the parents -1, 0 and 1, a chain in which each node hangs from the one before.
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        // "Character" is hashed as a child too, so the real root, whose hash is 0, does not match
        // it.
        names[i] = ChildPathHash(0, nameTexts[i]);
    }
    avatar->m_AvatarSkeleton.Set(skeleton);
    avatar->m_SkeletonNameIDCount = 3;
    avatar->m_SkeletonNameIDArray.Set(names);
    return avatar;
}

TEST_F(SkeletonTransformBindingTest, AnOptimisedHierarchyExposesTheTransformsTheSkeletonNamesAndForgetsDestroyedOnes)
{
    // Character with Spine and Hips flattened below it (Spine first), Prop unnamed, and a Hips
    // below Prop whose path is no name.
    Transform& root = Named("Character", nullptr);
    Transform& spine = Named("Spine", &root);
    Transform& hips = Named("Hips", &root);
    Transform& prop = Named("Prop", &root);
    // Its hash covers "Prop/Hips", so it differs from the name "Hips" and the transform must not
    // be exposed.
    Named("Hips", &prop);
    vintral::memory::ChainedAllocator blob(kMemAnimation);
    vintral::AvatarConstant* avatar = NamedChainAvatar(blob);

    SkeletonTransformBinding* binding = BuildExposedTransformBinding(root, *avatar, blob);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->nodeCount, 0u);
    EXPECT_EQ(binding->skeletonPose, nullptr);
    ASSERT_EQ(binding->exposedCount, 2u) << "not the root the others are relative to";
    // Spine was added first and so comes first, although its name is at position 2; the order
    // follows the scene, not the skeleton.
    EXPECT_EQ(binding->exposed[0].transform, &spine);
    EXPECT_EQ(binding->exposed[0].nameIndex, 2);
    EXPECT_EQ(binding->exposed[0].skeletonIndex, 2);
    EXPECT_EQ(binding->exposed[1].transform, &hips);
    EXPECT_EQ(binding->exposed[1].skeletonIndex, 1);
    // Destruction must clear this slot alone, without moving Hips up into its place.
    DestroySingleObject(&spine);
    EXPECT_EQ(binding->exposed[0].transform, nullptr);
    EXPECT_EQ(binding->exposed[1].transform, &hips);
    // The binding is taken down with one slot already null, so only Hips still has a callback to
    // remove.
    DestroySkeletonTransformBinding(binding, blob);
    // A destroyed binding no longer follows its transforms.
    DestroySingleObject(&hips);
}
TEST_F(SkeletonTransformBindingTest, ASkinnedMeshFollowsTheNodeOfTheRootBoneItsMeshNames)
{
    // Character with Body (a skinned mesh naming Hips), Spine (a mesh naming a bone the skeleton
    // lacks) and Prop (neither named nor skinned) flattened below it.
    Transform& root = Named("Character", nullptr);
    Transform& body = Named("Body", &root);
    Transform& spine = Named("Spine", &root);
    Named("Prop", &root);
    vintral::memory::ChainedAllocator blob(kMemAnimation);
    vintral::AvatarConstant* avatar = NamedChainAvatar(blob);
    vintral::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    // Root bones are looked up among the node ids, which hold full skeleton paths such as
    // "Hips/Spine", while the name ids hold the flattened ones.
    skeleton.m_ID[1] = ChildPathHash(0, "Hips");
    skeleton.m_ID[2] = ChildPathHash(skeleton.m_ID[1], "Spine");

    const SkinnedMeshRootBoneHashFunction previous = SkinnedMeshRootBoneHash;
    SkinnedMeshRootBoneHash = [](const GameObject& gameObject) -> uint32_t
    {
        if (std::strcmp(gameObject.GetName(), "Body") == 0)
            return ChildPathHash(0, "Hips");
        // Spine's bone hash matches no node id, so Spine falls back to the node of its own name;
        // Prop gets 0, for no root bone.
        return std::strcmp(gameObject.GetName(), "Spine") == 0 ? 0x5eedu : 0u;
    };
    SkeletonTransformBinding* binding = BuildExposedTransformBinding(root, *avatar, blob);
    SkinnedMeshRootBoneHash = previous;
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(binding->exposedCount, 2u);
    // Body is found through its mesh alone: its path is no name, hence -1, and the hash of "Hips"
    // leads to node 1.
    EXPECT_EQ(binding->exposed[0].transform, &body);
    EXPECT_EQ(binding->exposed[0].nameIndex, -1);
    EXPECT_EQ(binding->exposed[0].skeletonIndex, 1);
    EXPECT_EQ(binding->exposed[1].transform, &spine);
    EXPECT_EQ(binding->exposed[1].nameIndex, 2);
    EXPECT_EQ(binding->exposed[1].skeletonIndex, 2);
    DestroySkeletonTransformBinding(binding, blob);
}
} // namespace
