#pragma once
// The process-wide record of the skinned mesh renderers in the renderer scene: one slot each,
// with bit columns (dirty, visible, update-when-offscreen, active, update-this-frame), a cache of
// the hierarchy leading to its bones (BoneTransformCache) and a chained hash of the slots by the
// cache's key game object. It answers the renderers' bone-matrix questions, keeps their world
// matrix and bounds current as renderer type 2 of the renderer update manager (in jobs grouped
// by hierarchy) and collects the renderers to skin each frame. Created at the SkinnedMeshRenderer
// class start-up and destroyed at its shutdown. Main thread, except the bounds jobs.
#include "Runtime/Allocator/ColumnSlotAllocator.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <atomic>
#include <cstdint>

class GameObject;
class RendererScene;
class SkinnedMeshRenderer;
class Transform;
struct BoneTransformCache;
struct TransformAccess;

class SkinnedMeshRendererManager
{
  public:
    static constexpr int32_t kBucketCount = 1024;
    // Bounds jobs of one batch.
    static constexpr uint32_t kMaxBoundsJobs = 16;

    static void Create();
    static void Destroy();

    SkinnedMeshRendererManager();
    ~SkinnedMeshRendererManager();
    SkinnedMeshRendererManager(const SkinnedMeshRendererManager&) = delete;
    SkinnedMeshRendererManager& operator=(const SkinnedMeshRendererManager&) = delete;

    // Registration by the renderer (it enters and leaves the renderer scene, its mesh, bones or
    // settings change, cameras see it or stop seeing it).
    void AddRenderer(SkinnedMeshRenderer& renderer);
    void RemoveRenderer(SkinnedMeshRenderer& renderer);
    void MarkDirty(SkinnedMeshRenderer& renderer);
    void SetVisible(SkinnedMeshRenderer& renderer, bool isVisible);
    void RefreshRenderer(SkinnedMeshRenderer& renderer);
    void UpdateActiveBit(SkinnedMeshRenderer& renderer);
    void UpdateCachedRootAABB(SkinnedMeshRenderer& renderer, const AABB& bounds);

    // out[i] := the world matrix of bone i: from the cache when the renderer has a valid one,
    // else from the bone transforms (the identity for a bone that does not resolve). False when
    // the cache has fewer than n bones, n is 0, the renderer has fewer than n bones or none
    // resolves.
    static bool CalculateBoneWorldMatrices(const SkinnedMeshRenderer& renderer, Matrix4x4f* out, int32_t n);
    // out[i] := root x the world matrix of bone i x bindPoses[i]; false when the bone matrices fail.
    static bool CalculateSkinMatrices(const SkinnedMeshRenderer& renderer, const Matrix4x4f& root,
                                      const Matrix4x4f* bindPoses, Matrix4x4f* out, int32_t n);

    // Skins every visible or update-when-offscreen renderer, in slot order; `handled`, when
    // given, receives them.
    void UpdateSkinnedMeshes(dynamic_array<SkinnedMeshRenderer*>* handled = nullptr);

    // Cache building: every dirty slot, or one; false leaves the slot dirty (a root bone or a bone
    // in another hierarchy, bounds bones that do not match the mesh, m_DirtyAABB set).
    void RebuildDirtyCaches();
    bool RebuildCache(int32_t slot);

    // The bounds update of the active renderers whose transforms did not change, in at most
    // kMaxBoundsJobs jobs of whole hierarchies; dirty slots on the main thread.
    void UpdateActiveRenderers(const uint32_t* bits, uint32_t wordCount, AABB* sceneBounds, int32_t frame);
    // The job form of SkinnedMeshRenderer::UpdateTransformInfo, from the slot's cache.
    static void UpdateTransformInfoFromCache(SkinnedMeshRenderer& renderer, const BoneTransformCache& cache,
                                             AABB* sceneBounds);
    // Once per frame: the previous world matrix (the saved one, or the current one on the first
    // update), the motion-vector buffer swap and the frame stamp.
    static void StorePreviousFrameMatrix(SkinnedMeshRenderer& renderer, int32_t frame, const Matrix4x4f& saved);
    // The main-thread update of renderers without a valid cache.
    static void UpdateDeferredTransformInfo(SkinnedMeshRenderer* const* renderers, uint32_t count, AABB* sceneBounds,
                                            int32_t frame);

