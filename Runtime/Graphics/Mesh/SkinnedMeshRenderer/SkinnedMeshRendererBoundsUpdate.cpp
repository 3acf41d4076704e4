// The skinned mesh renderers' part of the renderer update manager (renderer type 2): world
// matrices and bounds of renderers whose transforms changed, inside the transform dispatch's
// jobs, and of the other active renderers in jobs grouped by hierarchy.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimatorSkinningJob.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningJobData.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BoneTransformCache.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>
#include <atomic>
#include <new>

// One batch of the renderer update manager: renderers left for the main thread and, while
// slots wait for this frame's update, the slots the transform jobs already updated.
struct SkinnedMeshRendererBoundsBatch : RendererUpdateJobData
{
    // Jobs raise this before they compare it with the capacity, so it can end above
    // deferredCapacity and has to be clamped before use.
    std::atomic<uint32_t> deferredCount;
    uint32_t deferredCapacity;
    // This array and updatedWords lie in the same allocation, right behind the batch, so freeing
    // the batch frees them too.
    SkinnedMeshRenderer** deferred;
    // One bit per manager slot, 32 to a word: slot 37 is bit 5 of word 1.
    std::atomic<uint32_t>* updatedWords;
    uint32_t wordCount;
    // Set for a batch made for one renderer, where FinishBatch must leave the other active
    // renderers alone.
    bool single;
};

