/*
 * Turns mesh renderers into world-space data for culling and into render nodes for drawing.
 * Setters and mesh messages refresh the cached mesh pointers and the local bounds, which marks the
 * transform as changed. The update job then combines transform and local bounds into the
 * renderer's world-data record and the scene's bounds array, and leaves static batches to
 * FreeJobData. Node building runs one loop in a main-thread and a job form; it reads the cached
 * pointers, so UpdateCachedMesh must have run before, and a job defers nodes whose meshes still
 * need an upload.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderNodeBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Renderer/LODGroup.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/Material/Material.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
// Raised by RegisterProbeAnchor and lowered by UnregisterProbeAnchor. CreateJobDataForAll sizes
// the deferred list from it, so unpaired calls would give that list a wrong length.
std::atomic<int32_t> g_SceneMeshRendererCount{0};

// Node flags word of the preparation path.
constexpr int32_t kMeshNodeAlways = 1 << 0;
constexpr int32_t kMeshNodeNotStaticBatched = 1 << 1;

// The transform job's record: the default job data, then the renderers left for the main thread.
struct MeshRendererJobData : RendererUpdateJobData
{
    // Also incremented when the list is full, so it can end above deferredCapacity; a reader has
    // to clamp it as FreeJobData does.
    std::atomic<uint32_t> deferredCount;
    uint32_t deferredCapacity;
    MeshRenderer** deferred;
};

// Null for an empty id, an id that resolves to nothing and an object of another type. The type
// check is what makes the downcast valid.
Mesh* ResolveMesh(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Mesh::GetClassType()) ? static_cast<Mesh*>(object) : nullptr;
}

// Gets the bounds of the transformed box without visiting its eight corners: the centre goes
// through the whole matrix, the extent through the absolute values of its 3x3 part. A quarter turn
// about z maps extents (1, 2, 3) to (2, 1, 3), since row 0 is (0, -1, 0) and gives 2. Without the
// absolute values, negative entries would shrink or invert the box.
AABB TransformBounds(const Matrix4x4f& m, const AABB& local)
{
    const Vector3f center = m.MultiplyPoint3(local.m_Center);
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
    {
        extent[row] = std::fabs(m.Get(row, 0)) * local.m_Extent.x + std::fabs(m.Get(row, 1)) * local.m_Extent.y +
                      std::fabs(m.Get(row, 2)) * local.m_Extent.z;
    }
    return AABB(center, extent);
}

// `record` is the renderer's.
void StoreWorldData(const MeshRenderer& renderer, RendererWorldData& record, const Matrix4x4f& world,
                    int32_t transformType, const MeshRendererJobData& data)
{
    // Must come before worldMatrix is overwritten below. The previous matrix moves on once per
    // frame value: with stamp 7 and frame 8 the old world matrix becomes the previous one, and a
    // second update in frame 8 leaves it alone. A stamp of -1 marks a record with no earlier
    // update, which takes the new matrix as its previous one and so shows no movement.
    if (record.updateStamp != data.frame)
    {
        record.previousWorldMatrix = record.updateStamp == -1 ? world : record.worldMatrix;
        record.updateStamp = data.frame;
    }
    // Both copies of the bounds are written from the same values, not one read back from the
    // other, so no store waits on another.
    const AABB bounds = TransformBounds(world, record.localBounds);
    record.worldMatrix = world;
    record.transformType = transformType;
    record.worldBounds.m_Center = bounds.m_Center;
    record.worldBounds.m_Extent = bounds.m_Extent;
    const int32_t handle = renderer.GetSceneHandle();
    // A handle of -1 means the renderer has no slot in the scene's array; its own record is still
    // written.
    if (handle != -1 && data.sceneBounds != nullptr)
    {
        data.sceneBounds[handle].m_Center = bounds.m_Center;
        data.sceneBounds[handle].m_Extent = bounds.m_Extent;
    }
}

void UpdateFromRenderingTransform(MeshRenderer& renderer, const MeshRendererJobData& data)
{
    Transform& transform = renderer.GetRenderingTransform();
    const TransformAccess access = transform.GetTransformAccess();
    StoreWorldData(renderer, renderer.GetWorldData(),
                   CalculateLocalToWorldMatrix(*access.hierarchy, static_cast<int32_t>(access.index)),
                   access.hierarchy->GetWorldTransformType(static_cast<int32_t>(access.index)), data);
}

// A renderer found for a changed transform, and the transform's game object, against which a
// renderer filed by the update manager is checked once it has been fetched.
struct FoundRenderer
{
    MeshRenderer* renderer;
    const GameObject* gameObject;
    bool filed;
    // The record, for a renderer found through the transform's slot.
    RendererWorldData* worldData = nullptr;
};

MeshRenderer* FirstMeshRendererOf(const GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
}

// The renderer the update manager filed under the transform (through the slot, else its table),
// else the game object's first mesh renderer. One found through the slot needs no check.
FoundRenderer FindMeshRenderer(const TransformAccess& access, const RendererUpdateJobData& data)
{
    if (const FiledRenderer* filed = FindFiledEntry(data, access, kRendererTypeMesh))
        return {static_cast<MeshRenderer*>(filed->renderer), nullptr, false, filed->worldData};
    const RenderersByTransform* renderers = data.renderers;
    const Transform* transform = access.hierarchy->transforms[access.index];
    if (transform == nullptr)
        return {nullptr, nullptr, false};
    const GameObject* gameObject = transform->GetGameObjectPtr();
    if (renderers != nullptr)
    {
        auto found = renderers->find(transform);
        if (found != renderers->end())
            return {static_cast<MeshRenderer*>(found->value), gameObject, true};
    }
    return {FirstMeshRendererOf(gameObject), gameObject, false};
}

// Settles a renderer taken from the manager's table: it counts if its game object is the
// transform's, otherwise the game object is searched again. The check reads the renderer's own
// memory, so it waits until the update, when the prefetch has had time to finish, instead of
// happening in FindMeshRenderer.
MeshRenderer* CheckedRenderer(const FoundRenderer& found)
{
    if (!found.filed || found.renderer->GetGameObjectPtr() == found.gameObject)
        return found.renderer;
    return FirstMeshRendererOf(found.gameObject);
}

// Hierarchies, the filed-renderer table, renderers and their world-data records are separate
// memory: each transform's slot (its pointer and entry) is fetched well ahead, then its filed
// entry (or, without one, the transform and its table bucket), then the renderer's update line
// and its record a few items before its update, so the loads overlap instead of queueing. The
// prefetch helpers are always inlined: a separate copy reads as free of side effects to the
// compiler, which then drops the calls.
constexpr uint32_t kSlotLookAhead = 16;
constexpr uint32_t kTransformLookAhead = 8;
// Also the length of the ring in UpdateMeshRenderers. It should stay the shortest of the three
// distances, because this stage reads what the other two fetched.
constexpr uint32_t kRendererLookAhead = 4;

[[gnu::always_inline]] inline void PrefetchTransformSlot(const TransformAccess* accesses, uint32_t at, uint32_t count)
{
    if (at >= count)
        return;
    __builtin_prefetch(&accesses[at].hierarchy->transforms[accesses[at].index]);
    __builtin_prefetch(&accesses[at].hierarchy->rendererEntry[accesses[at].index]);
}

[[gnu::always_inline]] inline void PrefetchTransform(const TransformAccess* accesses, uint32_t at, uint32_t count,
                                                     const RendererUpdateJobData& data)
{
    if (at >= count)
        return;
    if (const FiledRenderer* filed = FiledEntryOf(data, accesses[at]))
    {
        __builtin_prefetch(filed);
        return;
    }
    const Transform* transform = accesses[at].hierarchy->transforms[accesses[at].index];
    __builtin_prefetch(transform);
    if (data.renderers != nullptr)
        data.renderers->prefetch(transform);
}

FoundRenderer FindAndPrefetch(const TransformAccess* accesses, uint32_t at, uint32_t count,
                              const RendererUpdateJobData& data)
{
    if (at >= count)
        return {nullptr, nullptr, false};
    const FoundRenderer found = FindMeshRenderer(accesses[at], data);
    if (found.renderer == nullptr)
        return found;
    found.renderer->PrefetchUpdateFields();
    // Without the record at hand, the renderer's start: its game object is checked at its update,
    // by when this has arrived, and the record is read from it.
    if (found.worldData != nullptr)
        PrefetchWorldData(*found.worldData);
    else
        __builtin_prefetch(found.renderer);
    return found;
}

// Works as a pipeline: while item i is stored, the slot of i + 16, the entry or transform of i + 8
// and the renderer of i + 4 are being fetched. The three loops at the start fill the pipeline for
// the first items. The helpers ignore positions past `count`, so a batch shorter than the
// look-ahead needs no special case.
void UpdateMeshRenderers(RendererUpdateJobData& base, const TransformAccess* accesses, const uint64_t*, uint32_t count)
{
    auto& data = static_cast<MeshRendererJobData&>(base);
    FoundRenderer ahead[kRendererLookAhead];
    for (uint32_t i = 0; i < kSlotLookAhead; ++i)
        PrefetchTransformSlot(accesses, i, count);
    for (uint32_t i = 0; i < kTransformLookAhead; ++i)
        PrefetchTransform(accesses, i, count, data);
    for (uint32_t i = 0; i < kRendererLookAhead; ++i)
        ahead[i] = FindAndPrefetch(accesses, i, count, data);
    for (uint32_t i = 0; i < count; ++i)
    {
        PrefetchTransformSlot(accesses, i + kSlotLookAhead, count);
        PrefetchTransform(accesses, i + kTransformLookAhead, count, data);
        // Copied out before the next line reuses the slot: at i = 5, slot 1 holds item 5 and then
        // receives item 9. Swapping the two lines would lose item 5.
        const FoundRenderer found = ahead[i % kRendererLookAhead];
        ahead[i % kRendererLookAhead] = FindAndPrefetch(accesses, i + kRendererLookAhead, count, data);
        if (found.renderer == nullptr)
            continue;
        MeshRenderer* renderer = CheckedRenderer(found);
        if (renderer == nullptr)
            continue;
        // A static batch draws with its root's (or the identity) transform, which belongs to
        // another hierarchy: the main thread finishes it.
        if (renderer->GetStaticBatchSubMeshCount() != 0)
        {
            // The counter just hands out distinct slots to concurrent batches, so relaxed order is
            // enough, provided the list is read after the jobs have ended.
            const uint32_t slot = data.deferredCount.fetch_add(1, std::memory_order_relaxed);
            if (slot < data.deferredCapacity)
                data.deferred[slot] = renderer;
            continue;
        }
        const TransformAccess& access = accesses[i];
        const int32_t index = static_cast<int32_t>(access.index);
        // The filed entry's record needs no wait for the renderer's line.
        RendererWorldData& record = found.worldData != nullptr ? *found.worldData : renderer->GetWorldData();
        StoreWorldData(*renderer, record, CalculateLocalToWorldMatrix(*access.hierarchy, index),
                       access.hierarchy->GetWorldTransformType(index), data);
    }
}

// Puts the record and its list of `capacity` pointers into one block; a capacity of 3 adds three
// pointers right behind the record. The block has to go back through FreeJobData, which runs the
// destructor and frees record and list together.
RendererUpdateJobData* CreateJobData(RendererScene& scene, MemLabelId label, uint32_t capacity)
{
    const size_t size = sizeof(MeshRendererJobData) + sizeof(MeshRenderer*) * capacity;
    void* block = VORUN_MALLOC(label, size);
    auto* data = new (block) MeshRendererJobData();
    // The pointer is taken once, so the scene's bounds array must not move until FreeJobData has
    // made its last writes through it.
    data->sceneBounds = scene.GetBounds();
    data->frame = -1;
    data->systemMask = 0;
    data->deferredCount.store(0, std::memory_order_relaxed);
    data->deferredCapacity = capacity;
    data->deferred = reinterpret_cast<MeshRenderer**>(data + 1);
    return data;
}

RendererUpdateJobData* CreateJobDataForAll(RendererScene& scene, MemLabelId label)
{
    // The clamp keeps a negative count from turning into a huge unsigned capacity.
    return CreateJobData(scene, label, static_cast<uint32_t>(std::max(g_SceneMeshRendererCount.load(), 0)));
}

RendererUpdateJobData* CreateJobDataForOne(RendererScene& scene, Renderer&, MemLabelId label)
{
    return CreateJobData(scene, label, 1);
}

// Finishes the update as well as freeing the record: the static batches that the jobs put aside
// are stored here, while the frame and the bounds pointer are still at hand. It must run after the
// jobs that use the record have ended; without it those renderers would keep their old world
// matrix and bounds.
void FreeJobData(RendererUpdateJobData* base, MemLabelId label)
{
    auto* data = static_cast<MeshRendererJobData*>(base);
    const uint32_t count = std::min(data->deferredCount.load(std::memory_order_relaxed), data->deferredCapacity);
    for (uint32_t i = 0; i < count; ++i)
        UpdateFromRenderingTransform(*data->deferred[i], *data);
    data->~MeshRendererJobData();
    VORUN_FREE(label, data);
}

void OnMeshChanged(Object* receiver, int32_t, MessageData&) { static_cast<MeshRenderer*>(receiver)->UpdateLocalAABB(); }

// Merges the minimum and maximum corners over the range, then converts back to centre and extent.
// Two submeshes centred at 0 and 4 on an axis, both with extent 1, give -1 and 5, hence centre 2
// and extent 3. Indices past the mesh's submesh count are ignored.
AABB SubMeshBoundsUnion(const Mesh& mesh, uint32_t first, uint32_t count)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Vector3f min(kInf, kInf, kInf);
    Vector3f max(-kInf, -kInf, -kInf);
    for (uint32_t i = first; i < first + count && i < mesh.GetSubMeshCount(); ++i)
    {
        const AABB& bounds = mesh.GetSubMesh(i).localAABB;
        for (int axis = 0; axis < 3; ++axis)
        {
            min[axis] = std::min(min[axis], bounds.m_Center[axis] - bounds.m_Extent[axis]);
            max[axis] = std::max(max[axis], bounds.m_Center[axis] + bounds.m_Extent[axis]);
        }
    }
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

// A null mesh needs no upload, so the optional additional mesh can be passed unchecked.
bool MeshNeedsUpload(const Mesh* mesh)
{
    return mesh != nullptr && (mesh->GetStateFlags() & (kMeshVertexDataDirty | kMeshIndexDataDirty)) != 0;
}
} // namespace

template <typename Transfer> void TransferMeshRendererLayout(MeshRenderer& renderer, Transfer& transfer)
{
    // m_MeshID is not transferred here: the mesh filter stores it and copies it in.
    transfer.TransferObjectReference("m_AdditionalVertexStreams", "PPtr<Mesh>", renderer.m_AdditionalVertexStreams, 1);
}

IMPLEMENT_OBJECT_CLASS_FULL(MeshRenderer, Renderer, "MeshRenderer", "", "Core", MeshRenderer::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&MeshRenderer::InitializeClass, nullptr, &MeshRenderer::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(MeshRenderer, Renderer, TransferMeshRendererLayout)

void RegisterMeshRendererClass(TypeRegistry& registry) { REGISTER_CLASS(MeshRenderer); }

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererTypeMesh)
{
    UpdateLocalAABB();
}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(GetClassType(), kOnDidModifyMesh, &OnMeshChanged, nullptr);
    handler.SetMessageCallback(GetClassType(), kOnDidModifyMeshBounds, &OnMeshChanged, nullptr);
    handler.SetMessageCallback(
        GetClassType(), kOnDidModifyMeshDelete,
        [](Object* receiver, int32_t, MessageData&) { static_cast<MeshRenderer*>(receiver)->OnMeshDeleted(); },
        Mesh::GetClassType());
    // The manager has to exist before the next line fetches it. The registered functions belong
    // together: both creators return a MeshRendererJobData, the type that the update and free
    // functions cast to.
    RendererUpdateManager::Create();
    GetRendererUpdateManager().RegisterRendererType(kRendererTypeMesh, 0, &UpdateMeshRenderers, &CreateJobDataForAll,
                                                    &CreateJobDataForOne, &FreeJobData);
    RegisterRenderNodeBuilder(kRendererTypeMesh, &BuildRenderNodesOnMainThread, &BuildRenderNodesOnJob);
}

void MeshRenderer::CleanupClass() { RegisterRenderNodeBuilder(kRendererTypeMesh, nullptr, nullptr); }

int32_t MeshRenderer::GetSceneMeshRendererCount() { return g_SceneMeshRendererCount.load(); }

void MeshRenderer::CleanupOnMainThread()
{
    // The user entries go while the pointers are still set; otherwise the meshes would keep a
    // renderer that is being cleaned up among their users.
    if (m_CachedMesh != nullptr)
        m_CachedMesh->RemoveObjectUser(*this);
    if (m_CachedAdditionalMesh != nullptr)
        m_CachedAdditionalMesh->RemoveObjectUser(*this);
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    Renderer::CleanupOnMainThread();
}

void MeshRenderer::OnCreatedOrLoaded(int32_t mode)
{
    Renderer::OnCreatedOrLoaded(mode);
    // A filter loaded earlier has already copied its id in; this turns the ids into pointers.
    UpdateCachedMesh();
}

void MeshRenderer::RegisterProbeAnchor()
{
    Renderer::RegisterProbeAnchor();
    g_SceneMeshRendererCount.fetch_add(1);
}

void MeshRenderer::UnregisterProbeAnchor()
{
    g_SceneMeshRendererCount.fetch_sub(1);
    Renderer::UnregisterProbeAnchor();
}

InstanceID MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && GetStaticBatchSubMeshCount() != 0 ? m_CachedMesh->GetInstanceID()
                                                                        : kInstanceIDNone;
}

void MeshRenderer::SetSharedMesh(InstanceID mesh)
{
    m_MeshID = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::SetAdditionalVertexStreams(InstanceID mesh)
{
    m_AdditionalVertexStreams = mesh;
    UpdateCachedMesh();
}

// Has to follow a change of either id, because nodes and bounds are made from the pointers. User
// entries move only when a pointer really changes, so repeated calls do not add this renderer
// twice. The bounds are redone in either case, after the pointers and the batch range they depend
// on.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = ResolveMesh(m_MeshID);
    if (mesh != m_CachedMesh)
    {
        if (m_CachedMesh != nullptr)
        {
            // The batch range indexes submeshes of the old mesh and would select unrelated ones in
            // the new mesh. With no old mesh, as on first load, a range that is already present is
            // kept.
            ClearStaticBatchInfo();
            m_CachedMesh->RemoveObjectUser(*this);
        }
        m_CachedMesh = mesh;
        if (mesh != nullptr)
            mesh->AddObjectUser(*this);
    }
    Mesh* additional = ResolveMesh(m_AdditionalVertexStreams);
    if (additional != m_CachedAdditionalMesh)
    {
        if (m_CachedAdditionalMesh != nullptr)
            m_CachedAdditionalMesh->RemoveObjectUser(*this);
        m_CachedAdditionalMesh = additional;
        if (additional != nullptr)
            additional->AddObjectUser(*this);
    }
    UpdateLocalAABB();
}

// The ids are kept, so a later UpdateCachedMesh can resolve them again; until then the renderer
// has zero bounds and gets no node.
void MeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    UpdateLocalAABB();
}

// A static batch takes just its own part of the mesh: first submesh 2 with count 3 covers
// submeshes 2, 3 and 4. The bounds of the whole mesh would be too large for culling it.
void MeshRenderer::UpdateLocalAABB()
{
    const uint16_t count = GetStaticBatchSubMeshCount();
    if (m_CachedMesh == nullptr)
        SetLocalBounds(AABB::zero);
    else if (count == 0)
        SetLocalBounds(m_CachedMesh->GetBounds());
    else
        SetLocalBounds(SubMeshBoundsUnion(*m_CachedMesh, GetStaticBatchFirstSubMesh(), count));
    // New local bounds change the world bounds even if the transform has not moved; the mark makes
    // the update recompute them.
    MarkTransformChanged();
}

// The mesh references of a run of nodes that share their meshes, taken in one add when the run
// ends: the jobs would otherwise all increment the same counters node by node.
struct MeshRenderer::MeshReferenceBatch
{
    const Mesh* mesh = nullptr;
    const Mesh* additional = nullptr;
    // The record that went through Init. Later nodes of the run are copied from it, and its
    // references are the ones added in Flush, so it must stay valid until then.
    const MeshRenderingData* first = nullptr;
    // Copies made from `first`, not counting it: a run of five nodes ends with 4 here and a single
    // AddReferences call.
    int32_t pending = 0;

    void Flush()
    {
        if (pending > 0)
            MeshRenderingData::AddReferences(*first, pending);
        *this = MeshReferenceBatch();
    }
};

// Adds the mesh part to a node and needs a cached mesh. If the batch matches both meshes, the
// record is copied and its references are merely counted; otherwise it goes through Init and,
// given a batch, starts a new run.
void MeshRenderer::FinishMeshNode(RenderNode& node, RenderNodeFrameAllocator& frame, MeshReferenceBatch* batch)
{
    node.batchingKey = static_cast<int32_t>(m_CachedMesh->GetInternalMeshID());
    auto* record =
        static_cast<MeshRenderingData*>(frame.Allocate(sizeof(MeshRenderingData), alignof(MeshRenderingData)));
    // The node stays without custom data and callbacks; FillPreparedNode checks frame.failed
    // afterwards.
    if (record == nullptr)
        return;
    if (batch != nullptr && batch->first != nullptr && batch->mesh == m_CachedMesh &&
        batch->additional == m_CachedAdditionalMesh)
    {
        new (record) MeshRenderingData(*batch->first);
        record->rendererInstanceID = GetInstanceID();
        ++batch->pending;
    }
    else
    {
        new (record) MeshRenderingData();
        MeshRenderingData::Init(*record, *m_CachedMesh, m_CachedAdditionalMesh, GetInstanceID(), nullptr, nullptr);
        if (batch != nullptr)
        {
            // Adds the previous run's references before its count is overwritten.
            batch->Flush();
            *batch = {m_CachedMesh, m_CachedAdditionalMesh, record, 0};
        }
    }
    node.customData = record;
    node.drawCallback = &DrawMeshRenderNode;
    node.batchDrawCallback = &DrawMeshRenderNodes;
    node.releaseCallback = &ReleaseMeshRenderNode;
}

int32_t MeshRenderer::FillRenderNode(RenderNodeQueue& queue)
{
    if (m_CachedMesh == nullptr)
        return -1;
    if (MeshNeedsUpload(m_CachedMesh))
        m_CachedMesh->CreateGpuBuffers();
    if (MeshNeedsUpload(m_CachedAdditionalMesh))
        m_CachedAdditionalMesh->CreateGpuBuffers();
    const int32_t index = Renderer::FillRenderNode(queue);
    FinishMeshNode(queue.GetNode(static_cast<uint32_t>(index)), queue.GetFrameAllocator());
    return index;
}

void MeshRenderer::BuildRenderNodesOnMainThread(RenderNodeJobRecord& record) { BuildRenderNodes(record, false); }

void MeshRenderer::BuildRenderNodesOnJob(RenderNodeJobRecord& record) { BuildRenderNodes(record, true); }

namespace
{
// The visible nodes' renderers and their world-data records are scattered: each renderer's first
// line is fetched a few nodes before its fill, and its record, named there, half as many.
constexpr int32_t kNodeRendererLookAhead = 8;
// The record's address is read from the renderer, so this distance has to stay below the
// renderer's, or the read would wait for a line that has not arrived.
constexpr int32_t kNodeRecordLookAhead = 4;

[[gnu::always_inline]] inline void PrefetchNodeRenderer(const RenderNodeJobRecord& record, int32_t at)
{
    if (at < record.end)
    {
        if (const BaseRenderer* renderer = record.GetSceneNode(at).renderer)
            renderer->PrefetchUpdateFields();
    }
}

[[gnu::always_inline]] inline void PrefetchNodeRecord(const RenderNodeJobRecord& record, int32_t at)
{
    if (at < record.end)
    {
        if (const BaseRenderer* renderer = record.GetSceneNode(at).renderer)
            PrefetchWorldData(renderer->GetWorldData());
    }
}
} // namespace

// Walks on from record.position, which is kept in the record, so a stop at another renderer type
// leaves it on that node for whoever continues. A node pending removal or without a mesh is
// skipped and yields nothing; the others go to FillPreparedNode or are deferred.
void MeshRenderer::BuildRenderNodes(RenderNodeJobRecord& record, bool onJob)
{
    MeshReferenceBatch batch;
    for (int32_t i = 0; i < kNodeRendererLookAhead; ++i)
        PrefetchNodeRenderer(record, record.position + i);
    for (int32_t i = 0; i < kNodeRecordLookAhead; ++i)
        PrefetchNodeRecord(record, record.position + i);
    for (; record.position < record.end; ++record.position)
    {
        PrefetchNodeRenderer(record, record.position + kNodeRendererLookAhead);
        PrefetchNodeRecord(record, record.position + kNodeRecordLookAhead);
        const SceneNode& sceneNode = record.GetSceneNode(record.position);
        if (sceneNode.renderer->GetRendererType() != kRendererTypeMesh)
            break;
        // Valid only because the type check above has ended the run for other renderers.
        auto& renderer = static_cast<MeshRenderer&>(*static_cast<Renderer*>(sceneNode.renderer));
        if ((sceneNode.flags & kSceneNodeRemovalPending) != 0 || renderer.m_CachedMesh == nullptr)
            continue;
        // A job does not create GPU buffers: it defers the node, while the main-thread form
        // uploads first and goes on.
        const bool needsUpload =
            MeshNeedsUpload(renderer.m_CachedMesh) || MeshNeedsUpload(renderer.m_CachedAdditionalMesh);
        if (needsUpload && !onJob)
        {
            renderer.m_CachedMesh->CreateGpuBuffers();
            if (renderer.m_CachedAdditionalMesh != nullptr)
                renderer.m_CachedAdditionalMesh->CreateGpuBuffers();
        }
        if ((onJob && needsUpload) || !renderer.FillPreparedNode(record, sceneNode, onJob, batch))
            DeferRenderNodeToMainThread(record);
    }
    // Reached after the break as well. Without it the copies of the last run would never have
    // their mesh references added.
    batch.Flush();
}

// True means the node is settled, either built or dropped; false asks the caller to defer it. The
// output position advances here for a built node alone, so a slot that was begun but not completed
// is not counted as output.
bool MeshRenderer::FillPreparedNode(RenderNodeJobRecord& record, const SceneNode& sceneNode, bool onJob,
                                    MeshReferenceBatch& batch)
{
    // The preparation leaves the slots uninitialised.
    RenderNode& node = *new (&record.nodes[record.outputPosition]) RenderNode();
    RenderNodeFrameAllocator frame{&record.cursor};
    // Returning before FinishMeshNode means that no mesh references are pending for this node.
    if (!FillRendererPartOfNode(frame, node, CalculateNodeLODFade(*record.preparation, sceneNode), onJob))
        return false;
    FinishMeshNode(node, frame, &batch);
    // A renderer outside a static batch gets 1 | 2 = 3, one inside a batch gets 1.
    node.nodeModeWord = kMeshNodeAlways | (GetStaticBatchSubMeshCount() == 0 ? kMeshNodeNotStaticBatched : 0);
    if (!frame.failed)
    {
        ++record.outputPosition;
        return true;
    }
    // A node whose side records found no page is dropped: the renderer gets no node this frame.
    // Its references are taken before they are dropped.
    batch.Flush();
    // The flush has also emptied the batch, whose first record may belong to the node released
    // here, so the next node starts a run of its own instead of copying from it.
    GetPreparationQueue(*record.preparation).ReleaseNode(uint32_t(record.outputPosition));
    return true;
}
