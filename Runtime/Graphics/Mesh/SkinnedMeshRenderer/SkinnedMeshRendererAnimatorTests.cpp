// Skinned renderers without bones that follow an animator: the binding to its skeleton, the
// records handed to the animation module's skinning job and the matrices that come back.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimatorSkinningJob.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BoneTransformCache.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererSkinning.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <vector>

// Stands in for the animation module's animator: only its type name matters here.
class TestAnimator : public Behaviour
{
    DECLARE_OBJECT_CLASS(TestAnimator)
  public:
    TestAnimator(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

IMPLEMENT_OBJECT_CLASS_FULL(TestAnimator, Behaviour, "Animator", "", "Core", 931001, kClassFlagsNone, TypeCallbacks{})

void RegisterTestAnimatorClass(TypeRegistry& registry) { REGISTER_CLASS(TestAnimator); }

namespace
{
// Maps bone-name hashes through a table; a missing hash fails the whole request.
class SkeletonAnimation : public IAnimation
{
  public:
    void RegisterBindingInterface(const RuntimeType*, int32_t, IAnimationBinding*) override {}
    void UnregisterBinding(const RuntimeType*, int32_t) override {}
    bool MapBoneHashesToSkeletonIndices(Vorun::Component* animator, const uint32_t* hashes, int32_t count,
                                        int16_t* out) override
    {
        requests.push_back(std::vector<uint32_t>(hashes, hashes + count));
        lastAnimator = animator;
        for (int32_t i = 0; i < count; ++i)
        {
            auto found = skeleton.find(hashes[i]);
            if (found == skeleton.end())
                return false;
            out[i] = found->second;
        }
        return true;
    }
    JobFence* GetAnimatorJobFence(Vorun::Component*) override { return &animatorFence; }

    std::map<uint32_t, int16_t> skeleton;
    std::vector<std::vector<uint32_t>> requests;
    Vorun::Component* lastAnimator = nullptr;
    JobFence animatorFence;
};

// The skinning job the animation module would register: bone i's matrix is a translation by
// (skeleton index, root index, 1 for world matrices else 2).
struct JobRuns
{
    std::atomic<int32_t> runs{0};
    std::atomic<int32_t> meshReferences{0};
};
JobRuns g_JobRuns;

void TranslatingSkinningJob(void* data)
{
    auto* record = static_cast<AnimatorSkinningJobData*>(data);
    for (int32_t i = 0; i < record->boneCount; ++i)
    {
        record->output[i] = Matrix4x4f::identity;
        record->output[i].SetPosition(Vector3f(static_cast<float>(record->skeletonIndices[i]),
                                               static_cast<float>(record->rootSkeletonIndex),
                                               record->worldMatrices != 0 ? 1.0f : 2.0f));
    }
    g_JobRuns.runs.fetch_add(1);
    if (record->sharedMeshData != nullptr)
        g_JobRuns.meshReferences.fetch_add(1);
    if (record->releaseAfterRun != 0)
        FreeAnimatorSkinningJobData(record);
}

constexpr uint32_t kBoneHashes[2] = {0x1111, 0x2222};

class SkinnedMeshRendererAnimatorTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        SetIAnimation(&animation);
        AnimatorSkinningJob = &TranslatingSkinningJob;
        g_JobRuns.runs = 0;
        g_JobRuns.meshReferences = 0;
        animation.skeleton = {{kBoneHashes[0], 4}, {kBoneHashes[1], 7}};
    }
    void TearDown() override
    {
        AnimatorSkinningJob = nullptr;
        SetIAnimation(nullptr);
    }

    // Two bones whose vertices follow bone 0 (vertices 0, 1) and bone 1 (vertices 2, 3).
    Mesh& MakeMesh(uint32_t rootHash = 0)
    {
        Mesh& mesh = objects.MakeObject<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 3, 1}};
        mesh.SetVertices(positions, 4);
        const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh.SetBindPoses(poses, 2);
        const BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                         {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                         {{1, 0, 0, 0}, {1, 0, 0, 0}},
                                         {{1, 0, 0, 0}, {1, 0, 0, 0}}};
        mesh.SetBoneWeights(weights, 4);
        mesh.SetBoneNameHashes(kBoneHashes, 2, rootHash);
        return mesh;
    }
    // "Rig" with the animator, and the renderer on its child "Body".
    SkinnedMeshRenderer& MakeRiggedRenderer(Mesh& mesh)
    {
        GameObject& rig = objects.MakeGameObject("Rig");
        animator = &objects.Add<TestAnimator>(rig);
        GameObject& body = objects.MakeGameObject("Body");
        body.QueryTransform()->SetParent(rig.QueryTransform());
        auto& renderer = objects.Add<SkinnedMeshRenderer>(body);
        renderer.SetMesh(mesh.GetInstanceID());
        renderer.SetQuality(1);
        return renderer;
    }
    static uint32_t PathHash(const char* path) { return CRC32End(CRC32Update(CRC32Begin(), path, std::strlen(path))); }

    SkeletonAnimation animation;
    TestAnimator* animator = nullptr;
    RendererTestObjects objects;
};