namespace
{
using Batch = SkinnedMeshRendererBoundsBatch;

// Tries the map first, then queries the transform's game object. Returns null for an empty
// hierarchy entry and for a transform without a game object.
SkinnedMeshRenderer* FindRenderer(const TransformAccess& access, const RenderersByTransform* renderers)
{
    const Transform* transform = access.hierarchy->transforms[access.index];
    if (transform == nullptr)
        return nullptr;
    const GameObject* gameObject = transform->GetGameObjectPtr();
    if (renderers != nullptr)
    {
        auto found = renderers->find(transform);
        // A map entry counts only if its renderer sits on the transform's own game object; a
        // mismatch goes on to the component query.
        if (found != renderers->end() && found->value->GetGameObjectPtr() == gameObject)
            return static_cast<SkinnedMeshRenderer*>(found->value);
    }
    return gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

// Puts the batch, the deferred pointers and the words into one block. With 8-byte pointers, a
// capacity of 3 and 2 words, 24 + 8 bytes follow the batch.
Batch* CreateBatch(RendererScene& scene, MemLabelId label, uint32_t deferredCapacity, uint32_t wordCount, bool single)
{
    const size_t size =
        sizeof(Batch) + sizeof(SkinnedMeshRenderer*) * deferredCapacity + sizeof(std::atomic<uint32_t>) * wordCount;
    auto* batch = new (VORUN_MALLOC(label, size)) Batch();
    batch->sceneBounds = scene.GetBounds();
    batch->frame = -1;
    batch->systemMask = 0;
    batch->deferredCount.store(0, std::memory_order_relaxed);
    batch->deferredCapacity = deferredCapacity;
    batch->deferred = reinterpret_cast<SkinnedMeshRenderer**>(batch + 1);
    batch->updatedWords = reinterpret_cast<std::atomic<uint32_t>*>(batch->deferred + deferredCapacity);
    batch->wordCount = wordCount;
    // The block is raw memory, so each atomic is constructed at zero. The deferred pointers stay
    // unset, as FinishBatch reads just those that were claimed.
    for (uint32_t i = 0; i < wordCount; ++i)
        new (&batch->updatedWords[i]) std::atomic<uint32_t>(0);
    batch->single = single;
    return batch;
}

// Rounds up: 0 slots need 0 words, 32 need 1 and 33 need 2.
uint32_t WordCountOf(int32_t slotCount) { return (static_cast<uint32_t>(slotCount) + 31) / 32; }

void PrepareFrame(RendererScene&, int32_t)
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->CollectActiveForThisFrame();
}

RendererUpdateJobData* CreateForAll(RendererScene& scene, MemLabelId label)
{
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    // Rebuilding comes first because the dirty count that sizes the deferred array is read below,
    // when the rebuilt caches no longer need a place in it.
    manager.RebuildDirtyCaches();
    // With no slot marked for this frame there is nothing to subtract later, so the batch gets no
    // words and the jobs record nothing.
    const uint32_t words = manager.GetUpdateThisFrameCount() != 0 ? WordCountOf(manager.GetSlotCount()) : 0;
    return CreateBatch(scene, label, static_cast<uint32_t>(manager.GetDirtyCount()), words, false);
}

RendererUpdateJobData* CreateForOne(RendererScene& scene, Renderer& renderer, MemLabelId label)
{
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    const int32_t slot = static_cast<SkinnedMeshRenderer&>(renderer).GetManagerIndex();
    // A renderer with index -1 holds no slot, so there is no cache to rebuild for it.
    if (slot != -1 && manager.IsDirty(static_cast<SkinnedMeshRenderer&>(renderer)))
        manager.RebuildCache(slot);
    return CreateBatch(scene, label, 1, 0, true);
}

// Written so that several jobs can share one batch. Renderers with a cache are updated on the
// spot; those without one are queued, since their update has to go through UpdateTransformInfo on
// the main thread.
void UpdateChangedRenderers(RendererUpdateJobData& base, const TransformAccess* accesses, const uint64_t*,
                            uint32_t count)
{
    auto& batch = static_cast<Batch&>(base);
    const SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    for (uint32_t i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer* renderer = FindRenderer(accesses[i], batch.renderers);
        if (renderer == nullptr)
            continue;
        const BoneTransformCache* cache = manager.GetCache(*renderer);
        if (cache == nullptr)
        {
            // fetch_add hands out each index once, so two jobs cannot write the same entry. An
            // index at or past the capacity is not stored, which keeps the write inside the block.
            const uint32_t at = batch.deferredCount.fetch_add(1, std::memory_order_relaxed);
            if (at < batch.deferredCapacity)
                batch.deferred[at] = renderer;
            continue;
        }
        // The update overwrites the world matrix, so the old one is copied first for
        // StorePreviousFrameMatrix.
        const Matrix4x4f saved = renderer->GetWorldMatrix();
        SkinnedMeshRendererManager::UpdateTransformInfoFromCache(*renderer, *cache, batch.sceneBounds);
        SkinnedMeshRendererManager::StorePreviousFrameMatrix(*renderer, batch.frame, saved);
        const auto slot = static_cast<uint32_t>(renderer->GetManagerIndex());
        // Up to 32 renderers share a word, so the bit is set atomically. A batch with no words
        // skips this.
        if (slot / 32 < batch.wordCount)
            batch.updatedWords[slot / 32].fetch_or(1u << (slot % 32), std::memory_order_relaxed);
    }
}

// Must run after the batch's jobs have ended: it reads their results with relaxed loads and frees
// the block they write to.
void FinishBatch(RendererUpdateJobData* base, MemLabelId label)
{
    auto* batch = static_cast<Batch*>(base);
    // A count of 5 with room for 3 gives 3, the number of entries that were really written.
    const uint32_t deferred = std::min(batch->deferredCount.load(std::memory_order_relaxed), batch->deferredCapacity);
    SkinnedMeshRendererManager::UpdateDeferredTransformInfo(batch->deferred, deferred, batch->sceneBounds,
                                                            batch->frame);
    SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr();
    // Deferred renderers have no bit in updatedWords, so an active one can be updated a second
    // time here. The frame stamp then keeps its previous matrix from being replaced.
    if (!batch->single && manager != nullptr)
        manager->UpdateRemainingActive(batch->updatedWords, batch->wordCount, batch->sceneBounds, batch->frame);
    // The batch was built with placement new, so its destructor is called by hand. The label has
    // to be the one CreateBatch allocated with.
    batch->~Batch();
    VORUN_FREE(label, batch);
}

// The renderers of one group job.
struct BoundsGroup
{
    // Points into an array local to UpdateActiveRenderers, which waits for the jobs before it
    // returns.
    SkinnedMeshRenderer* const* renderers;
    uint32_t count;
    AABB* sceneBounds;
    int32_t frame;
};

// The cache is dereferenced without a null check because UpdateActiveRenderers puts only renderers
// with a valid cache into a group. Caches must therefore stay in place until the group's fence
// completes.
void TransformUpdateJob(void* userData)
{
    const auto& group = *static_cast<const BoundsGroup*>(userData);
    const SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    for (uint32_t i = 0; i < group.count; ++i)
    {
        SkinnedMeshRenderer& renderer = *group.renderers[i];
        const Matrix4x4f saved = renderer.GetWorldMatrix();
        SkinnedMeshRendererManager::UpdateTransformInfoFromCache(renderer, *manager.GetCache(renderer),
                                                                 group.sceneBounds);
        SkinnedMeshRendererManager::StorePreviousFrameMatrix(renderer, group.frame, saved);
    }
}
} // namespace

