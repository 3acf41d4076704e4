/*
 * Checks the poses an Animator without a transform hierarchy gives to skinning, both straight from
 * GetSkinningPose and through the job that turns a pose into bone matrices. The fixture builds a
 * two-node avatar and a hero at a known position and turn, and fills job records that refer to
 * them. MakeHero has to run before FillRecord, which reads the transform it stores. Without an
 * avatar the job logs a message and writes identities.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animator/AnimatorSkinningJobRun.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningJobData.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

namespace
{
// 90 degrees about z.
const Quaternionf kQuarterTurn(0.0f, 0.0f, 0.70710678f, 0.70710678f);

class AnimatorSkinningPoseTest : public testing::Test
{
  protected:
    // Runs before the fixture's members are destroyed, so queued director commands are processed
    // while the test's objects still exist.
    void TearDown() override { GetDirectorManager().ProcessCommands(); }

    // A chain of two nodes; the second stands 1 above the first in the default pose.
    Avatar& MakeChainAvatar()
    {
        Avatar& avatar = objects.MakeObject<Avatar>();
        vintral::memory::ChainedAllocator& allocator = avatar.GetAvatarAllocator();
        auto* constant = vintral::NewBlobRecord<vintral::AvatarConstant>(allocator);
        vintral::Skeleton* skeleton = vintral::MakeSkeleton(2, 0, allocator);
        // A parent of -1 marks the root; node 1 hangs from node 0.
        skeleton->m_Node[0].m_ParentId = -1;
        skeleton->m_Node[1].m_ParentId = 0;
        vintral::SkeletonPose* pose = vintral::NewSkeletonPose(*skeleton, allocator);
        pose->m_X[1].t = vintral::float3(0.0f, 1.0f, 0.0f);
        constant->m_AvatarSkeleton.Set(skeleton);
        constant->m_DefaultPose.Set(pose);
        avatar.SetAvatarConstant(constant, 0, {});
        return avatar;
    }

    // "Hero" at (1, 2, 3) turned a quarter about z, with an optimised hierarchy.
    Animator& MakeHero(const Avatar* avatar)
    {
        GameObject& hero = objects.MakeGameObject("Hero", false);
        heroTransform = hero.QueryTransform();
        heroTransform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        heroTransform->SetLocalRotation(kQuarterTurn);
        Animator& animator = objects.Add<Animator>(hero);
        // Set before Activate and Initialize so that both see the flag and the avatar. A null
        // avatar becomes the none id, which gives an Animator without a skeleton.
        animator.m_HasTransformHierarchy = false;
        animator.m_Avatar = avatar != nullptr ? avatar->GetInstanceID() : kInstanceIDNone;
        hero.Activate();
        animator.Initialize();
        return animator;
    }

    // A record of the two skeleton nodes as raw world matrices.
    void FillRecord(AnimatorSkinningJobData& record, Animator& animator, Matrix4x4f* output)
    {
        // Clears what an earlier use left; the mesh and the release mark are for the caller to set
        // afterwards.
        record = AnimatorSkinningJobData{};
        record.animator = &animator;
        record.skeletonIndices = m_Indices;
        record.rootSkeletonIndex = 0;
        record.boneCount = 2;
        record.worldMatrices = 1;
        record.animatorTransform = heroTransform->GetTransformAccess();
        record.output = output;
    }

    RendererTestObjects objects;
    Transform* heroTransform = nullptr;
    // Bone i maps to skeleton node i, so output[1] belongs to the upper node. Records point at
    // this array, so the fixture must outlive their jobs.
    const int16_t m_Indices[2] = {0, 1};
};

TEST_F(AnimatorSkinningPoseTest, WithoutAWrittenPoseTheDefaultPoseHangsFromTheAnimatorTransform)
{
    Animator& animator = MakeHero(&MakeChainAvatar());
    ASSERT_EQ(animator.GetAvatarData().ready, 1);
    const TransformAccess access = heroTransform->GetTransformAccess();
    vintral::float4 rotation, position;
    // Index 1 asks for the child node: its offset (0, 1, 0) turned a quarter about z is (-1, 0,
    // 0), and added to (1, 2, 3) that gives (0, 2, 3).
    const vintral::SkeletonPose* pose =
        animator.GetSkinningPose(1, *access.hierarchy, access.index, rotation, position);
    ASSERT_NE(pose, nullptr);
    EXPECT_NE(pose, animator.GetAvatarData().workspace->m_Pose) << "a temporary pose";
    ASSERT_EQ(pose->m_Count, 2u);
    // The node 1 above the root lies 1 along -x in the world.
    EXPECT_NEAR(position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(position.z, 3.0f, 1e-5f);
    EXPECT_NEAR(rotation.z, kQuarterTurn.z, 1e-5f);
    EXPECT_NEAR(rotation.w, kQuarterTurn.w, 1e-5f);
    EXPECT_NEAR(pose->m_X[0].t.x, 1.0f, 1e-5f);
    // A temporary pose has to be handed back by whoever asked for it.
    animator.FreeSkinningPose(pose);
}

TEST_F(AnimatorSkinningPoseTest, TheJobWritesThePoseMatricesAndFreesARecordMarkedForRelease)
{
    Animator& animator = MakeHero(&MakeChainAvatar());
    alignas(16) Matrix4x4f output[2];
    // This record lives on the stack, so it must not be marked for release, or the job would free
    // memory that no allocator gave out.
    AnimatorSkinningJobData record;
    FillRecord(record, animator, output);
    RunAnimatorSkinningJob(&record);
    const Vector3f bone = output[1].GetPosition();
    EXPECT_NEAR(bone.x, 0.0f, 1e-5f);
    EXPECT_NEAR(bone.y, 2.0f, 1e-5f);
    EXPECT_NEAR(bone.z, 3.0f, 1e-5f);
    EXPECT_NEAR(output[0].GetPosition().x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(output[1].Get(3, 3), 1.0f);

    // A record marked for release gives up its mesh reference and is freed; one kept by its
    // owner keeps the reference.
    SharedMeshData* mesh = VORUN_NEW(SharedMeshData, kMemTempAlloc)(kMemTempAlloc);
    mesh->bindPose.resize_initialized(2, Matrix4x4f::identity);
    for (const uint8_t release : {uint8_t(0), uint8_t(1)})
    {
        // Allocated separately because the job itself frees a marked record; the kept one is freed
        // below with the same label.
        void* memory = VORUN_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(AnimatorSkinningJobData), 16);
        auto* job = new (memory) AnimatorSkinningJobData;
        FillRecord(*job, animator, output);
        mesh->AddRef();
        job->sharedMeshData = mesh;
        job->releaseAfterRun = release;
        RunAnimatorSkinningJob(job);
        // The count is 1 at the start of a round and AddRef makes it 2; a released record brings
        // it back to 1. With release set, `job` is already freed here, so just the mesh may be
        // read.
        EXPECT_EQ(mesh->refCount.load(), release != 0 ? 1 : 2) << int(release);
        if (release == 0)
        {
            ReleaseSharedMeshData(mesh);
            VORUN_FREE(kMemTempJobAlloc, job);
        }
    }
    ReleaseSharedMeshData(mesh);
}

TEST_F(AnimatorSkinningPoseTest, WithoutASkeletonTheJobReportsNoPoseAndWritesIdentities)
{
    Animator& animator = MakeHero(nullptr);
    alignas(16) Matrix4x4f output[2];
    // A translation of 5 beforehand shows that the job overwrites the buffer with an identity
    // instead of leaving it alone.
    output[1].SetTranslate(Vector3f(5.0f, 5.0f, 5.0f));
    AnimatorSkinningJobData record;
    FillRecord(record, animator, output);
    LogCapture log;
    RunAnimatorSkinningJob(&record);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "no animated pose. thread failure.");
    EXPECT_FLOAT_EQ(output[1].GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(output[1].Get(0, 0), 1.0f);
}
} // namespace