    // State, for the player's statistics and tests.
    bool IsDirty(const SkinnedMeshRenderer& renderer) const;
    bool IsActive(const SkinnedMeshRenderer& renderer) const;
    const BoneTransformCache* GetCache(const SkinnedMeshRenderer& renderer) const;
    int32_t GetActiveCount() const { return active.GetSetCount(); }
    int32_t GetRendererCount() const;
    // The bounds jobs the last UpdateActiveRenderers scheduled.
    uint32_t GetLastBoundsJobCount() const { return m_LastBoundsJobCount; }
    int32_t GetCacheKeySystem() const { return cacheKeySystem; }
    int32_t GetRendererTransformSystem() const { return rendererTransformSystem; }

    static uint32_t HashKey(InstanceID key);

    // The renderer update manager's callbacks for renderer type 2 (class start-up).
    static void RegisterBoundsUpdate();
    // The frame's prepare step: every active slot waits for this frame's bounds update.
    void CollectActiveForThisFrame();
    // The batch's finish: the slots still waiting, less those the transform jobs updated.
    void UpdateRemainingActive(const std::atomic<uint32_t>* updatedWords, uint32_t wordCount, AABB* sceneBounds,
                               int32_t frame);
    int32_t GetSlotCount() const { return m_Slots.GetSlotCount(); }
    int32_t GetDirtyCount() const { return dirty.GetSetCount(); }
    int32_t GetUpdateThisFrameCount() const { return updateThisFrame.GetSetCount(); }

  private:
    bool IsValidCache(int32_t slot) const { return slot >= 0 && !dirty.Get(slot) && Cache(slot) != nullptr; }
    BoneTransformCache*& Cache(int32_t slot) { return caches.At<BoneTransformCache*>(slot); }
    BoneTransformCache* Cache(int32_t slot) const
    {
        return const_cast<ColumnSlotDataColumn&>(caches).At<BoneTransformCache*>(slot);
    }
    SkinnedMeshRenderer*& RendererAt(int32_t slot) { return renderers.At<SkinnedMeshRenderer*>(slot); }
    int32_t& HashNext(int32_t slot) { return hashNext.At<int32_t>(slot); }

    // The header fields of a new cache: the renderer's and root bone's transforms, the flag bytes
    // (`fromAnimator` and `anyBoneMapped` 0), counts 0, the root bounds and the key game object.
    static void InitCacheHeader(BoneTransformCache& cache, const SkinnedMeshRenderer& renderer,
                                const TransformAccess& own, const TransformAccess& rootBone, const Transform* key);
    bool BuildCacheFromBones(int32_t slot);
    // A cache whose bone matrices come from the bound animator's skeleton through the animation
    // module's job; fails without binding or with the animator outside the renderer's hierarchy.
    bool BuildCacheFromAnimator(int32_t slot);
    void StoreCache(int32_t slot, BoneTransformCache* cache);
    void ReleaseCache(int32_t slot);
    void UnlinkFromBucket(int32_t slot, InstanceID key);
    bool KeyHasOtherSlot(InstanceID key, int32_t except);
    void OnKeyTransformChanged(GameObject& gameObject);
    static void SetKeyInterest(InstanceID key, bool interested);
    void SetRendererTransformInterest(SkinnedMeshRenderer& renderer, bool interested);
    static void OnRendererTransformsRebuilt(const TransformAccess* accesses, uint32_t count);
    static void OnKeyTransformsChanged(const TransformAccess* accesses, uint32_t count);

    ColumnSlotAllocator m_Slots;
    ColumnSlotBitColumn dirty;
    ColumnSlotBitColumn visible;
    ColumnSlotBitColumn updateWhenOffscreen;
    ColumnSlotBitColumn active;
    ColumnSlotBitColumn updateThisFrame;
    ColumnSlotDataColumn renderers;
    ColumnSlotDataColumn caches;
    ColumnSlotDataColumn hashNext;
    int32_t buckets[kBucketCount];
    int32_t cacheKeySystem = -1;
    int32_t rendererTransformSystem = -1;
    uint32_t m_LastBoundsJobCount = 0;
};

// Null before the class starts up and after it shuts down.
SkinnedMeshRendererManager* GetSkinnedMeshRendererManagerPtr();
SkinnedMeshRendererManager& GetSkinnedMeshRendererManager();