void SkinnedMeshRendererManager::RegisterBoundsUpdate()
{
    RendererUpdateManager::Create();
    RendererUpdateManager& updates = GetRendererUpdateManager();
    updates.RegisterRendererType(kRendererTypeSkinnedMesh, 0, &UpdateChangedRenderers, &CreateForAll, &CreateForOne,
                                 &FinishBatch);
    updates.SetSceneUpdateCallback(kRendererTypeSkinnedMesh, &PrepareFrame);
}

// Marks are only added here; UpdateRemainingActive clears them when it uses them.
void SkinnedMeshRendererManager::CollectActiveForThisFrame()
{
    if (active.GetSetCount() == 0)
        return;
    for (int32_t slot = 0; slot < m_Slots.GetSlotCount(); ++slot)
    {
        if (active.Get(slot))
            updateThisFrame.Set(slot, true);
    }
}

// Updates the marked slots that the transform jobs did not report. With marks 1101 and reports
// 0101 in binary, 1000 is left, so only slot 3 is updated.
void SkinnedMeshRendererManager::UpdateRemainingActive(const std::atomic<uint32_t>* updatedWords, uint32_t wordCount,
                                                       AABB* sceneBounds, int32_t frame)
{
    if (updateThisFrame.GetSetCount() == 0)
        return;
    // A copy is needed because the marks are cleared before the update runs. Once cleared, a
    // further batch finds no work here until CollectActiveForThisFrame marks slots again.
    dynamic_array<uint32_t> bits(kMemTempAlloc);
    bits.assign(updateThisFrame.GetWords(), updateThisFrame.GetWords() + WordCountOf(m_Slots.GetSlotCount()));
    for (int32_t slot = 0; slot < m_Slots.GetSlotCount(); ++slot)
        updateThisFrame.Set(slot, false);
    // Renderers whose transforms changed were updated by the transform jobs already.
    for (uint32_t w = 0; w < wordCount && w < bits.size(); ++w)
        bits[w] &= ~updatedWords[w].load(std::memory_order_relaxed);
    UpdateActiveRenderers(bits.data(), static_cast<uint32_t>(bits.size()), sceneBounds, frame);
}