TEST_F(SkinnedMeshRendererAnimatorTest, BindingMapsTheRootByItsPathAndTheBonesAndIsClearedByTheAnimator)
{
    Mesh& mesh = MakeMesh();
    SkinnedMeshRenderer& renderer = MakeRiggedRenderer(mesh);
    // The mesh names no root bone: the root is the path from the animator to the renderer.
    animation.skeleton[PathHash("Body")] = 2;
    ASSERT_TRUE(renderer.BindToAnimator());
    EXPECT_EQ(renderer.GetBoundAnimator(), animator);
    EXPECT_EQ(renderer.GetRootSkeletonIndex(), 2u);
    ASSERT_EQ(renderer.GetSkeletonIndices().size(), 2u);
    EXPECT_EQ(renderer.GetSkeletonIndices()[0], 4);
    EXPECT_EQ(renderer.GetSkeletonIndices()[1], 7);
    ASSERT_EQ(animation.requests.size(), 2u);
    EXPECT_EQ(animation.requests[0], std::vector<uint32_t>{PathHash("Body")});
    EXPECT_EQ(animation.requests[1], std::vector<uint32_t>(kBoneHashes, kBoneHashes + 2));

    // The animator's rebind event drops the binding, as does deactivating the renderer.
    Object::InvokeEvent(animator, 3);
    EXPECT_EQ(renderer.GetBoundAnimator(), nullptr);
    EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
    ASSERT_TRUE(renderer.EnsureAnimatorBinding());
    renderer.Deactivate(0);
    EXPECT_EQ(renderer.GetBoundAnimator(), nullptr);

    // Destroying the animator leaves no pointer to it behind.
    ASSERT_TRUE(renderer.EnsureAnimatorBinding());
    DestroyObjectHighLevel(animator);
    EXPECT_EQ(renderer.GetBoundAnimator(), nullptr);
    EXPECT_FALSE(renderer.EnsureAnimatorBinding());
}

TEST_F(SkinnedMeshRendererAnimatorTest, BindingFailsWithoutModuleAnimatorOrMatchingSkeleton)
{
    // The mesh's own root hash is used as given; the animator on the renderer's object is root 0.
    Mesh& named = MakeMesh(0x9999);
    SkinnedMeshRenderer& renderer = MakeRiggedRenderer(named);
    animation.skeleton[0x9999] = 5;
    ASSERT_TRUE(renderer.BindToAnimator());
    EXPECT_EQ(renderer.GetRootSkeletonIndex(), 5u);

    GameObject& own = objects.MakeGameObject("Own");
    objects.Add<TestAnimator>(own);
    auto& onAnimator = objects.Add<SkinnedMeshRenderer>(own);
    onAnimator.SetMesh(named.GetInstanceID());
    animation.requests.clear();
    ASSERT_TRUE(onAnimator.BindToAnimator());
    EXPECT_EQ(onAnimator.GetRootSkeletonIndex(), 0u);
    EXPECT_EQ(animation.requests.size(), 1u);

    // A bone the skeleton lacks clears the indices but keeps the animator.
    animation.skeleton.erase(kBoneHashes[1]);
    EXPECT_FALSE(renderer.BindToAnimator());
    EXPECT_EQ(renderer.GetBoundAnimator(), animator);
    EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
    animation.skeleton[kBoneHashes[1]] = 7;

    // No animator in the parents, or no animation module.
    GameObject& loose = objects.MakeGameObject("Loose");
    auto& alone = objects.Add<SkinnedMeshRenderer>(loose);
    alone.SetMesh(named.GetInstanceID());
    EXPECT_FALSE(alone.BindToAnimator());
    SetIAnimation(nullptr);
    EXPECT_FALSE(renderer.BindToAnimator());
    EXPECT_EQ(renderer.GetBoundAnimator(), nullptr);
}

