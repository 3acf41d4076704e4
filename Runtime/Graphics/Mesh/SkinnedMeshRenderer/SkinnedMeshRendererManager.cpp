/*
 * Gives each registered skinned renderer a slot and keeps for it a flattened, parents-first copy
 * of the bone hierarchy's indices, from which bone and skin matrices are calculated. Registration,
 * changed properties and transform callbacks mark a slot dirty, and RebuildDirtyCaches later
 * builds its cache from the renderer's bone list or from its animator. Caches are also chained in
 * hash buckets by the game object whose transform changes make them stale. While a renderer has no
 * cache, matrix queries go to the transforms or the animator directly. The cache pointer, the
 * bucket link and the interest flags describe the same fact and have to change together.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimatorSkinningJob.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BoneTransformCache.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererSkinning.h"
#include "Runtime/Utilities/EngineHashPolicy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace
{
SkinnedMeshRendererManager* g_SkinnedMeshRendererManager = nullptr;

// What an unused slot reads: no renderer, no cache and, with -1, no next slot in a bucket chain.
// The columns take these values by address.
const SkinnedMeshRenderer* const kNoRenderer = nullptr;
const BoneTransformCache* const kNoCache = nullptr;
const int32_t kNoSlot = -1;

// Returns null for the none ID, for an ID that resolves to nothing and for an object of another
// type. The type check is what makes the cast valid.
Transform* ResolveTransform(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Transform::GetClassType()) ? static_cast<Transform*>(object) : nullptr;
}

Transform* OwnTransform(const SkinnedMeshRenderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

// Exact comparison: a box is empty when either corner still holds its infinite start.
bool IsEmptySkinBox(const MinMaxAABB& box)
{
    return box.m_Min == Vector3f::infinityVec || box.m_Max == -Vector3f::infinityVec;
}

// Whether every resolved bone is `key` or lies below it.
bool CoversBones(const Transform& key, const dynamic_array<Transform*>& bones)
{
    // Unresolved bones are skipped, so with no resolved bone at all any key counts as covering.
    for (const Transform* bone : bones)
    {
        if (bone != nullptr && !bone->IsChildOf(key))
            return false;
    }
    return true;
}

// Whether the mesh's bone data covers `count` bones for bounds: indices below the count and
// exactly that many cached boxes.
bool BoneBoundsMatch(Mesh& mesh, int32_t count)
{
    // Callers read one box per bone index without a further check, so the number of boxes must
    // match exactly.
    return mesh.ValidateBoneIndices(count) && mesh.GetCachedBonesBounds().size() == static_cast<size_t>(count);
}

// A missing mesh counts as skinned, so code that goes on to use the mesh has to test for null
// itself.
bool MeshIsSkinned(const Mesh* mesh) { return mesh == nullptr || !mesh->GetSharedMeshData().skin.empty(); }
} // namespace

SkinnedMeshRendererManager* GetSkinnedMeshRendererManagerPtr() { return g_SkinnedMeshRendererManager; }
// Needs a live manager. Code that can run before Create or after Destroy should use the pointer
// form above and test it.
SkinnedMeshRendererManager& GetSkinnedMeshRendererManager() { return *g_SkinnedMeshRendererManager; }

void SkinnedMeshRendererManager::Create()
{
    // A second call keeps the existing manager together with its registered renderers.
    if (g_SkinnedMeshRendererManager == nullptr)
        g_SkinnedMeshRendererManager = VORUN_NEW(SkinnedMeshRendererManager, kMemDefault)();
}

void SkinnedMeshRendererManager::Destroy()
{
    VORUN_DELETE(g_SkinnedMeshRendererManager, kMemDefault);
    g_SkinnedMeshRendererManager = nullptr;
}

// All columns are tied to m_Slots, so one slot number addresses a renderer's bits, its pointer,
// its cache and its bucket link.
SkinnedMeshRendererManager::SkinnedMeshRendererManager()
    : dirty(m_Slots, false), visible(m_Slots, false), updateWhenOffscreen(m_Slots, false), active(m_Slots, false),
      updateThisFrame(m_Slots, false), renderers(m_Slots, sizeof(SkinnedMeshRenderer*), &kNoRenderer),
      caches(m_Slots, sizeof(BoneTransformCache*), &kNoCache), hashNext(m_Slots, sizeof(int32_t), &kNoSlot)
{
    std::fill(std::begin(buckets), std::end(buckets), -1);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
    {
        // Two systems, because the reactions differ. A rebuilt hierarchy at a renderer's own
        // transform dirties that renderer, while a wider set of changes at a key object drops the
        // caches of every renderer with that key.
        rendererTransformSystem = dispatch->RegisterSystem(kHierarchyChangeRebuilt, &OnRendererTransformsRebuilt);
        cacheKeySystem = dispatch->RegisterSystem(kHierarchyChangeRebuilt | kHierarchyChangeChildren |
                                                      kHierarchyChangeReparented | kHierarchyChangeDestroying,
                                                  &OnKeyTransformsChanged);
    }
}

SkinnedMeshRendererManager::~SkinnedMeshRendererManager()
{
    // The buckets go away with the manager and both systems are unregistered below, so caches are
    // freed without unlinking them. Renderers can live on: with index -1 their later calls return
    // early.
    for (int32_t slot = 0; slot < m_Slots.GetSlotCount(); ++slot)
    {
        FreeBoneTransformCache(Cache(slot));
        Cache(slot) = nullptr;
        if (SkinnedMeshRenderer* renderer = RendererAt(slot))
            renderer->SetManagerIndex(-1);
    }
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
    {
        dispatch->UnregisterSystem(rendererTransformSystem);
        dispatch->UnregisterSystem(cacheKeySystem);
    }
}

// Callers mask the result with kBucketCount - 1, which picks a valid bucket evenly only if the
// count is a power of two.
uint32_t SkinnedMeshRendererManager::HashKey(InstanceID key)
{
    return core::JenkinsIntegerHash(static_cast<uint32_t>(key));
}

// Registration

void SkinnedMeshRendererManager::AddRenderer(SkinnedMeshRenderer& renderer)
{
    if (renderer.GetManagerIndex() != -1)
        return;
    const int32_t slot = m_Slots.AllocateSlot();
    // Without a free slot the renderer keeps index -1. It then counts as dirty and is never part
    // of the per-frame update.
    if (slot < 0)
        return;
    // A new slot starts dirty, so the next RebuildDirtyCaches builds its first cache.
    dirty.Set(slot, true);
    RendererAt(slot) = &renderer;
    // UpdateActiveBit finds the slot through the renderer and reads the offscreen bit, so both
    // have to be set before it is called.
    renderer.SetManagerIndex(slot);
    updateWhenOffscreen.Set(slot, renderer.GetUpdateWhenOffscreen());
    UpdateActiveBit(renderer);
}

void SkinnedMeshRendererManager::RemoveRenderer(SkinnedMeshRenderer& renderer)
{
    const int32_t slot = renderer.GetManagerIndex();
    if (slot == -1)
        return;
    // Comes first, because ReleaseCache still reaches the renderer through its slot.
    ReleaseCache(slot);
    // Cleared while the slot still belongs to this renderer. RebuildDirtyCaches and
    // UpdateSkinnedMeshes rely on the counts of set bits, which must not include a removed
    // renderer.
    for (ColumnSlotBitColumn* bits : {&dirty, &visible, &updateWhenOffscreen, &active, &updateThisFrame})
        bits->Set(slot, false);
    m_Slots.ReleaseSlot(slot);
    renderer.SetManagerIndex(-1);
}

void SkinnedMeshRendererManager::MarkDirty(SkinnedMeshRenderer& renderer)
{
    const int32_t slot = renderer.GetManagerIndex();
    if (slot == -1)
        return;
    dirty.Set(slot, true);
    // The cache goes at once and not at the next rebuild, so that no query uses outdated hierarchy
    // indices in between.
    ReleaseCache(slot);
}

void SkinnedMeshRendererManager::SetVisible(SkinnedMeshRenderer& renderer, bool isVisible)
{
    const int32_t slot = renderer.GetManagerIndex();
    if (slot == -1)
        return;
    // Nothing in the cache depends on visibility, so the slot is not marked dirty.
    visible.Set(slot, isVisible);
    UpdateActiveBit(renderer);
}

void SkinnedMeshRendererManager::RefreshRenderer(SkinnedMeshRenderer& renderer)
{
    const int32_t slot = renderer.GetManagerIndex();
    if (slot == -1)
        return;
    MarkDirty(renderer);
    // The offscreen setting feeds both the cache, which decides from it whether bounds come from
    // the bones, and the active bit. That is why a refresh does both.
    updateWhenOffscreen.Set(slot, renderer.GetUpdateWhenOffscreen());
    UpdateActiveBit(renderer);
}

void SkinnedMeshRendererManager::UpdateActiveBit(SkinnedMeshRenderer& renderer)
{
    const int32_t slot = renderer.GetManagerIndex();
    if (slot == -1)
        return;
    // A root bone keeps a renderer active even when it is hidden. Without one, it has to be
    // visible or updated offscreen.
    active.Set(slot, renderer.GetRootBoneID() != kInstanceIDNone || visible.Get(slot) || updateWhenOffscreen.Get(slot));
}

void SkinnedMeshRendererManager::UpdateCachedRootAABB(SkinnedMeshRenderer& renderer, const AABB& bounds)
{
    // Changes the bounds in place and saves a rebuild. Without a cache there is nothing to do, as
    // the next build takes the renderer's local bounds.
    const int32_t slot = renderer.GetManagerIndex();
    if (IsValidCache(slot))
        Cache(slot)->rootAABB = bounds;
}

bool SkinnedMeshRendererManager::IsDirty(const SkinnedMeshRenderer& renderer) const
{
    const int32_t slot = renderer.GetManagerIndex();
    // An unregistered renderer is dirty, since it can have no cache, whereas IsActive reports
    // false for it.
    return slot == -1 || dirty.Get(slot);
}

bool SkinnedMeshRendererManager::IsActive(const SkinnedMeshRenderer& renderer) const
{
    const int32_t slot = renderer.GetManagerIndex();
    return slot != -1 && active.Get(slot);
}

const BoneTransformCache* SkinnedMeshRendererManager::GetCache(const SkinnedMeshRenderer& renderer) const
{
    const int32_t slot = renderer.GetManagerIndex();
    return IsValidCache(slot) ? Cache(slot) : nullptr;
}

int32_t SkinnedMeshRendererManager::GetRendererCount() const
{
    // Released slots still count as slots: five slots with two released ones make three renderers.
    return m_Slots.GetSlotCount() - static_cast<int32_t>(m_Slots.GetReleasedSlotCount());
}

// Cache storage

void SkinnedMeshRendererManager::SetKeyInterest(InstanceID key, bool interested)
{
    SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr();
    Object* object = key != kInstanceIDNone ? ResolvePPtr(key) : nullptr;
    // A key is the ID of a game object and may no longer resolve, in which case there is no flag
    // left to change. The interest is a single flag and not a count, so callers first ask
    // KeyHasOtherSlot whether another cache still depends on it.
    if (manager == nullptr || manager->cacheKeySystem < 0 || object == nullptr ||
        !object->Is(GameObject::GetClassType()))
        return;
    Transform* transform = static_cast<GameObject*>(object)->QueryTransform();
    if (transform == nullptr || !transform->HasHierarchy())
        return;
    const TransformAccess access = transform->GetTransformAccessUnsynced();
    TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, manager->cacheKeySystem,
                                                          interested);
}

// The cache holds the hierarchy and index of the renderer's own transform. This interest brings
// the callback that marks the renderer dirty when that hierarchy is rebuilt.
void SkinnedMeshRendererManager::SetRendererTransformInterest(SkinnedMeshRenderer& renderer, bool interested)
{
    Transform* transform = OwnTransform(renderer);
    if (rendererTransformSystem < 0 || transform == nullptr || !transform->HasHierarchy())
        return;
    const TransformAccess access = transform->GetTransformAccessUnsynced();
    TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, rendererTransformSystem,
                                                          interested);
}

bool SkinnedMeshRendererManager::KeyHasOtherSlot(InstanceID key, int32_t except)
{
    // Different keys can share a bucket, so each cache's own key is compared. The slot that is
    // just being stored or released is left out.
    for (int32_t slot = buckets[HashKey(key) & (kBucketCount - 1)]; slot != -1; slot = HashNext(slot))
    {
        if (slot != except && Cache(slot) != nullptr && Cache(slot)->key == key)
            return true;
    }
    return false;
}

// The slot takes over the cache and frees it later. It must hold no cache and be in no chain yet,
// or the old cache would be lost and the chain broken; RebuildCache releases the slot first for
// this reason.
void SkinnedMeshRendererManager::StoreCache(int32_t slot, BoneTransformCache* cache)
{
    // Bounds jobs of an earlier batch read the columns without a lock.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    Cache(slot) = cache;
    // Only the first cache with this key has to switch the interest on.
    if (!KeyHasOtherSlot(cache->key, slot))
        SetKeyInterest(cache->key, true);
    SetRendererTransformInterest(*RendererAt(slot), true);
    int32_t& head = buckets[HashKey(cache->key) & (kBucketCount - 1)];
    // The slot becomes the new head: storing slot 9 in the chain 4, 2 gives 9, 4, 2.
    HashNext(slot) = head;
    head = slot;
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void SkinnedMeshRendererManager::UnlinkFromBucket(int32_t slot, InstanceID key)
{
    // The pointer refers to the place that names the slot, either the bucket head or another
    // slot's link, so the first slot needs no special case. Taking 4 out of 9, 4, 2 writes 2 into
    // the link of slot 9. A slot that is not in the chain changes nothing there.
    int32_t* link = &buckets[HashKey(key) & (kBucketCount - 1)];
    while (*link != -1 && *link != slot)
        link = &HashNext(*link);
    if (*link == slot)
        *link = HashNext(slot);
    HashNext(slot) = -1;
}

void SkinnedMeshRendererManager::ReleaseCache(int32_t slot)
{
    BoneTransformCache* cache = Cache(slot);
    if (cache == nullptr)
        return;
    UnlinkFromBucket(slot, cache->key);
    // With the last cache of a key gone, its transform no longer needs to report changes.
    if (!KeyHasOtherSlot(cache->key, slot))
        SetKeyInterest(cache->key, false);
    SetRendererTransformInterest(*RendererAt(slot), false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The column is cleared before the memory is freed, so a later lookup cannot return a freed
    // cache.
    Cache(slot) = nullptr;
    FreeBoneTransformCache(cache);
}

void SkinnedMeshRendererManager::OnKeyTransformChanged(GameObject& gameObject)
{
    const InstanceID key = gameObject.GetInstanceID();
    int32_t slot = buckets[HashKey(key) & (kBucketCount - 1)];
    while (slot != -1)
    {
        // Read ahead, because UnlinkFromBucket resets the link of a matching slot to -1, which
        // would end the walk at the first match.
        const int32_t next = HashNext(slot);
        BoneTransformCache* cache = Cache(slot);
        if (cache != nullptr && cache->key == key)
        {
            // Takes the same steps as ReleaseCache, except for the key's interest: all slots with
            // this key lose their cache here, so it is switched off once after the loop.
            dirty.Set(slot, true);
            SetRendererTransformInterest(*RendererAt(slot), false);
            UnlinkFromBucket(slot, key);
            Cache(slot) = nullptr;
            FreeBoneTransformCache(cache);
        }
        slot = next;
    }
    SetKeyInterest(key, false);
}

void SkinnedMeshRendererManager::OnRendererTransformsRebuilt(const TransformAccess* accesses, uint32_t count)
{
    // A static callback has no instance, so it looks the manager up; without one the loop does not
    // run.
    SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr();
    for (uint32_t i = 0; i < count && manager != nullptr; ++i)
    {
        Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        // Hierarchy pointer and indices may differ after a rebuild, so the cache is dropped and
        // the slot waits for the next RebuildDirtyCaches.
        if (auto* renderer = gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr)
            manager->MarkDirty(*renderer);
    }
}

void SkinnedMeshRendererManager::OnKeyTransformsChanged(const TransformAccess* accesses, uint32_t count)
{
    SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr();
    for (uint32_t i = 0; i < count && manager != nullptr; ++i)
    {
        Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        // Caches are keyed by game object, so the changed transform is first led back to its
        // object. Several renderers can share that key.
        if (GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr)
            manager->OnKeyTransformChanged(*gameObject);
    }
}

// Cache building

void SkinnedMeshRendererManager::RebuildDirtyCaches()
{
    // With nothing dirty, which the bit count tells at once, the walk over all slots is skipped.
    if (dirty.GetSetCount() == 0)
        return;
    for (int32_t slot = 0; slot < m_Slots.GetSlotCount(); ++slot)
    {
        // A slot whose build fails stays dirty and is tried again on the next call.
        if (dirty.Get(slot) && RendererAt(slot) != nullptr)
            RebuildCache(slot);
    }
}

// Fills what both builds have in common and sets the counts and the animator flag to zero, so the
// builds have to write their own values after this call.
void SkinnedMeshRendererManager::InitCacheHeader(BoneTransformCache& cache, const SkinnedMeshRenderer& renderer,
                                                 const TransformAccess& own, const TransformAccess& rootBone,
                                                 const Transform* key)
{
    const bool skinned = MeshIsSkinned(renderer.GetCachedMesh());
    cache.hierarchy = own.hierarchy;
    cache.transformIndex = own.index;
    cache.rootBoneIndex = rootBone.index;
    cache.fromAnimator = 0;
    cache.anyBoneMapped = 0;
    cache.worldMatrixWithoutScale = skinned ? 1 : 0;
    cache.bonesPerVertexNotOne = renderer.GetEffectiveBonesPerVertex() != 1 ? 1 : 0;
    // The bones' boxes are used only for a skinned mesh whose renderer is updated offscreen.
    cache.boundsFromBones = renderer.GetUpdateWhenOffscreen() && skinned ? 1 : 0;
    cache.transformCount = 0;
    cache.boneCount = 0;
    cache.boundsBoneCount = 0;
    cache.rootAABB = renderer.GetLocalAABB();
    const GameObject* keyObject = key != nullptr ? key->GetGameObjectPtr() : nullptr;
    // Without a key object the key is the none ID, for which SetKeyInterest does nothing.
    cache.key = keyObject != nullptr ? keyObject->GetInstanceID() : kInstanceIDNone;
}

bool SkinnedMeshRendererManager::RebuildCache(int32_t slot)
{
    SkinnedMeshRenderer& renderer = *RendererAt(slot);
    // The header copies the local bounds, so the build waits until they are up to date. The slot
    // stays dirty meanwhile.
    if (renderer.GetDirtyAABB())
        return false;
    ReleaseCache(slot);
    // No bone list but a mesh with bind poses means that the animator drives the bones. A renderer
    // with neither takes the other path with a bone count of zero.
    const bool fromAnimator = renderer.GetBones().empty() && renderer.GetMeshBindPoseCount() != 0;
    // The old cache is already gone, so after a failure the slot has none and the queries work
    // without it.
    if (!(fromAnimator ? BuildCacheFromAnimator(slot) : BuildCacheFromBones(slot)))
        return false;
    dirty.Set(slot, false);
    return true;
}

bool SkinnedMeshRendererManager::BuildCacheFromBones(int32_t slot)
{
    SkinnedMeshRenderer& renderer = *RendererAt(slot);
    Transform* own = OwnTransform(renderer);
    if (own == nullptr)
        return false;
    const TransformAccess ownAccess = own->GetTransformAccess();
    TransformHierarchy& hierarchy = *ownAccess.hierarchy;
    Transform& root = renderer.GetRootBoneTransform();
    const TransformAccess rootAccess = root.GetTransformAccess();
    // The cache stores bare indices into a single hierarchy. If the root bone or a resolved bone
    // lives in another one, no cache can be built.
    if (rootAccess.hierarchy != &hierarchy)
        return false;

    const dynamic_array<InstanceID>& boneIDs = renderer.GetBones();
    const auto boneCount = static_cast<uint32_t>(boneIDs.size());
    dynamic_array<Transform*> bones(kMemTempAlloc);
    dynamic_array<int32_t> boneSlots(kMemTempAlloc);
    bones.resize_uninitialized(boneCount);
    boneSlots.resize_uninitialized(boneCount);
    for (uint32_t j = 0; j < boneCount; ++j)
    {
        bones[j] = ResolveTransform(boneIDs[j]);
        // A bone that does not resolve keeps -1 and is pointed at entry 0 further down, without
        // failing the build.
        boneSlots[j] = -1;
        if (bones[j] == nullptr)
            continue;
        const TransformAccess access = bones[j]->GetTransformAccess();
        if (access.hierarchy != &hierarchy)
            return false;
        boneSlots[j] = static_cast<int32_t>(access.index);
    }
    // Climbs from the root bone to the first transform that has all resolved bones at or below it.
    // A change there reaches OnKeyTransformsChanged and drops the cache.
    Transform* key = &root;
    while (key != nullptr && !CoversBones(*key, bones))
        key = key->GetParent();

    // Parents-first list: each bone's unvisited ancestors, top-down, after entry 0.
    dynamic_array<int32_t> entryOfSlot(kMemTempAlloc);
    // Indexed by position in the hierarchy, hence sized by its capacity; -1 means not visited yet.
    entryOfSlot.resize_initialized(hierarchy.capacity, -1);
    dynamic_array<int32_t> order(kMemTempAlloc);
    // Entry 0 belongs to no bone: transforms without a parent and unresolved bones refer to it.
    // Real transforms start at entry 1.
    order.push_back(0);
    dynamic_array<int32_t> walk(kMemTempAlloc);
    for (uint32_t j = 0; j < boneCount; ++j)
    {
        walk.clear();
        // Stops at the first ancestor that an earlier bone has already added, so shared parents
        // are listed once.
        for (int32_t at = boneSlots[j]; at != -1 && entryOfSlot[at] == -1; at = hierarchy.parentIndex[at])
        {
            // Any value other than -1 marks the transform as visited; the loop below puts in the
            // real entry.
            entryOfSlot[at] = 0;
            walk.push_back(at);
        }
        // The walk went upwards, so it is read backwards. Take 0 as parent of 1, and 1 as parent
        // of 2 and 3, with bones at 2 and 3: the first walk gives 0, 1 and 2 the entries 1, 2 and
        // 3, and the second adds only 3 as entry 4.
        for (size_t w = walk.size(); w > 0; --w)
        {
            entryOfSlot[walk[w - 1]] = static_cast<int32_t>(order.size());
            order.push_back(walk[w - 1]);
        }
    }

    Mesh* mesh = renderer.GetCachedMesh();
    const bool skinned = MeshIsSkinned(mesh);
    uint32_t boundsCapacity = 0;
    if (renderer.GetUpdateWhenOffscreen())
    {
        if (mesh == nullptr)
            return false;
        if (skinned)
        {
            // The boxes are paired with bones by index, so a mesh that does not match the bone
            // list fails the whole build.
            if (!BoneBoundsMatch(*mesh, static_cast<int32_t>(boneCount)))
                return false;
            boundsCapacity = boneCount;
        }
    }

    const auto transformCount = static_cast<uint32_t>(order.size());
    BoneTransformCache* cache = AllocateBoneTransformCache(transformCount, boneCount, boundsCapacity);
    InitCacheHeader(*cache, renderer, ownAccess, rootAccess, key);
    cache->transformCount = transformCount;
    cache->boneCount = boneCount;
    for (uint32_t k = 1; k < transformCount; ++k)
    {
        const int32_t parent = hierarchy.parentIndex[order[k]];
        // The parent's entry is always smaller than k, so one forward pass can calculate all
        // matrices. In the example above, entry 4 gets parent entry 2.
        cache->parentEntry[k] = parent != -1 ? entryOfSlot[parent] : 0;
        cache->hierarchyIndex[k] = order[k];
    }
    for (uint32_t j = 0; j < boneCount; ++j)
    {
        cache->boneToEntry[j] = boneSlots[j] != -1 ? entryOfSlot[boneSlots[j]] : 0;
        // Queries return this flag, so a renderer whose bones all fail to resolve reports failure
        // although its matrices were written.
        if (boneSlots[j] != -1)
            cache->anyBoneMapped = 1;
    }
    if (cache->boundsFromBones)
    {
        const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
        for (uint32_t j = 0; j < boundsCapacity; ++j)
        {
            // Bones without a box are left out and the rest packed together: with boxes on bones 0
            // and 2 of three, places 0 and 1 are filled and the count is 2.
            if (IsEmptySkinBox(boxes[j]))
                continue;
            cache->boundsBoneEntry[cache->boundsBoneCount] = cache->boneToEntry[j];
            cache->boundsBoneAABB[cache->boundsBoneCount] = AABB(boxes[j].GetCenter(), boxes[j].GetExtent());
            ++cache->boundsBoneCount;
        }
    }
    StoreCache(slot, cache);
    return true;
}

bool SkinnedMeshRendererManager::BuildCacheFromAnimator(int32_t slot)
{
    SkinnedMeshRenderer& renderer = *RendererAt(slot);
    const int32_t boneCount = renderer.GetMeshBindPoseCount();
    AnimatorSkinningJobData record;
    // This and the following checks come before the cache is allocated, so an early return has
    // nothing to free.
    if (!FillAnimatorSkinningJobData(renderer, record, boneCount, false, true, false))
        return false;
    Transform* own = OwnTransform(renderer);
    if (own == nullptr)
        return false;
    const TransformAccess ownAccess = own->GetTransformAccess();
    // As with a bone list, the animator, the root bone and the renderer have to share one
    // hierarchy.
    if (record.animatorTransform.hierarchy != ownAccess.hierarchy)
        return false;
    const TransformAccess rootAccess = renderer.GetRootBoneTransform().GetTransformAccess();
    if (rootAccess.hierarchy != ownAccess.hierarchy)
        return false;

    Mesh* mesh = renderer.GetCachedMesh();
    const bool skinned = MeshIsSkinned(mesh);
    uint32_t boundsCapacity = 0;
    if (renderer.GetUpdateWhenOffscreen() && skinned)
    {
        // MeshIsSkinned is also true without a mesh, so null has to be ruled out here.
        if (mesh == nullptr || !BoneBoundsMatch(*mesh, boneCount))
            return false;
        boundsCapacity = static_cast<uint32_t>(boneCount);
    }

    // No transforms or bones are listed, because the copied job record supplies the matrices.
    BoneTransformCache* cache = AllocateBoneTransformCache(0, 0, boundsCapacity, true);
    const GameObject* animatorObject = renderer.GetBoundAnimator()->GetGameObjectPtr();
    // The animator's object is the key, so changes to its transform drop the cache.
    InitCacheHeader(*cache, renderer, ownAccess, rootAccess,
                    animatorObject != nullptr ? animatorObject->QueryTransform() : nullptr);
    cache->fromAnimator = 1;
    // Entry 0 is set aside as in the other build, so bone k has entry k + 1, and three bones need
    // four entries. Without bounds from bones no entries are needed.
    cache->transformCount = cache->boundsFromBones ? boundsCapacity + 1 : 0;
    *cache->animatorJob = record;
    if (cache->boundsFromBones)
    {
        const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
        for (uint32_t k = 0; k < boundsCapacity; ++k)
        {
            if (IsEmptySkinBox(boxes[k]))
                continue;
            cache->boundsBoneEntry[cache->boundsBoneCount] = static_cast<int32_t>(k + 1);
            cache->boundsBoneAABB[cache->boundsBoneCount] = AABB(boxes[k].GetCenter(), boxes[k].GetExtent());
            ++cache->boundsBoneCount;
        }
    }
    StoreCache(slot, cache);
    return true;
}

// Queries

bool SkinnedMeshRendererManager::CalculateBoneWorldMatrices(const SkinnedMeshRenderer& renderer, Matrix4x4f* out,
                                                            int32_t n)
{
    const dynamic_array<InstanceID>& bones = renderer.GetBones();
    // The same test as in RebuildCache, so both agree on which renderers are driven by an
    // animator.
    if (bones.empty() && renderer.GetMeshBindPoseCount() != 0)
    {
        // Animator-driven: the animation module's job writes the world matrices now. Binding
        // lazily belongs to asking, so the query may bind the renderer.
        auto& bindable = const_cast<SkinnedMeshRenderer&>(renderer);
        AnimatorSkinningJobData* record = CreateAnimatorSkinningJobData(bindable, out, n, false, true);
        if (record == nullptr)
            return false;
        AnimatorSkinningJob(record);
        return true;
    }
    const SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr();
    const BoneTransformCache* cache = manager != nullptr ? manager->GetCache(renderer) : nullptr;
    if (cache != nullptr)
    {
        // Fewer matrices than bones may be asked for, but not more, since boneToEntry ends at
        // boneCount.
        if (n < 0 || cache->boneCount < static_cast<uint32_t>(n))
            return false;
        FlattenedMatrixScratch scratch(cache->transformCount);
        // An identity root leaves the matrices in world space.
        CalculateFlattenedMatrices(*cache, Matrix4x4f::identity, scratch.Get());
        for (int32_t i = 0; i < n; ++i)
            out[i] = scratch.Get()[cache->boneToEntry[i]];
        return cache->anyBoneMapped != 0;
    }
    // Unlike the cached path, this one also turns down a count of zero.
    if (n <= 0 || bones.size() < static_cast<size_t>(n))
        return false;
    bool anyResolved = false;
    for (int32_t i = 0; i < n; ++i)
    {
        if (Transform* bone = ResolveTransform(bones[static_cast<size_t>(i)]))
        {
            out[i] = bone->GetLocalToWorldMatrix();
            anyResolved = true;
        }
        else
        {
            // Each element gets a defined value, but an unresolved bone does not count: if none
            // resolves, the result is false.
            out[i] = Matrix4x4f::identity;
        }
    }
    return anyResolved;
}

bool SkinnedMeshRendererManager::CalculateSkinMatrices(const SkinnedMeshRenderer& renderer, const Matrix4x4f& root,
                                                       const Matrix4x4f* bindPoses, Matrix4x4f* out, int32_t n)
{
    const SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr();
    const BoneTransformCache* cache = manager != nullptr ? manager->GetCache(renderer) : nullptr;
    // A cache built from an animator has a bone count of zero and no bone entries, so it takes the
    // general path below.
    if (cache != nullptr && !cache->fromAnimator)
    {
        if (n < 0 || cache->boneCount < static_cast<uint32_t>(n))
            return false;
        FlattenedMatrixScratch scratch(cache->transformCount);
        CalculateFlattenedMatrices(*cache, root, scratch.Get());
        // The root is already part of the flattened matrices, so only the bind pose is left to
        // multiply.
        for (int32_t i = 0; i < n; ++i)
            MultiplyMatrices3x4(scratch.Get()[cache->boneToEntry[i]], bindPoses[i], out[i]);
        return cache->anyBoneMapped != 0;
    }
    // The output array first takes the world matrices and is then overwritten in place, so it must
    // have room for n matrices and may not overlap the bind poses.
    if (!CalculateBoneWorldMatrices(renderer, out, n))
        return false;
    for (int32_t i = 0; i < n; ++i)
    {
        // Built in a local matrix, because out[i] is still needed as the middle factor. The order
        // is root, bone, bind pose.
        Matrix4x4f skin = root;
        skin *= out[i];
        skin *= bindPoses[i];
        out[i] = skin;
    }
    return true;
}

// Per-frame skinning

void SkinnedMeshRendererManager::UpdateSkinnedMeshes(dynamic_array<SkinnedMeshRenderer*>* handled)
{
    dynamic_array<SkinnedMeshRenderer*> list(kMemTempAlloc);
    // An upper bound, as a renderer with both bits is counted twice but listed once. Three visible
    // and two offscreen ones with one in common reserve five places and fill four.
    list.reserve(static_cast<size_t>(visible.GetSetCount() + updateWhenOffscreen.GetSetCount()));
    for (int32_t slot = 0; slot < m_Slots.GetSlotCount(); ++slot)
    {
        // The active bit plays no part here, since a root bone alone would set it.
        if ((visible.Get(slot) || updateWhenOffscreen.Get(slot)) && RendererAt(slot) != nullptr)
            list.push_back(RendererAt(slot));
    }
    // An early return leaves the caller's list as it was, so it may still hold older entries.
    if (list.empty())
        return;
    SkinnedMeshRenderer::UpdateSkinnedMeshes(list.data(), list.size());
    // Copied out, because the local list lives in temporary memory and ends with this call.
    if (handled != nullptr)
        handled->assign(list.begin(), list.end());
}