// Renderers with a valid cache go to jobs, the rest are updated on the calling thread while those
// jobs run. The function returns only when both are done.
void SkinnedMeshRendererManager::UpdateActiveRenderers(const uint32_t* bits, uint32_t wordCount, AABB* sceneBounds,
                                                       int32_t frame)
{
    struct Entry
    {
        TransformHierarchy* hierarchy;
        SkinnedMeshRenderer* renderer;
    };
    dynamic_array<SkinnedMeshRenderer*> mainThread(kMemTempAlloc);
    dynamic_array<Entry> entries(kMemTempAlloc);
    // The smaller limit wins, so bits is not read past its end: 40 slots with 1 word means 32
    // slots are looked at.
    const auto slotCount = std::min(static_cast<uint32_t>(m_Slots.GetSlotCount()), wordCount * 32);
    for (uint32_t slot = 0; slot < slotCount; ++slot)
    {
        SkinnedMeshRenderer* renderer = RendererAt(static_cast<int32_t>(slot));
        if (((bits[slot / 32] >> (slot % 32)) & 1) == 0 || renderer == nullptr)
            continue;
        if (IsValidCache(static_cast<int32_t>(slot)))
            entries.push_back(Entry{Cache(static_cast<int32_t>(slot))->hierarchy, renderer});
        else
            mainThread.push_back(renderer);
    }
    // Stays 0 when no renderer has a valid cache, and the wait at the end then covers no fences.
    m_LastBoundsJobCount = 0;
    const auto count = static_cast<uint32_t>(entries.size());
    // Declared outside the branch because the jobs read this array until the wait at the end.
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    dynamic_array<TransformHierarchy*> hierarchies(kMemTempAlloc);
    dynamic_array<JobFence> pending(kMemTempAlloc);
    BoundsGroup groups[kMaxBoundsJobs];
    JobFence fences[kMaxBoundsJobs];
    if (count != 0)
    {
        // The address order itself means nothing; it places renderers of the same hierarchy side
        // by side so that the list can be cut into ranges.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b)
                  { return reinterpret_cast<uintptr_t>(a.hierarchy) < reinterpret_cast<uintptr_t>(b.hierarchy); });
        renderers.resize_uninitialized(count);
        hierarchies.resize_uninitialized(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            renderers[i] = entries[i].renderer;
            hierarchies[i] = entries[i].hierarchy;
        }
        HierarchyJobRange ranges[kMaxBoundsJobs];
        m_LastBoundsJobCount = SplitIntoHierarchyJobRanges(hierarchies.data(), count, kMaxBoundsJobs, ranges);
        for (uint32_t g = 0; g < m_LastBoundsJobCount; ++g)
        {
            // The group takes over the pending jobs of its hierarchies, each once.
            pending.clear();
            for (uint32_t i = ranges[g].start; i < ranges[g].start + ranges[g].count; ++i)
            {
                JobFence& fence = hierarchies[i]->fence;
                if (fence.IsEmpty())
                    continue;
                pending.push_back(fence);
                // Emptying the fence makes the next renderer of the same hierarchy skip it: three
                // renderers under one hierarchy add one fence. The earlier job is still waited
                // for, through the group job that depends on it.
                fence = JobFence();
            }
            const JobFence dependency = CombineFences(pending.data(), static_cast<uint32_t>(pending.size()));
            groups[g] = BoundsGroup{renderers.data() + ranges[g].start, ranges[g].count, sceneBounds, frame};
            ScheduleJobAfter(fences[g], &TransformUpdateJob, &groups[g], dependency, kJobScheduleImmediately);
        }
    }
    UpdateDeferredTransformInfo(mainThread.data(), static_cast<uint32_t>(mainThread.size()), sceneBounds, frame);
    // The groups, fences and renderer list are locals that the jobs use, so returning before this
    // wait would leave the jobs with dangling pointers.
    CompleteFences(fences, m_LastBoundsJobCount);
}

void SkinnedMeshRendererManager::UpdateDeferredTransformInfo(SkinnedMeshRenderer* const* renderers, uint32_t count,
                                                             AABB* sceneBounds, int32_t frame)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer& renderer = *renderers[i];
        const Matrix4x4f saved = renderer.GetWorldMatrix();
        renderer.UpdateTransformInfo();
        StorePreviousFrameMatrix(renderer, frame, saved);
        // A scene handle of -1 has no entry in the bounds array, and callers may pass no array at
        // all.
        if (sceneBounds != nullptr && renderer.GetSceneHandle() != -1)
            sceneBounds[renderer.GetSceneHandle()] = renderer.GetWorldBoundsUnchecked();
    }
}