TEST_F(SkinnedMeshRendererAnimatorTest, SkinningRunsTheAnimationJobAfterTheAnimatorAndTheDeformationWaitsForIt)
{
    Mesh& mesh = MakeMesh();
    SkinnedMeshRenderer& renderer = MakeRiggedRenderer(mesh);
    animation.skeleton[PathHash("Body")] = 1;

    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kNeverKick);
    SkinMeshInfo* info = renderer.PrepareSkin(false, &dispatcher);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 2);
    EXPECT_FALSE(info->fence.IsEmpty());
    // Later readers of the animator wait for the skinning job.
    EXPECT_EQ(animation.animatorFence, renderer.GetSkinningJobFence());
    EXPECT_EQ(g_JobRuns.runs.load(), 0);
    dispatcher.KickJobs();
    CompleteFence(info->fence);
    EXPECT_EQ(g_JobRuns.runs.load(), 1);
    EXPECT_EQ(g_JobRuns.meshReferences.load(), 1);
    // Skin matrices (option 0) with the mapped skeleton and root indices.
    EXPECT_EQ(info->boneMatrices[0].GetPosition(), Vector3f(4, 1, 2));
    EXPECT_EQ(info->boneMatrices[1].GetPosition(), Vector3f(7, 1, 2));
    ReleaseSkinMeshInfo(info);
    CompleteFence(animation.animatorFence);

    // Bone world matrices for bounds and queries run the job at once (option 1).
    Matrix4x4f world[2];
    ASSERT_TRUE(SkinnedMeshRendererManager::CalculateBoneWorldMatrices(renderer, world, 2));
    EXPECT_EQ(world[1].GetPosition(), Vector3f(7, 1, 1));
    EXPECT_EQ(g_JobRuns.meshReferences.load(), 1);

    // Without the module's job there is nothing to skin with.
    AnimatorSkinningJob = nullptr;
    EXPECT_EQ(renderer.PrepareSkin(false, nullptr), nullptr);
    EXPECT_FALSE(SkinnedMeshRendererManager::CalculateBoneWorldMatrices(renderer, world, 2));
}

TEST_F(SkinnedMeshRendererAnimatorTest, TheAnimatorCacheMovesTheBoneBoxesByTheSkeletonsWorldMatrices)
{
    Mesh& mesh = MakeMesh();
    SkinnedMeshRenderer& renderer = MakeRiggedRenderer(mesh);
    animation.skeleton[PathHash("Body")] = 1;
    renderer.SetUpdateWhenOffscreen(true);
    renderer.SetLocalAABB(AABB(Vector3f(0, 1, 0), Vector3f(1, 1.5f, 0.1f)));
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    manager.RebuildDirtyCaches();
    const BoneTransformCache* cache = manager.GetCache(renderer);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->fromAnimator, 1);
    EXPECT_EQ(cache->boundsFromBones, 1);
    EXPECT_EQ(cache->transformCount, 3u);
    EXPECT_EQ(cache->key, animator->GetGameObject().GetInstanceID());
    EXPECT_EQ(cache->animatorJob->releaseAfterRun, 0);

    SkinnedMeshRendererManager::UpdateTransformInfoFromCache(renderer, *cache, nullptr);
    const AABB jobBounds = renderer.GetWorldBoundsUnchecked();
    renderer.UpdateTransformInfo();
    const AABB mainBounds = renderer.GetWorldBoundsUnchecked();
    // Bone 0's box (x 0..1) moves by 4 along x, bone 1's (x 0) by 7.
    for (const AABB& bounds : {jobBounds, mainBounds})
    {
        EXPECT_NEAR(bounds.m_Center.x - bounds.m_Extent.x, 4.0f, 1e-5f);
        EXPECT_NEAR(bounds.m_Center.x + bounds.m_Extent.x, 7.0f, 1e-5f);
        EXPECT_NEAR(bounds.m_Center.z + bounds.m_Extent.z, 2.0f, 1e-5f);
    }

    // The animator's rebind event drops the binding and with it the cache.
    Object::InvokeEvent(animator, 3);
    EXPECT_EQ(manager.GetCache(renderer), nullptr);
    EXPECT_TRUE(manager.IsDirty(renderer));
}

TEST_F(SkinnedMeshRendererAnimatorTest, RecordsReportMisalignedOutput)
{
    Mesh& mesh = MakeMesh();
    SkinnedMeshRenderer& renderer = MakeRiggedRenderer(mesh);
    animation.skeleton[PathHash("Body")] = 1;
    alignas(16) unsigned char storage[2 * sizeof(Matrix4x4f) + 16];
    LogCapture log;
    AnimatorSkinningJobData* record =
        CreateAnimatorSkinningJobData(renderer, reinterpret_cast<Matrix4x4f*>(storage + 4), 2, true, false);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(log.Contains("Skin matrices must be 16-byte aligned"));
    EXPECT_EQ(record->releaseAfterRun, 1);
    EXPECT_NE(record->sharedMeshData, nullptr);
    EXPECT_EQ(record->animatorTransform, animator->GetGameObject().QueryTransform()->GetTransformAccess());
    FreeAnimatorSkinningJobData(record);
}
} // namespace
