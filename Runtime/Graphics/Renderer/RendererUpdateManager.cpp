/*
 * Brings renderers up to date after their transforms change. Each renderer type registers its
 * callbacks and gets a system in the transform change dispatcher, and a renderer that enters the
 * scene marks its transform as of interest to that system. Changes then collect as bits in the
 * transform hierarchy until an update for all types, one type or one renderer takes them and runs
 * the type's callback. The updates for all types and for one type also store previous world
 * matrices, at most once per frame each. A type has to be registered before its renderers enter
 * the scene, or they are not tracked.
 */
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

namespace
{
RendererUpdateManager* g_RendererUpdateManager = nullptr;

// The shift is defined only for 0 to 63, so callers test for a negative system first.
constexpr uint64_t Bit(int32_t system) { return uint64_t(1) << system; }

// Change kinds 0-3: world position, rotation, scale and the renderer-owned kind.
constexpr uint32_t kRendererChangeKinds = 15;

// Handed to the dispatcher as an untyped pointer, so it must stay in place until the jobs that
// read it are done.
struct BatchedUpdate
{
    RendererUpdateManager::UpdateCallback update;
    RendererUpdateJobData* data;
};

// Adapts the dispatcher's callback form to a type's update function, leaving out the second
// argument.
void RunBatchedUpdate(void* userData, uint32_t, const TransformAccess* accesses, const uint64_t* changedBits,
                      uint32_t count)
{
    auto* batch = static_cast<BatchedUpdate*>(userData);
    batch->update(*batch->data, accesses, changedBits, count);
}

// Returns null for a renderer without a game object, which the callers treat as nothing to do.
Transform* TransformOf(Renderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

// The scene walk deals in BaseRenderer, and the cast down is not checked. These two helpers may
// therefore only be given objects that are Renderers.
int32_t UpdateStampOf(const BaseRenderer& renderer) { return static_cast<const Renderer&>(renderer).GetUpdateStamp(); }

void StorePrevious(BaseRenderer& renderer, int32_t) { static_cast<Renderer&>(renderer).StorePreviousWorldMatrix(); }

const MemLabelId kJobDataLabel{kMemTempJobAlloc};
} // namespace

RendererUpdateManager* GetRendererUpdateManagerPtr() { return g_RendererUpdateManager; }
// Requires Create to have run, while the pointer version above may be asked at any time.
RendererUpdateManager& GetRendererUpdateManager() { return *g_RendererUpdateManager; }

void RendererUpdateManager::Create()
{
    if (g_RendererUpdateManager == nullptr)
        g_RendererUpdateManager = VORUN_NEW(RendererUpdateManager, MemLabelId(kMemRenderer))();
}

void RendererUpdateManager::Destroy()
{
    if (g_RendererUpdateManager == nullptr)
        return;
    // The systems are given back before the manager is deleted, because their numbers are kept
    // only in its slots.
    g_RendererUpdateManager->UnregisterAll();
    VORUN_DELETE(g_RendererUpdateManager, MemLabelId(kMemRenderer));
    g_RendererUpdateManager = nullptr;
}

void RendererUpdateManager::RegisterRendererType(uint32_t type, uint64_t extraMask, UpdateCallback update,
                                                 CreateForAllCallback createAll, CreateForOneCallback createOne,
                                                 FreeCallback free)
{
    TypeSlot& slot = m_Slots[type];
    slot.update = update;
    slot.createAll = createAll;
    slot.createOne = createOne;
    slot.free = free;
    slot.system = GetTransformChangeDispatch().RegisterSystem(kRendererChangeKinds);
    // The type reacts to its own system's bit and to those in `extraMask`. System 5 with an extra
    // mask of 1 gives 0x21.
    slot.interestMask = extraMask | (slot.system >= 0 ? Bit(slot.system) : 0);
    slot.registered = true;
    // Must follow RegisterSystem, since the mask is read back from the dispatcher and has to
    // include the new system.
    RecomputeCombinedMask();
}

void RendererUpdateManager::SetSceneUpdateCallback(uint32_t type, SceneUpdateCallback callback)
{
    m_Slots[type].sceneUpdate = callback;
}

void RendererUpdateManager::UnregisterAll()
{
    // Uses the pointer form because the dispatcher may already be gone. The slots are still reset
    // then, including their scene callbacks.
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    for (TypeSlot& slot : m_Slots)
    {
        if (slot.registered && slot.system != -1 && dispatch != nullptr)
            dispatch->UnregisterSystem(slot.system);
        slot = TypeSlot();
    }
    m_CombinedMask = 0;
}

void RendererUpdateManager::RecomputeCombinedMask()
{
    // Holds the systems that listen for the renderer-owned kind of change, which are the ones
    // DirtyRenderer can wake.
    m_CombinedMask = GetTransformChangeDispatch().GetSystemsInterestedIn(kChangeRendererOwned);
}

void RendererUpdateManager::OnRendererAddedToScene(Renderer& renderer)
{
    const TypeSlot& slot = m_Slots[renderer.GetRendererType()];
    Transform* transform = TransformOf(renderer);
    if (slot.system == -1 || transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    // Interest has to be set before DirtyRenderer at the end, which raises bits only for systems
    // the transform is already of interest to.
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, slot.system, true);
    // There is one entry per type and transform, so a later renderer of the same type on the same
    // transform replaces the earlier one here.
    m_RenderersByTransform[renderer.GetRendererType()][transform] = &renderer;
    renderer.SetUpdateTransform(transform);
    FileUnderSlot(renderer, *transform, access);
    DirtyRenderer(renderer);
}

void RendererUpdateManager::FileUnderSlot(Renderer& renderer, const Transform& transform, const TransformAccess& access)
{
    ReleaseFiledEntry(renderer);
    uint32_t entry;
    // Reuses a released entry before growing the array. Growing can move the storage, so the
    // pointer that FillJobData hands out must not be in use while renderers are filed.
    if (!m_FreeFiled.empty())
    {
        entry = m_FreeFiled.back();
        m_FreeFiled.pop_back();
    }
    else
    {
        entry = static_cast<uint32_t>(m_Filed.size());
        m_Filed.push_back(FiledRenderer{});
    }
    m_Filed[entry] = FiledRenderer{&transform, &renderer, &renderer.GetWorldData(), renderer.GetRendererType()};
    // Entry numbers are stored plus one so that 0 can mean none: entry 4 is stored as 5.
    renderer.SetUpdateEntry(entry + 1);
    uint32_t& named = access.hierarchy->rendererEntry[access.index];
    // An unset slot holds 0, and 0 - 1 wraps to the largest uint32_t, which fails the size check.
    // The slot is taken over if it is unset or names an entry of another transform. Otherwise it
    // keeps naming the renderer filed first.
    const uint32_t current = named - 1;
    if (current >= m_Filed.size() || m_Filed[current].transform != &transform)
        named = entry + 1;
}

void RendererUpdateManager::ReleaseFiledEntry(Renderer& renderer)
{
    const uint32_t entry = renderer.GetUpdateEntry();
    if (entry == 0)
        return;
    // Clearing the entry sets its transform to null, so a hierarchy slot that still names it no
    // longer matches.
    m_Filed[entry - 1] = FiledRenderer{};
    m_FreeFiled.push_back(entry - 1);
    renderer.SetUpdateEntry(0);
}

// Lends pointers into the manager's own tables. They hold only until a renderer is added or
// removed.
void RendererUpdateManager::FillJobData(RendererUpdateJobData& data, int32_t type) const
{
    const TypeSlot& slot = m_Slots[type];
    data.frame = m_CurrentFrame;
    data.systemMask = slot.system >= 0 ? Bit(slot.system) : 0;
    data.renderers = &m_RenderersByTransform[type];
    data.filed = m_Filed.data();
    data.filedCount = static_cast<uint32_t>(m_Filed.size());
}

void RendererUpdateManager::ForgetRenderer(Renderer& renderer)
{
    // The slot keeps naming the entry; the released entry no longer matches its transform.
    ReleaseFiledEntry(renderer);
    const Transform* filed = renderer.GetUpdateTransform();
    if (filed == nullptr)
        return;
    RenderersByTransform& renderers = m_RenderersByTransform[renderer.GetRendererType()];
    auto found = renderers.find(filed);
    // Another renderer of the same type may have taken this place since, and its entry must stay.
    if (found != renderers.end() && found->value == &renderer)
        renderers.erase(found);
    renderer.SetUpdateTransform(nullptr);
}

void RendererUpdateManager::OnRendererRemovedFromScene(Renderer& renderer)
{
    // Comes before the early return so that the tables drop the renderer even when it has no
    // transform any more.
    ForgetRenderer(renderer);
    const TypeSlot& slot = m_Slots[renderer.GetRendererType()];
    Transform* transform = TransformOf(renderer);
    if (slot.system == -1 || transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, slot.system, false);
}

void RendererUpdateManager::DirtyRenderer(Renderer& renderer)
{
    Transform* transform = TransformOf(renderer);
    if (transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    TransformHierarchy& hierarchy = *access.hierarchy;
    // Limits the bits to systems that are interested in this transform, so the others get no false
    // change.
    const uint64_t bits = m_CombinedMask & hierarchy.interestMask[access.index];
    hierarchy.changeMask[access.index] |= bits;
    hierarchy.combinedChangeMask |= bits;
    GetTransformChangeDispatch().QueueHierarchyChanges(hierarchy);
}

bool RendererUpdateManager::IsUpToDate(Renderer& renderer) const
{
    const TypeSlot& slot = m_Slots[renderer.GetRendererType()];
    Transform* transform = TransformOf(renderer);
    if (!slot.registered || transform == nullptr)
        return false;
    const TransformAccess access = transform->GetTransformAccess();
    // Needs both conditions: without interest no changes are recorded, so an empty change mask
    // alone would prove nothing.
    return TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, slot.system) &&
           (access.hierarchy->changeMask[access.index] & slot.interestMask) == 0;
}

void RendererUpdateManager::UpdateSingleRenderer(Renderer& renderer)
{
    if (IsUpToDate(renderer))
        return;
    const TypeSlot& slot = m_Slots[renderer.GetRendererType()];
    Transform* transform = TransformOf(renderer);
    RendererScene* scene = GetRendererScenePtr();
    if (slot.createOne == nullptr || transform == nullptr || scene == nullptr)
        return;
    const MemLabelId label(kMemTempAlloc);
    RendererUpdateJobData* data = slot.createOne(*scene, renderer, label);
    FillJobData(*data, static_cast<int32_t>(renderer.GetRendererType()));
    // A renderer outside the scene has no place in the bounds array, so the callback is given none
    // to write to.
    if (!renderer.IsInScene())
        data->sceneBounds = nullptr;
    const TransformAccess access = transform->GetTransformAccess();
    // Read before the bits are cleared, and only this type's bits are cleared, so other systems
    // still see theirs. With interest 0x21, own bit 0x20 and pending 0x61, the mask keeps 0x40 and
    // `changed` is 0x21.
    const uint64_t pending = access.hierarchy->changeMask[access.index];
    access.hierarchy->changeMask[access.index] &= ~slot.interestMask;
    // The type's own bit is set even if nothing is pending, so the callback does not skip the
    // renderer.
    const uint64_t changed = data->systemMask | (slot.interestMask & pending);
    slot.update(*data, &access, &changed, 1);
    slot.free(data, label);
}

void RendererUpdateManager::UpdateAll(RendererScene& scene)
{
    BatchedUpdate batches[kTypeCount] = {};
    for (int32_t type = 0; type < kTypeCount; ++type)
    {
        const TypeSlot& slot = m_Slots[type];
        if (!slot.registered)
            continue;
        // All job data is created before the first dispatch, and `batches` keeps a fixed address
        // while the jobs read it.
        batches[type] = {slot.update, slot.createAll(scene, kJobDataLabel)};
        FillJobData(*batches[type].data, type);
    }
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (int32_t type = 0; type < kTypeCount; ++type)
    {
        if (m_Slots[type].registered)
            dispatch.GetAndClearChangedAsBatchedJobs(m_Slots[type].interestMask, &RunBatchedUpdate, &batches[type]);
    }
    // Freeing right after the dispatch loop relies on each dispatch call returning only when its
    // jobs are finished.
    for (int32_t type = 0; type < kTypeCount; ++type)
    {
        if (m_Slots[type].registered)
            m_Slots[type].free(batches[type].data, kJobDataLabel);
    }
    // A second call in the same frame still updates renderers but skips this, so the previous
    // matrices are not overwritten with this frame's.
    if (m_LastFrame < m_CurrentFrame)
    {
        StorePreviousMatrices(scene, -1);
        m_LastFrame = m_CurrentFrame;
        m_HandledTypeMask = 0;
    }
}

void RendererUpdateManager::UpdateRendererType(uint32_t type, RendererScene& scene)
{
    const TypeSlot& slot = m_Slots[type];
    if (!slot.registered)
        return;
    BatchedUpdate batch{slot.update, slot.createAll(scene, kJobDataLabel)};
    FillJobData(*batch.data, static_cast<int32_t>(type));
    GetTransformChangeDispatch().GetAndClearChangedAsBatchedJobs(slot.interestMask, &RunBatchedUpdate, &batch);
    slot.free(batch.data, kJobDataLabel);
    // The mask records types already stored this frame. `m_LastFrame` is not advanced here,
    // because the other types still have to be handled by UpdateAll.
    if (m_LastFrame < m_CurrentFrame && (m_HandledTypeMask & (1 << type)) == 0)
    {
        StorePreviousMatrices(scene, static_cast<int32_t>(type));
        m_HandledTypeMask |= 1 << type;
    }
}

void RendererUpdateManager::StorePreviousMatrices(RendererScene& scene, int32_t type)
{
    // A negative type stands for all types.
    if (type < 0)
        scene.ForEachRendererWithFrame(m_LastFrame, &UpdateStampOf, &StorePrevious);
    else
        scene.ForEachRendererWithFrameAndType(m_LastFrame, static_cast<uint32_t>(type), &UpdateStampOf, &StorePrevious);
}

void RendererUpdateManager::RunSceneUpdateCallbacks(RendererScene& scene)
{
    for (const TypeSlot& slot : m_Slots)
    {
        // Depends only on the callback being set, so a type can have one without having registered
        // an update.
        if (slot.sceneUpdate != nullptr)
            slot.sceneUpdate(scene, m_CurrentFrame);
    }
}

RendererUpdateJobData* RendererUpdateManager::CreateDefaultJobDataForAll(RendererScene& scene, MemLabelId label)
{
    // Sets only the first members; frame, masks and tables follow from FillJobData before the data
    // is used.
    return VORUN_NEW(RendererUpdateJobData, label){scene.GetBounds(), -1, 0};
}

RendererUpdateJobData* RendererUpdateManager::CreateDefaultJobDataForOne(RendererScene& scene, Renderer&,
                                                                         MemLabelId label)
{
    // One renderer gets the same data as all of them, since the callback learns which transform to
    // handle from its arguments.
    return CreateDefaultJobDataForAll(scene, label);
}

void RendererUpdateManager::FreeDefaultJobData(RendererUpdateJobData* data, MemLabelId label)
{
    // The label must be the one the data was created with.
    VORUN_DELETE(data, label);
}