// Works from the cache alone, which lets jobs call it. It leaves the previous matrix and the stamp
// to the caller, who must save the old world matrix beforehand.
void SkinnedMeshRendererManager::UpdateTransformInfoFromCache(SkinnedMeshRenderer& renderer,
                                                              const BoneTransformCache& cache, AABB* sceneBounds)
{
    const SkinnedRootPose root = SkinnedRootPose::FromHierarchy(*cache.hierarchy, cache.rootBoneIndex);
    MinMaxAABB bonesBox;
    // Without the animation module's job an animator cache falls back to the stored bounds.
    const bool boundsFromBones = cache.boundsFromBones && (!cache.fromAnimator || AnimatorSkinningJob != nullptr);
    if (boundsFromBones)
    {
        // Local to the call, so jobs running side by side do not share matrices.
        FlattenedMatrixScratch scratch(cache.transformCount);
        if (cache.fromAnimator)
        {
            // The kept record is reused with this job's scratch: bone k's matrix lands in entry k + 1.
            AnimatorSkinningJobData job = *cache.animatorJob;
            // Entry 0 is not a bone here. Two bones need three entries, and bone 1's matrix is
            // read from entry 2.
            scratch.Get()[0] = Matrix4x4f::identity;
            job.output = scratch.Get() + 1;
            // The job gets a copy on the stack, so the kept record must have releaseAfterRun at 0;
            // otherwise the job would try to free this copy.
            AnimatorSkinningJob(&job);
        }
        else
        {
            CalculateFlattenedMatrices(cache, Matrix4x4f::identity, scratch.Get());
        }
        // Joins the moved bone boxes. A box spanning x 0 to 1 moved by 4 and one at x 0 moved by 7
        // give 4 to 7.
        for (uint32_t i = 0; i < cache.boundsBoneCount; ++i)
        {
            AABB moved;
            TransformAABB(cache.boundsBoneAABB[i], scratch.Get()[cache.boundsBoneEntry[i]], moved);
            bonesBox.Encapsulate(moved.m_Center - moved.m_Extent);
            bonesBox.Encapsulate(moved.m_Center + moved.m_Extent);
        }
    }
    renderer.StoreTransformInfo(root, cache.worldMatrixWithoutScale != 0, cache.bonesPerVertexNotOne != 0,
                                cache.rootAABB, boundsFromBones ? &bonesBox : nullptr);
    // Has to follow StoreTransformInfo, because the bounds copied to the scene are the ones it has
    // just stored.
    if (sceneBounds != nullptr && renderer.GetSceneHandle() != -1)
        sceneBounds[renderer.GetSceneHandle()] = renderer.GetWorldBoundsUnchecked();
}

// Call it after the transform update, with the world matrix from before it. For a renderer stamped
// 7 in frame 8, saved becomes the previous matrix and the stamp becomes 8.
void SkinnedMeshRendererManager::StorePreviousFrameMatrix(SkinnedMeshRenderer& renderer, int32_t frame,
                                                          const Matrix4x4f& saved)
{
    // In a second update within one frame, saved already holds this frame's matrix, and storing it
    // would lose the last frame's.
    if (renderer.GetUpdateStamp() == frame)
        return;
    // Stamp -1 means there is no earlier frame to compare with, so the current matrix is used and
    // the renderer shows no movement.
    renderer.SetPreviousWorldMatrix(renderer.GetUpdateStamp() == -1 ? renderer.GetWorldMatrix() : saved);
    // Behind the stamp check because a second swap in the same frame would undo the first.
    if (renderer.GetSkinnedMotionVectors())
        renderer.SwapSkinnedVertexBuffers();
    renderer.SetUpdateStamp(frame);
}
