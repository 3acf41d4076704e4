/*
 * Exercises the skinned renderer manager against small skeletons built from live objects. Each
 * test makes a mesh, a three-bone chain and renderers under its armature, lets the manager build
 * its bone caches, then compares what the caches yield with the same values read from the
 * transforms or from the main-thread update. The manager is shared by the whole process, so slot
 * counts and the list of skinned renderers span all registered renderers, not just those of one
 * test. A renderer starts out dirty, so the tests either rebuild the caches themselves before
 * using them or run a frame of the renderer update manager.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"

#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BoneTransformCache.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The runtime with the mesh and skinned mesh renderer classes starts in SkinnedMeshRendererTests.cpp.

Matrix4x4f Translation(const Vector3f& at)
{
    Matrix4x4f m;
    m.SetTranslate(at);
    return m;
}

void ExpectMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Elements are compared singly and without stopping, so a failure reports the index of each
    // element that is off.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
}

void ExpectBoundsNear(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(a.m_Center[axis], b.m_Center[axis], 1e-4f) << axis;
        EXPECT_NEAR(a.m_Extent[axis], b.m_Extent[axis], 1e-4f) << axis;
    }
}

// A skeleton of three bones in a chain under "Armature", one unit apart in y, and skinned
// renderers on children of the armature.
class SkinnedMeshRendererManagerTest : public testing::Test
{
  protected:
    // Two vertices per bone, each fully on its bone; bind poses of the chain at rest.
    Mesh& MakeMesh()
    {
        // Vertices come in pairs at the rest height of their bone: vertices 4 and 5 sit at y 2 and
        // 2.2 and belong to bone 2.
        Mesh& mesh = objects.MakeObject<Mesh>();
        const Vector3f positions[] = {{-0.5f, 0, 0},   {0.5f, 0.2f, 0}, {-0.5f, 1, 0},
                                      {0.5f, 1.2f, 0}, {-0.5f, 2, 0},   {0.5f, 2.2f, 0}};
        mesh.SetVertices(positions, 6);
        // Each pose undoes its bone's rest position. Vertex 5 at (0.5, 2.2, 0) becomes (0.5, 0.2,
        // 0) in the space of bone 2, so a skeleton at rest at the origin leaves the mesh where it
        // was.
        const Matrix4x4f poses[3] = {Translation({0, 0, 0}), Translation({0, -1, 0}), Translation({0, -2, 0})};
        mesh.SetBindPoses(poses, 3);
        // Zeroed first, so the influences not set below carry no weight and each vertex's weights
        // sum to 1.
        BoneWeights4 weights[6] = {};
        for (int v = 0; v < 6; ++v)
        {
            weights[v].weight[0] = 1.0f;
            weights[v].boneIndex[0] = v / 2;
        }
        mesh.SetBoneWeights(weights, 6);
        return mesh;
    }

    // The order of `bones` and `boneIDs` must match the mesh's bone indices and bind poses, since
    // all of them are looked up by the same i.
    struct Skeleton
    {
        GameObject* armature;
        Transform* bones[3];
        dynamic_array<InstanceID> boneIDs{kMemTempAlloc};
    };
    Skeleton MakeSkeleton(const Vector3f& at = Vector3f(0, 0, 0))
    {
        Skeleton skeleton;
        skeleton.armature = &objects.MakeGameObject("Armature");
        skeleton.armature->QueryTransform()->SetPosition(at);
        Transform* parent = skeleton.armature->QueryTransform();
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Bone" + std::to_string(i);
            Transform* bone = objects.MakeGameObject(name.c_str()).QueryTransform();
            // The parent comes before the local position, so the offset set next is measured from
            // the previous bone. Bones 0, 1 and 2 end up 0, 1 and 2 above the armature, which is
            // what the bind poses assume.
            bone->SetParent(parent, 0);
            bone->SetLocalPosition(Vector3f(0, i == 0 ? 0.0f : 1.0f, 0));
            skeleton.bones[i] = bone;
            skeleton.boneIDs.push_back(bone->GetInstanceID());
            parent = bone;
        }
        return skeleton;
    }
    SkinnedMeshRenderer& MakeRenderer(Mesh& mesh, Skeleton& skeleton, bool updateWhenOffscreen = false)
    {
        GameObject& body = objects.MakeGameObject("Body");
        // The body hangs under the armature so that it shares a hierarchy with the bones; without
        // that, no cache could be built for its renderer.
        body.QueryTransform()->SetParent(skeleton.armature->QueryTransform(), 0);
        auto& renderer = objects.Add<SkinnedMeshRenderer>(body);
        renderer.SetMesh(mesh.GetInstanceID());
        renderer.SetQuality(1);
        renderer.SetBones(skeleton.boneIDs);
        renderer.SetRootBone(skeleton.bones[0]->GetInstanceID());
        renderer.SetUpdateWhenOffscreen(updateWhenOffscreen);
        // Spans y from -0.5 to 2.5, enough to hold the resting mesh, whose vertices reach from 0
        // to 2.2.
        renderer.SetLocalAABB(AABB(Vector3f(0, 1, 0), Vector3f(1, 1.5f, 0.1f)));
        return renderer;
    }
    // One bit per slot of the renderers.
    std::vector<uint32_t> SlotBits(const std::vector<SkinnedMeshRenderer*>& renderers) const
    {
        // Rounded up to whole words: 40 slots need (40 + 31) / 32 = 2 words, and slot 37 is then
        // bit 5 of word 1. The renderers passed in must be registered, because an index of -1
        // would turn into a huge unsigned slot and write far outside the vector.
        std::vector<uint32_t> bits((static_cast<size_t>(manager.GetSlotCount()) + 31) / 32, 0);
        for (const SkinnedMeshRenderer* renderer : renderers)
        {
            const auto slot = static_cast<uint32_t>(renderer->GetManagerIndex());
            bits[slot / 32] |= 1u << (slot % 32);
        }
        return bits;
    }
    static bool KeyInterested(Transform& key)
    {
        // The access is fetched anew on each call, because reparenting can change the hierarchy
        // and index under which a transform is found.
        const TransformAccess access = key.GetTransformAccess();
        return TransformHierarchyChangeDispatch::GetSystemInterested(
            *access.hierarchy, access.index, GetSkinnedMeshRendererManager().GetCacheKeySystem());
    }

    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    RendererTestObjects objects;
};

TEST_F(SkinnedMeshRendererManagerTest, TheCacheFlattensTheBonesParentsFirstAndAnswersTheBoneMatrices)
{
    Mesh& mesh = MakeMesh();
    Skeleton skeleton = MakeSkeleton(Vector3f(2, 0, 0));
    SkinnedMeshRenderer& renderer = MakeRenderer(mesh, skeleton);
    // Being enabled on a live object is enough to get a slot; the cache itself waits for the
    // rebuild.
    ASSERT_NE(renderer.GetManagerIndex(), -1);
    EXPECT_TRUE(manager.IsDirty(renderer));
    manager.RebuildDirtyCaches();
    const BoneTransformCache* cache = manager.GetCache(renderer);
    ASSERT_NE(cache, nullptr);
    EXPECT_FALSE(manager.IsDirty(renderer));
    // The root bone covers the chain, so it is the key.
    EXPECT_EQ(cache->key, skeleton.bones[0]->GetGameObject().GetInstanceID());
    // Entry 0, the armature and the three bones; each parent before its child.
    EXPECT_EQ(cache->transformCount, 5u);
    EXPECT_EQ(cache->boneCount, 3u);
    for (uint32_t k = 1; k < cache->transformCount; ++k)
        EXPECT_LT(cache->parentEntry[k], static_cast<int32_t>(k));
    EXPECT_TRUE(cache->anyBoneMapped);

    // The cache reads the hierarchy's live values.
    skeleton.bones[1]->SetLocalRotation(Quaternionf(0, 0, 0.7071068f, 0.7071068f));
    // Both edits come after the build and there is no rebuild, so a cache that had copied matrices
    // would fail here. The quaternion turns bone 1 by 90 degrees about z, which swings bone 2 from
    // (2, 2, 0) to (1, 1, 0).
    skeleton.bones[2]->SetLocalScale(Vector3f(2, 1, 1));
    Matrix4x4f fromCache[3];
    ASSERT_TRUE(SkinnedMeshRendererManager::CalculateBoneWorldMatrices(renderer, fromCache, 3));
    for (int i = 0; i < 3; ++i)
        ExpectMatrixNear(fromCache[i], skeleton.bones[i]->GetLocalToWorldMatrix());
    // More bones than the cache holds.
    Matrix4x4f four[4];
    EXPECT_FALSE(SkinnedMeshRendererManager::CalculateBoneWorldMatrices(renderer, four, 4));

    // Skin matrices: root x bone x bind pose, the same from the cache and from the transforms.
    const Matrix4x4f root = skeleton.bones[0]->GetWorldToLocalMatrixNoScale();
    const Matrix4x4f* poses = mesh.GetSharedMeshData().bindPose.data();
    Matrix4x4f skin[3];
    ASSERT_TRUE(SkinnedMeshRendererManager::CalculateSkinMatrices(renderer, root, poses, skin, 3));
    for (int i = 0; i < 3; ++i)
    {
        // Read right to left for a vertex: the bind pose takes it into bone space, the bone matrix
        // into world space and `root` into the root bone's space. Any other order gives a
        // different result once a bone is rotated.
        Matrix4x4f expected = root;
        expected *= skeleton.bones[i]->GetLocalToWorldMatrix();
        expected *= poses[i];
        ExpectMatrixNear(skin[i], expected);
    }
}

TEST_F(SkinnedMeshRendererManagerTest, ARootBoneOrBoneInAnotherHierarchyNeverGetsACache)
{
    Mesh& mesh = MakeMesh();
    Skeleton skeleton = MakeSkeleton();
    Skeleton elsewhere = MakeSkeleton(Vector3f(5, 0, 0));
    SkinnedMeshRenderer& rootElsewhere = MakeRenderer(mesh, skeleton);
    rootElsewhere.SetRootBone(elsewhere.bones[0]->GetInstanceID());
    SkinnedMeshRenderer& boneElsewhere = MakeRenderer(mesh, skeleton);
    // A copy, so that swapping the last bone leaves the skeleton's own list intact.
    dynamic_array<InstanceID> mixed = skeleton.boneIDs;
    mixed[2] = elsewhere.boneIDs[2];
    boneElsewhere.SetBones(mixed);
    // The second pass shows that a failed build is not remembered as done: the slot stays dirty
    // and is tried again with the same outcome.
    for (int frame = 0; frame < 2; ++frame)
    {
        manager.RebuildDirtyCaches();
        EXPECT_TRUE(manager.IsDirty(rootElsewhere));
        EXPECT_TRUE(manager.IsDirty(boneElsewhere));
        EXPECT_EQ(manager.GetCache(rootElsewhere), nullptr);
    }
    // The main-thread path still answers, from the transforms.
    Matrix4x4f bones[3];
    ASSERT_TRUE(SkinnedMeshRendererManager::CalculateBoneWorldMatrices(boneElsewhere, bones, 3));
    ExpectMatrixNear(bones[2], elsewhere.bones[2]->GetLocalToWorldMatrix());
    rootElsewhere.UpdateTransformInfo();
    // The position is that of the root bone in the other skeleton, not that of the body, which is
    // still at the origin.
    EXPECT_EQ(rootElsewhere.GetWorldMatrix().GetPosition(), Vector3f(5, 0, 0));
}

TEST_F(SkinnedMeshRendererManagerTest, RenderersOfOneSkeletonShareTheKeysInterestAndAKeyEventDropsTheirCaches)
{
    Mesh& mesh = MakeMesh();
    Skeleton skeleton = MakeSkeleton();
    SkinnedMeshRenderer& first = MakeRenderer(mesh, skeleton);
    SkinnedMeshRenderer& second = MakeRenderer(mesh, skeleton);
    Transform& key = *skeleton.bones[0];
    // Registering alone takes no interest in the key's transform; that comes with the first stored
    // cache.
    EXPECT_FALSE(KeyInterested(key));
    manager.RebuildDirtyCaches();
    ASSERT_NE(manager.GetCache(first), nullptr);
    ASSERT_NE(manager.GetCache(second), nullptr);
    EXPECT_TRUE(KeyInterested(key));

    // Releasing one cache keeps the interest the other still needs.
    manager.MarkDirty(first);
    EXPECT_TRUE(KeyInterested(key));
    EXPECT_NE(manager.GetCache(second), nullptr);
    // Both caches must exist again before the event below, or the drop of the first one would
    // prove nothing.
    manager.RebuildDirtyCaches();
    ASSERT_NE(manager.GetCache(first), nullptr);

    // A new child under the skeleton changes the key's subtree: both caches go.
    Transform* extra = objects.MakeGameObject("Extra").QueryTransform();
    // The parent is bone 1, below the key bone 0, so the change falls inside the subtree the
    // caches depend on.
    extra->SetParent(skeleton.bones[1], 0);
    EXPECT_TRUE(manager.IsDirty(first));
    EXPECT_TRUE(manager.IsDirty(second));
    EXPECT_EQ(manager.GetCache(first), nullptr);
    EXPECT_EQ(manager.GetCache(second), nullptr);
    EXPECT_FALSE(KeyInterested(key));
    // Rebuilt at the start of the next batch.
    manager.RebuildDirtyCaches();
    EXPECT_NE(manager.GetCache(first), nullptr);
    EXPECT_NE(manager.GetCache(second), nullptr);
    EXPECT_TRUE(KeyInterested(key));

    // Leaving the scene unregisters and drops the interest with the last cache.
    first.SetEnabled(false);
    EXPECT_EQ(first.GetManagerIndex(), -1);
    EXPECT_TRUE(KeyInterested(key));
    second.SetEnabled(false);
    EXPECT_FALSE(KeyInterested(key));
}

// Any one of three conditions keeps a renderer active: a root bone, being visible, or updating
// when offscreen. The steps switch them so that each is seen to suffice alone, and that with none
// of them the bit is clear.
TEST_F(SkinnedMeshRendererManagerTest, TheActiveBitFollowsTheRootBoneVisibilityAndUpdateWhenOffscreen)
{
    Mesh& mesh = MakeMesh();
    Skeleton skeleton = MakeSkeleton();
    SkinnedMeshRenderer& renderer = MakeRenderer(mesh, skeleton);
    EXPECT_TRUE(manager.IsActive(renderer));
    renderer.SetRootBone(kInstanceIDNone);
    EXPECT_FALSE(manager.IsActive(renderer));
    manager.SetVisible(renderer, true);
    EXPECT_TRUE(manager.IsActive(renderer));
    // Visibility is withdrawn first, so that the offscreen setting is the only thing left to make
    // the renderer active.
    manager.SetVisible(renderer, false);
    renderer.SetUpdateWhenOffscreen(true);
    EXPECT_TRUE(manager.IsActive(renderer));
    // Invisible and not updating offscreen: not skinned even though active by its root bone.
    renderer.SetUpdateWhenOffscreen(false);
    renderer.SetRootBone(skeleton.bones[0]->GetInstanceID());
    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    manager.UpdateSkinnedMeshes(&skinned);
    // The list covers every slot of the manager, so this also relies on no renderer from elsewhere
    // still being visible or updating offscreen.
    EXPECT_TRUE(skinned.empty());
}

TEST_F(SkinnedMeshRendererManagerTest, BoundsFromTheCacheEqualTheMainThreadUpdate)
{
    Mesh& mesh = MakeMesh();
    Skeleton skeleton = MakeSkeleton(Vector3f(1, 2, 3));
    SkinnedMeshRenderer& offscreen = MakeRenderer(mesh, skeleton, true);
    SkinnedMeshRenderer& plain = MakeRenderer(mesh, skeleton, false);
    // A scale of 2 above the bones and a 45 degree turn about z in the chain make the two paths
    // differ visibly if either one treats scale or rotation in its own way.
    skeleton.armature->QueryTransform()->SetLocalScale(Vector3f(2, 2, 2));
    skeleton.bones[1]->SetLocalRotation(Quaternionf(0, 0, 0.3826834f, 0.9238795f));
    manager.RebuildDirtyCaches();
    for (SkinnedMeshRenderer* renderer : {&offscreen, &plain})
    {
        const BoneTransformCache* cache = manager.GetCache(*renderer);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->boundsFromBones, renderer == &offscreen ? 1 : 0);
        SkinnedMeshRendererManager::UpdateTransformInfoFromCache(*renderer, *cache, nullptr);
        // Both paths write into the same renderer, so the job's results are copied out before the
        // main-thread update overwrites them.
        const Matrix4x4f jobWorld = renderer->GetWorldMatrix();
        const AABB jobBounds = renderer->GetWorldBoundsUnchecked();
        const AABB jobLocal = renderer->GetLocalBoundsUnchecked();
        const int32_t jobType = renderer->GetTransformType();
        renderer->UpdateTransformInfo();
        ExpectMatrixNear(jobWorld, renderer->GetWorldMatrix());
        ExpectBoundsNear(jobBounds, renderer->GetWorldBoundsUnchecked());
        ExpectBoundsNear(jobLocal, renderer->GetLocalBoundsUnchecked());
        EXPECT_EQ(jobType, renderer->GetTransformType());
    }
    // Skinned: the world matrix drops the armature's scale.
    EXPECT_NEAR(offscreen.GetWorldMatrix().GetAxisX().x, 1.0f, 1e-5f);
    // Bounds from bones hold the six vertices moved by their bones (each bone's box is moved whole,
    // so the bent bone's box grows by its rotation).
    MinMaxAABB expected;
    std::vector<Vector3f> positions(6);
    mesh.ExtractPositions(positions.data());
    for (int v = 0; v < 6; ++v)
    {
        // The exact position of each vertex in the world: bind pose first, then its bone's current
        // matrix.
        Matrix4x4f skin = skeleton.bones[v / 2]->GetLocalToWorldMatrix();
        skin *= mesh.GetSharedMeshData().bindPose[static_cast<size_t>(v / 2)];
        expected.Encapsulate(skin.MultiplyPoint3(positions[static_cast<size_t>(v)]));
    }
    const AABB& bounds = offscreen.GetWorldBoundsUnchecked();
    for (int axis = 0; axis < 3; ++axis)
    {
        // The first two checks demand that the box contains the true one. The third keeps it from
        // passing by being huge: half-sizes may exceed the exact ones by less than 0.5, so less
        // than 1 unit in total width per axis.
        EXPECT_LE(bounds.m_Center[axis] - bounds.m_Extent[axis], expected.m_Min[axis] + 1e-5f) << axis;
        EXPECT_GE(bounds.m_Center[axis] + bounds.m_Extent[axis], expected.m_Max[axis] - 1e-5f) << axis;
        EXPECT_LT(bounds.m_Extent[axis], expected.GetExtent()[axis] + 0.5f) << axis;
    }
}

TEST_F(SkinnedMeshRendererManagerTest, BoundsJobsKeepEachHierarchyInOneJobAndAreAtMostSixteen)
{
    Mesh& mesh = MakeMesh();
    Skeleton shared = MakeSkeleton();
    std::vector<SkinnedMeshRenderer*> renderers;
    for (int i = 0; i < 40; ++i)
        renderers.push_back(&MakeRenderer(mesh, shared, true));
    manager.RebuildDirtyCaches();
    std::vector<uint32_t> bits = SlotBits(renderers);
    // The frame numbers 7, 8 and 9 in this test differ because the previous matrix and the stamp
    // are handled once per frame.
    manager.UpdateActiveRenderers(bits.data(), static_cast<uint32_t>(bits.size()), nullptr, 7);
    EXPECT_EQ(manager.GetLastBoundsJobCount(), 1u);
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        EXPECT_EQ(renderer->GetUpdateStamp(), 7);
        // The first update: the previous world matrix is the current one.
        EXPECT_EQ(renderer->GetPreviousWorldMatrix(), renderer->GetWorldMatrix());
    }

    // 40 skeletons of one renderer each: groups of ceil(40 / 16) = 3, so 14 jobs; 48 make 16.
    std::vector<SkinnedMeshRenderer*> apart;
    for (int i = 0; i < 40; ++i)
    {
        // `own` holds just pointers and IDs, so the skeleton's objects outlive this scope and are
        // still there for the position check at the end.
        Skeleton own = MakeSkeleton(Vector3f(float(i), 0, 0));
        apart.push_back(&MakeRenderer(mesh, own, true));
    }
    // Needed before counting jobs: dirty slots are updated on the main thread and would not show
    // up in the job count. With 40 hierarchies, 13 jobs take three each and the last takes one.
    manager.RebuildDirtyCaches();
    bits = SlotBits(apart);
    manager.UpdateActiveRenderers(bits.data(), static_cast<uint32_t>(bits.size()), nullptr, 8);
    EXPECT_EQ(manager.GetLastBoundsJobCount(), 14u);
    for (int i = 40; i < 48; ++i)
    {
        Skeleton own = MakeSkeleton(Vector3f(float(i), 0, 0));
        apart.push_back(&MakeRenderer(mesh, own, true));
    }
    manager.RebuildDirtyCaches();
    // The mask is rebuilt because the eight new renderers can raise the slot count into another
    // word.
    bits = SlotBits(apart);
    manager.UpdateActiveRenderers(bits.data(), static_cast<uint32_t>(bits.size()), nullptr, 9);
    EXPECT_EQ(manager.GetLastBoundsJobCount(), SkinnedMeshRendererManager::kMaxBoundsJobs);
    // Every skeleton stands at its own x, so a result written to the wrong renderer by one of the
    // jobs would be noticed.
    for (int i = 0; i < 48; ++i)
        EXPECT_NEAR(apart[static_cast<size_t>(i)]->GetWorldMatrix().GetPosition().x, float(i), 1e-5f);
}

TEST_F(SkinnedMeshRendererManagerTest, TheRendererUpdateManagerUpdatesMovedAndActiveRenderers)
{
    Mesh& mesh = MakeMesh();
    Skeleton skeleton = MakeSkeleton();
    SkinnedMeshRenderer& renderer = MakeRenderer(mesh, skeleton, true);
    RendererUpdateManager& updates = GetRendererUpdateManager();
    RendererScene& scene = GetRendererScene();
    updates.RunSceneUpdateCallbacks(scene);
    updates.UpdateAll(scene);
    // No test code asked for a rebuild here; the frame's own update built the cache, and the next
    // check shows that no slot is left waiting.
    EXPECT_NE(manager.GetCache(renderer), nullptr);
    EXPECT_EQ(manager.GetUpdateThisFrameCount(), 0);
    EXPECT_EQ(scene.GetBounds()[renderer.GetSceneHandle()].m_Center, renderer.GetWorldBoundsUnchecked().m_Center);
    // A bone moves: the renderer's own transform did not change, yet it is active, so its
    // bounds follow the bone in the hierarchy-grouped pass.
    const float before = renderer.GetWorldBoundsUnchecked().m_Center.x;
    // The box of bone 2 moves from x -0.5..0.5 to 3.5..4.5 while the other two stay. The whole
    // then spans -0.5..4.5 and its centre goes from 0 to 2, well past the margin of 1 tested
    // below.
    skeleton.bones[2]->SetLocalPosition(Vector3f(4, 1, 0));
    // Starts a new frame, so the stamp checked at the end can only match if this second pass
    // really updated the renderer.
    updates.AdvanceFrame();
    updates.RunSceneUpdateCallbacks(scene);
    updates.UpdateAll(scene);
    EXPECT_GT(renderer.GetWorldBoundsUnchecked().m_Center.x, before + 1.0f);
    EXPECT_EQ(scene.GetBounds()[renderer.GetSceneHandle()].m_Center, renderer.GetWorldBoundsUnchecked().m_Center);
    EXPECT_EQ(renderer.GetUpdateStamp(), updates.GetCurrentFrame());
}
} // namespace
