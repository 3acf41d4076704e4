/*
 * Holds the state a particle system is drawn with: stored settings, mesh references with their
 * resolved cache, the vertex layout and the render data that goes into the render nodes.
 * InitializeClass connects the class to messages, transform updates, device events and node
 * building, and gives the particle system a table of functions that find the renderer through the
 * shared game object. Setters that affect the vertex layout zero its hash, and
 * UpdateVertexStreamLayout rebuilds it later. Mesh references are resolved into a gapless cache,
 * which the layout, bounds and instancing code read. Node filling takes the render data as it
 * stands at that moment.
 */
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"

#include "Modules/ParticleSystem/ParticleRendererCalls.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJobs.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodeDrawing.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleRendererBounds.h"
#include "Modules/ParticleSystem/Renderer/UVModuleSpriteFrames.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData/StripConversion.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

namespace
{
// The device owns the stencil states: they go with it.
void OnGraphicsDeviceEvent(int32_t eventType)
{
    if (eventType == 1)
        ClearSpriteMaskStencilStates();
}

// Null covers both a system without a game object and a game object without a particle renderer;
// the functions below treat the two alike.
ParticleSystemRenderer* RendererOf(const ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
}

// The present bit is set for an existing renderer whatever its state, which lets RendererStatus
// use 0 for no renderer.
uint32_t StatusOf(const ParticleSystemRenderer& renderer)
{
    return kParticleRendererPresent | (renderer.IsRegistered() ? kParticleRendererRegistered : 0u) |
           ((renderer.GetFlags() & kRendererVisible) != 0 ? kParticleRendererSeen : 0u);
}

uint32_t RendererStatus(const ParticleSystem& system)
{
    const ParticleSystemRenderer* renderer = RendererOf(system);
    return renderer != nullptr ? StatusOf(*renderer) : 0u;
}

uint32_t MarkRendererChangedAndShow(ParticleSystem& system)
{
    ParticleSystemRenderer* renderer = RendererOf(system);
    if (renderer == nullptr)
        return 0;
    // Taken before SetVisible, so the caller learns whether the renderer was visible before this
    // call and not the state the call has just set.
    const uint32_t status = StatusOf(*renderer);
    renderer->MarkTransformChanged();
    renderer->SetVisible(true);
    return status;
}

void MarkRendererTransformChanged(ParticleSystem& system)
{
    if (ParticleSystemRenderer* renderer = RendererOf(system))
        renderer->MarkTransformChanged();
}

void SetRendererVisible(ParticleSystem& system, bool visible)
{
    if (ParticleSystemRenderer* renderer = RendererOf(system))
        renderer->SetVisible(visible);
}

EngineString AddRenderer(ParticleSystem& system)
{
    EngineString error;
    AddComponent(system.GetGameObject(), ParticleSystemRenderer::GetClassType(), nullptr, &error);
    return error;
}

void ProcessRendererTransformChanges()
{
    RendererUpdateManager* updates = GetRendererUpdateManagerPtr();
    RendererScene* scene = GetRendererScenePtr();
    // Runs the update for particle renderers alone, and not at all while either the update manager
    // or the scene does not exist.
    if (updates != nullptr && scene != nullptr)
        updates->UpdateRendererType(kRendererTypeParticle, *scene);
}

bool RendererStepSettings(const ParticleSystem& system, ParticleRendererStepSettings& settings)
{
    const ParticleSystemRenderer* renderer = RendererOf(system);
    // On false the settings are left as the caller passed them.
    if (renderer == nullptr)
        return false;
    settings.hasRenderer = true;
    settings.renderMode = uint16_t(renderer->GetRenderMode());
    settings.velocityScale = renderer->GetVelocityScale();
    settings.lengthScale = renderer->GetLengthScale();
    settings.pivot = renderer->GetPivot();
    // Without a cached mesh the bounds are inverted infinities, and their difference would be
    // minus infinity, so meshSize keeps the value it came with.
    if (renderer->GetCachedMeshCount() != 0)
        settings.meshSize = renderer->GetMeshBoundsMax() - renderer->GetMeshBoundsMin();
    // The two noise flags come from the layout as last built; a change of streams shows here after
    // UpdateVertexStreamLayout has run.
    settings.usesNoiseSumStreams = renderer->GetVertexLayout().hasNoiseSumStreams;
    settings.usesNoiseStreams = renderer->GetVertexLayout().hasNoiseStreams;
    return true;
}

ParticleSystem* SystemOf(const Renderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}

// Type-tree meta flags of the alignment, the custom-stream and the instancing fields, and the
// one added to the pivot's node.
constexpr uint32_t kParticleRendererFieldMeta = 0x800000;
constexpr uint32_t kParticlePivotMeta = 0x200000;
constexpr int32_t kStripTopology = 1;
const MemLabelId kInstanceBufferLabel(19);

// Gives null for an empty reference, for one that does not resolve and for an object of another
// type. The type check is what makes the static_cast valid.
Mesh* ResolveMesh(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Mesh::GetClassType()) ? static_cast<Mesh*>(object) : nullptr;
}

// The strip of sub-mesh 0 as a 32-bit triangle list, read with the mesh's index width.
void ConvertStrip(const Mesh& mesh, dynamic_array<uint32_t>& out)
{
    const SubMesh& subMesh = mesh.GetSubMesh(0);
    const uint8_t* indices = mesh.GetSubMeshIndexData(0);
    // Without index data the output list stays as it was, which is empty when called from
    // UpdateCachedMeshes.
    if (indices == nullptr)
        return;
    if (mesh.GetIndexSize() == 4)
        AppendStripAsTriangleList(reinterpret_cast<const uint32_t*>(indices), subMesh.indexCount, out);
    else
        AppendStripAsTriangleList(reinterpret_cast<const uint16_t*>(indices), subMesh.indexCount, out);
}
} // namespace

// Describes the stored fields once for the different transfer kinds. A remapping transfer visits
// just the object references and leaves early. For the others, the order of the calls and the
// Align steps define the stored form, so moving or adding a field changes the data format.
template <typename Transfer>
void TransferParticleSystemRendererLayout(ParticleSystemRenderer& renderer, Transfer& transfer)
{
    transfer.SetVersion(ParticleSystemRenderer::kVersion);
    if constexpr (Transfer::IsRemapping())
    {
        transfer.TransferObjectReference("m_Mesh", "PPtr<Mesh>", renderer.m_Meshes[0]);
        transfer.TransferObjectReference("m_Mesh1", "PPtr<Mesh>", renderer.m_Meshes[1]);
        transfer.TransferObjectReference("m_Mesh2", "PPtr<Mesh>", renderer.m_Meshes[2]);
        transfer.TransferObjectReference("m_Mesh3", "PPtr<Mesh>", renderer.m_Meshes[3]);
        return;
    }
    else
    {
        // Remembered so that the end of the function can tell whether the transfer changed them;
        // both feed the vertex layout.
        const uint16_t modeBefore = renderer.m_RenderMode;
        const bool instancingBefore = renderer.m_EnableGPUInstancing;
        transfer.Transfer("m_RenderMode", renderer.m_RenderMode);
        transfer.Transfer("m_SortMode", renderer.m_SortMode);
        transfer.Transfer("m_MinParticleSize", renderer.m_MinParticleSize);
        transfer.Transfer("m_MaxParticleSize", renderer.m_MaxParticleSize);
        transfer.Transfer("m_CameraVelocityScale", renderer.m_CameraVelocityScale);
        transfer.Transfer("m_VelocityScale", renderer.m_VelocityScale);
        transfer.Transfer("m_LengthScale", renderer.m_LengthScale);
        transfer.Transfer("m_SortingFudge", renderer.m_SortingFudge);
        transfer.Transfer("m_NormalDirection", renderer.m_NormalDirection);
        transfer.Transfer("m_RenderAlignment", renderer.m_RenderAlignment, kParticleRendererFieldMeta);
        transfer.Transfer("m_Pivot", renderer.m_Pivot, kParticlePivotMeta);
        transfer.Transfer("m_UseCustomVertexStreams", renderer.m_UseCustomVertexStreams, kParticleRendererFieldMeta);
        transfer.Transfer("m_EnableGPUInstancing", renderer.m_EnableGPUInstancing, kParticleRendererFieldMeta);
        transfer.Align();
        // The stored vector holds the entries before the marker; a longer stored list keeps its
        // first 45.
        dynamic_array<uint8_t> streams;
        // The vector is filled from the renderer when the transfer does not read; a reading
        // transfer starts from an empty one.
        if constexpr (!Transfer::IsReading())
            streams.assign(renderer.m_VertexStreams.ids,
                           renderer.m_VertexStreams.ids + renderer.m_VertexStreams.Count());
        const bool streamsRead = transfer.Transfer("m_VertexStreams", streams);
        if constexpr (Transfer::IsReading())
        {
            // Data without the stream list leaves the current streams and their layout alone.
            if (streamsRead)
            {
                renderer.m_VertexStreams.Assign(streams.data(), static_cast<int32_t>(streams.size()));
                renderer.m_Layout.hash = 0;
            }
        }
        transfer.Align();
        transfer.TransferObjectReference("m_Mesh", "PPtr<Mesh>", renderer.m_Meshes[0]);
        transfer.TransferObjectReference("m_Mesh1", "PPtr<Mesh>", renderer.m_Meshes[1]);
        transfer.TransferObjectReference("m_Mesh2", "PPtr<Mesh>", renderer.m_Meshes[2]);
        transfer.TransferObjectReference("m_Mesh3", "PPtr<Mesh>", renderer.m_Meshes[3]);
        // Steps for data of older versions. They run after the fields above have been read,
        // because they depend on the render mode and overwrite values just loaded. A version 1
        // asset passes through every step, a version 4 asset only through the first.
        if constexpr (std::is_same_v<Transfer, TypeTreeCheckedRead>)
        {
            if (transfer.StoredVersionAtMost(4))
                renderer.m_EnableGPUInstancing = false;
            if (transfer.StoredVersionAtMost(3) && renderer.m_RenderMode == kParticleRenderModeMesh)
                renderer.m_RenderAlignment = kParticleRenderAlignmentLocal;
            // The pivot of stretched particles counts half in the current version, so a stored (0,
            // 1, 0) becomes (0, 0.5, 0).
            if (transfer.StoredVersionAtMost(3) && renderer.m_RenderMode == kParticleRenderModeStretch)
                renderer.m_Pivot = renderer.m_Pivot * 0.5f;
            if (transfer.StoredVersionAtMost(2))
            {
                // Starts at the default mask, so data without the field converts to the default
                // streams. The converted list replaces whatever the transfer of m_VertexStreams
                // left.
                int32_t mask = static_cast<int32_t>(kParticleDefaultStreamMask);
                transfer.Transfer("m_VertexStreamMask", mask);
                renderer.m_VertexStreams = ConvertParticleStreamMask(static_cast<uint32_t>(mask));
                renderer.m_Layout.hash = 0;
                // Only data up to version 1 gets this: a mask that differs from the default is
                // taken as a choice of custom streams. Version 2 data keeps its stored flag.
                if (static_cast<uint32_t>(mask) != kParticleDefaultStreamMask && transfer.StoredVersionAtMost(1))
                    renderer.m_UseCustomVertexStreams = true;
            }
        }
        transfer.Transfer("m_MaskInteraction", renderer.m_MaskInteraction);
        // Compared at the end so that instancing turned off by the version step counts as a change
        // too. When nothing changed, the built layout stays valid.
        if (renderer.m_RenderMode != modeBefore || renderer.m_EnableGPUInstancing != instancingBefore)
            renderer.m_Layout.hash = 0;
    }
}

IMPLEMENT_OBJECT_CLASS_FULL(ParticleSystemRenderer, Renderer, "ParticleSystemRenderer", "", "ParticleSystem",
                            ParticleSystemRenderer::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&ParticleSystemRenderer::InitializeClass, nullptr,
                                           &ParticleSystemRenderer::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(ParticleSystemRenderer, Renderer, TransferParticleSystemRendererLayout)

void RegisterParticleSystemRendererClass(TypeRegistry& registry) { REGISTER_CLASS(ParticleSystemRenderer); }

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererTypeParticle)
{
    ResetFields();
}

// CleanupOnMainThread normally runs first and leaves a fresh render record, so the release below
// matters when that step was skipped.
ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // A renderer destroyed without its main-thread clean-up still gives back what it holds.
    ReleaseRenderData();
    VORUN_DELETE(m_InstanceBuffer, kInstanceBufferLabel);
}

// Runs once for the class and connects it to the engine. What CleanupClass takes down must match
// what is registered here.
void ParticleSystemRenderer::InitializeClass()
{
    // The message carries the mesh as a plain data word, which the callback turns back into a
    // pointer; registering with the Mesh type ties the callback to messages about meshes.
    GetMessageHandler().SetMessageCallback(
        GetClassType(), kOnDidModifyMeshDelete,
        [](Object* receiver, int32_t, MessageData& data)
        { static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(*reinterpret_cast<const Mesh*>(data.data)); },
        Mesh::GetClassType());
    // The manager has to exist before the renderer type can be registered with it on the next
    // line.
    RendererUpdateManager::Create();
    GetRendererUpdateManager().RegisterRendererType(
        kRendererTypeParticle, ParticleSystem::GetTransformChangeMask(), &UpdateParticleRendererTransforms,
        &RendererUpdateManager::CreateDefaultJobDataForAll, &RendererUpdateManager::CreateDefaultJobDataForOne,
        &RendererUpdateManager::FreeDefaultJobData);
    // The particle system reaches its renderer through these pointers, so its own code needs no
    // knowledge of this class.
    ParticleRendererCalls rendererCalls;
    rendererCalls.status = &RendererStatus;
    rendererCalls.markTransformChanged = &MarkRendererTransformChanged;
    rendererCalls.setVisible = &SetRendererVisible;
    rendererCalls.markChangedAndShow = &MarkRendererChangedAndShow;
    rendererCalls.processTransformChanges = &ProcessRendererTransformChanges;
    rendererCalls.stepSettings = &RendererStepSettings;
    rendererCalls.addRenderer = &AddRenderer;
    SetParticleRendererCalls(rendererCalls);
    InstallUVModuleSpriteFrames();
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The before-render callbacks sit in one numbered array, with the slot found by adding the
    // renderer type to the first before-render entry. CleanupClass computes the same slot; if the
    // two differed, the callback would stay registered.
    RegisterCallback(
        callbacks.numbered[uint32_t(GlobalCallbacks::kRendererTypeBeforeRender) + uint32_t(kRendererTypeParticle)],
        &ScheduleParticleGeometryJobsForCamera);
    callbacks.afterEngineGraphicsInitialized.Register(&CreateSpriteMaskStencilStates);
    callbacks.gfxDeviceEvent.Register(&OnGraphicsDeviceEvent);
    // A recovered device makes the states again; a lost one takes them with it.
    GfxDeviceCallbackLists& deviceLists = GfxDeviceCallbackLists::Get();
    deviceLists.setUp.Register(&CreateSpriteMaskStencilStates);
    deviceLists.reset.Register(&ClearSpriteMaskStencilStates);
    // The same builder serves both entries. The flag tells it whether it runs on a job, where a
    // renderer that cannot be filled is handed to the main thread.
    RegisterRenderNodeBuilder(
        kRendererTypeParticle, [](RenderNodeJobRecord& record) { AddParticleRendererNodes(record, false); },
        [](RenderNodeJobRecord& record) { AddParticleRendererNodes(record, true); });
    ParticleSystemUpdateManager::SetGeometryCpuFenceWait(
        [](uint32_t fence)
        {
            // Without a graphics device there is no fence to wait on, so the wait returns at once.
            if (IsGfxDevice())
                GetGfxDevice().WaitOnCPUFence(fence);
        });
}

void ParticleSystemRenderer::CleanupClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    UnregisterCallback(
        callbacks.numbered[uint32_t(GlobalCallbacks::kRendererTypeBeforeRender) + uint32_t(kRendererTypeParticle)],
        &ScheduleParticleGeometryJobsForCamera);
    // Null builders take the particle entry out, so no node is built through this class after the
    // clean-up.
    RegisterRenderNodeBuilder(kRendererTypeParticle, nullptr, nullptr);
    callbacks.afterEngineGraphicsInitialized.Unregister(&CreateSpriteMaskStencilStates);
    callbacks.gfxDeviceEvent.Unregister(&OnGraphicsDeviceEvent);
    GfxDeviceCallbackLists& deviceLists = GfxDeviceCallbackLists::Get();
    deviceLists.setUp.Unregister(&CreateSpriteMaskStencilStates);
    deviceLists.reset.Unregister(&ClearSpriteMaskStencilStates);
    ParticleSystemUpdateManager::SetGeometryCpuFenceWait(nullptr);
    // A default table replaces the function pointers, so the particle system no longer calls into
    // this class.
    SetParticleRendererCalls(ParticleRendererCalls());
    ClearSpriteMaskStencilStates();
}

// The base class updates its own state first, then the system on the same game object is told. A
// renderer may exist without a system, hence the check.
void ParticleSystemRenderer::RendererBecameVisible()
{
    Renderer::RendererBecameVisible();
    if (ParticleSystem* system = SystemOf(*this))
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    if (ParticleSystem* system = SystemOf(*this))
        system->RendererBecameInvisible();
}

// Gathers the settings into one value for the geometry code. The stream list, strides and UV-set
// count come from the built layout, so UpdateVertexStreamLayout has to run first when the layout
// hash is zero.
ParticleRendererSettings ParticleSystemRenderer::GetRendererSettings() const
{
    ParticleRendererSettings settings;
    settings.m_RenderMode = m_RenderMode;
    settings.m_SortMode = m_SortMode;
    settings.m_RenderAlignment = m_RenderAlignment;
    settings.m_Pivot = m_Pivot;
    settings.m_LengthScale = m_LengthScale;
    settings.m_VelocityScale = m_VelocityScale;
    settings.m_CameraVelocityScale = m_CameraVelocityScale;
    settings.m_UseCustomVertexStreams = m_UseCustomVertexStreams;
    settings.activeStreams = m_Layout.active;
    settings.vertexStride = m_Layout.vertexStride;
    settings.customStride = m_Layout.customStride;
    settings.uvSetCount = m_Layout.uvSetCount;
    // With no cached mesh the bounds hold inverted infinities, so the defaults of the settings are
    // kept instead.
    if (GetCachedMeshCount() != 0)
    {
        settings.meshBoundsMin = m_MeshBoundsMin;
        settings.meshBoundsMax = m_MeshBoundsMax;
    }
    return settings;
}

// The base class makes the node and fills the common part; the particle part goes into the same
// node, found by the returned index.
int32_t ParticleSystemRenderer::FillRenderNode(RenderNodeQueue& queue)
{
    const int32_t index = Renderer::FillRenderNode(queue);
    FillParticlePartOfNode(queue.GetNode(uint32_t(index)), queue.GetFrameAllocator());
    return index;
}

void ParticleSystemRenderer::FillParticlePartOfNode(RenderNode& node, RenderNodeFrameAllocator& frame) const
{
    void* block = frame.Allocate(sizeof(ParticleRenderNodeData), alignof(ParticleRenderNodeData));
    // Leaves before the node is touched. AddParticleRendererNodes notices the failed allocation
    // through the frame allocator and drops the node.
    if (block == nullptr)
        return;
    auto* record = new (block) ParticleRenderNodeData();
    // The render data is taken as it is now, so it has to be prepared before the node is filled.
    record->data = m_RenderData;
    record->renderMode = m_RenderMode;
    node.rendererData = record;
    node.sortingBias = m_SortingFudge;
    node.batchingKey = int32_t(GetBatchKey());
    node.nodeModeWord = int32_t(GetNodeBatchingWord());
    // The single and the batch callback are both picked by mask interaction, so a node draws with
    // the same masking whether it is batched or not.
    node.drawCallback = GetParticleRenderNodeCallback(GetMaskInteraction());
    node.batchDrawCallback = GetParticleRenderNodesCallback(GetMaskInteraction());
}

// Builds nodes for the run of particle renderers at the record's position. Position moves over the
// scene nodes while outputPosition counts finished nodes: if the second of three scene nodes is
// skipped, position advances by 3 and outputPosition by 2, and the output has no gap.
void ParticleSystemRenderer::AddParticleRendererNodes(RenderNodeJobRecord& record, bool onJob)
{
    for (; record.position < record.end; ++record.position)
    {
        const SceneNode& sceneNode = record.GetSceneNode(record.position);
        // Leaves position on the first renderer of another type, so that the work can go on from
        // there.
        if (sceneNode.renderer->GetRendererType() != kRendererTypeParticle)
            break;
        if ((sceneNode.flags & kSceneNodeRemovalPending) != 0)
            continue;
        auto& renderer = static_cast<ParticleSystemRenderer&>(*static_cast<Renderer*>(sceneNode.renderer));
        // The preparation leaves the slots uninitialised.
        RenderNode& node = *new (&record.nodes[record.outputPosition]) RenderNode();
        // Made anew for each node, so its failed flag speaks for this node alone, while the cursor
        // behind it is shared by the whole record.
        RenderNodeFrameAllocator frame{&record.cursor};
        // On false the output slot is not counted, and the next renderer constructs its node in
        // the same place. On a job the renderer is also put off to the main thread, which may do
        // what the job cannot.
        if (!renderer.FillRendererPartOfNode(frame, node, CalculateNodeLODFade(*record.preparation, sceneNode), onJob))
        {
            if (onJob)
                DeferRenderNodeToMainThread(record);
            continue;
        }
        renderer.FillParticlePartOfNode(node, frame);
        // A node whose records found no page is dropped: the renderer gets no node this frame.
        if (frame.failed)
        {
            // outputPosition is not advanced, so the released slot is used again by the next
            // renderer.
            GetPreparationQueue(*record.preparation).ReleaseNode(uint32_t(record.outputPosition));
            continue;
        }
        ++record.outputPosition;
    }
}

// Modes other than mesh can batch dynamically and give 1. Mesh mode gives 4 when the instancing
// setting is on; otherwise it gives 1 for 16-bit indices and 0 for wider ones.
uint32_t ParticleSystemRenderer::GetNodeBatchingWord() const
{
    // The render loop's bits: 1 dynamic batching, 4 procedural instancing.
    constexpr uint32_t kBatchable = 1;
    constexpr uint32_t kInstanced = 4;
    if (m_RenderMode != kParticleRenderModeMesh)
        return kBatchable;
    if (m_EnableGPUInstancing)
        return kInstanced;
    return m_RenderData.meshDrawInfo.indexFormat == kParticleIndexFormat16 ? kBatchable : 0u;
}

// Shared by the constructor and both resets. It clears the mesh references but leaves
// m_CachedMeshes alone: those meshes still list this renderer as a user, and dropping the pointers
// here would lose the means to unlink them. UpdateCachedMeshes does that.
void ParticleSystemRenderer::ResetFields()
{
    m_RenderMode = kParticleRenderModeBillboard;
    m_SortMode = kParticleSortModeNone;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_RenderAlignment = kParticleRenderAlignmentView;
    m_Pivot = Vector3f(0.0f, 0.0f, 0.0f);
    m_UseCustomVertexStreams = false;
    m_EnableGPUInstancing = true;
    const uint8_t defaults[] = {kParticleStreamPosition, kParticleStreamNormal, kParticleStreamColor,
                                kParticleStreamUV0};
    m_VertexStreams.Assign(defaults, 4);
    for (InstanceID& mesh : m_Meshes)
        mesh = kInstanceIDNone;
    m_MaskInteraction = kParticleMaskInteractionNone;
    // The UV-set count stays until the next layout build.
    const uint16_t uvSets = m_Layout.uvSetCount;
    // The format pointer is carried over the fresh layout as well, so it keeps its value until
    // UpdateVertexStreamLayout looks up a new one.
    MeshVertexFormat* const format = m_Layout.vertexFormat;
    m_Layout = ParticleVertexLayout();
    m_Layout.uvSetCount = uvSets;
    m_Layout.vertexFormat = format;
    m_NodeKeyPart = 0;
    ClearMeshBounds();
}

// Only this class's fields; the renderer part keeps its own.
void ParticleSystemRenderer::Reset() { ResetFields(); }

void ParticleSystemRenderer::ContextualReset()
{
    Renderer::ContextualReset();
    ResetFields();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // The negated comparison also catches NaN, which compares false with everything and so becomes
    // 0.
    if (!(m_MinParticleSize > 0.0f))
        m_MinParticleSize = 0.0f;
    // Runs after the minimum is settled, since it falls back on it. A minimum of 0.7 with a
    // maximum of 0.5 gives 0.7 for both; a NaN maximum takes the minimum too.
    if (!(m_MinParticleSize < m_MaxParticleSize))
        m_MaxParticleSize = m_MinParticleSize;
    // Limits the value to the range 0 to 1: -0.2 becomes 0 and 1.5 becomes 1.
    m_NormalDirection = m_NormalDirection < 0.0f ? 0.0f : std::min(m_NormalDirection, 1.0f);
}

void ParticleSystemRenderer::OnCreatedOrLoaded(int32_t mode)
{
    Renderer::OnCreatedOrLoaded(mode);
    // Zero or one material is raised to two slots; a longer list is left alone.
    if (GetMaterialCount() <= 1)
        SetMaterialCount(2);
    // The references are in place by now, so this is where they are first resolved. The property
    // below is likewise derived from a loaded field and has to be set again.
    UpdateCachedMeshes();
    UpdateMaskInteractionProperty();
}

void ParticleSystemRenderer::SetMaskInteraction(ParticleMaskInteraction mask)
{
    m_MaskInteraction = mask;
    UpdateMaskInteractionProperty();
}

// Passes the mask setting to the shader as 1 or 0 in the renderer's property block. It has to
// follow each change of m_MaskInteraction, as nothing else here writes the property.
void ParticleSystemRenderer::UpdateMaskInteractionProperty()
{
    static const FastPropertyName s_MaskInteractionEnabled("_MaskInteractionEnabled");
    ShaderPropertySheet& block = GetOrCreatePropertyBlock();
    block.ReserveProperties(1);
    block.SetFloat(s_MaskInteractionEnabled, m_MaskInteraction != kParticleMaskInteractionNone ? 1.0f : 0.0f);
    // The hash is computed after the value is set, so that it matches the new contents.
    block.ComputeHash();
}

void ParticleSystemRenderer::CleanupOnMainThread()
{
    // The meshes hold this renderer in their user lists, so it has to leave them before it goes
    // away. The particle resources are given back before the base class cleans up its part.
    UnlinkMeshes();
    ReleaseRenderData();
    VORUN_DELETE(m_InstanceBuffer, kInstanceBufferLabel);
    Renderer::CleanupOnMainThread();
}

// A zero hash marks the layout as out of date. Setting the same mode again keeps the built layout,
// so repeated calls cost no rebuild.
void ParticleSystemRenderer::SetRenderMode(ParticleRenderMode mode)
{
    if (m_RenderMode != mode)
        m_Layout.hash = 0;
    m_RenderMode = mode;
}

void ParticleSystemRenderer::SetUseCustomVertexStreams(bool use)
{
    if (m_UseCustomVertexStreams != use)
        m_Layout.hash = 0;
    m_UseCustomVertexStreams = use;
}

void ParticleSystemRenderer::SetEnableGPUInstancing(bool enable)
{
    if (m_EnableGPUInstancing != enable)
        m_Layout.hash = 0;
    m_EnableGPUInstancing = enable;
}

void ParticleSystemRenderer::SetVertexStreams(const uint8_t* ids, int32_t count)
{
    m_VertexStreams.Assign(ids, count);
    // The lists are not compared, so passing the same streams again also leads to a rebuild.
    m_Layout.hash = 0;
}

// The slot indexes m_Meshes directly, so the caller must keep it within 0 to kMeshSlotCount - 1.
// The whole cache is rebuilt, because one changed reference can shift the meshes behind it.
void ParticleSystemRenderer::SetMeshReference(int32_t slot, InstanceID mesh)
{
    m_Meshes[slot] = mesh;
    UpdateCachedMeshes();
}

// Stops at the first empty slot, which gives the full count because the cache is kept without
// gaps.
int32_t ParticleSystemRenderer::GetCachedMeshCount() const
{
    int32_t count = 0;
    while (count < kMeshSlotCount && m_CachedMeshes[count] != nullptr)
        ++count;
    return count;
}

// An empty box with minimum above maximum, so that the first mesh merged in sets both corners. On
// one axis, a centre of 1 and an extent of 2 give -1 and 3.
void ParticleSystemRenderer::ClearMeshBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    m_MeshBoundsMin = Vector3f(inf, inf, inf);
    m_MeshBoundsMax = Vector3f(-inf, -inf, -inf);
}

// Ends the user link before the pointer is cleared; afterwards there would be no way to reach the
// mesh.
void ParticleSystemRenderer::UnlinkMeshes()
{
    for (Mesh*& mesh : m_CachedMeshes)
    {
        if (mesh != nullptr)
            mesh->RemoveObjectUser(*this);
        mesh = nullptr;
    }
}

// Needs the cache already updated and the old cache in previous. Going from A, B to B, C removes
// this renderer from A and adds it to B and C; B is not removed in between.
void ParticleSystemRenderer::RelinkMeshes(Mesh* const (&previous)[kMeshSlotCount])
{
    const auto cached = [this](const Mesh* mesh)
    { return std::find(std::begin(m_CachedMeshes), std::end(m_CachedMeshes), mesh) != std::end(m_CachedMeshes); };
    for (Mesh* mesh : previous)
    {
        if (mesh != nullptr && !cached(mesh))
            mesh->RemoveObjectUser(*this);
    }
    for (Mesh* mesh : m_CachedMeshes)
    {
        if (mesh != nullptr)
            mesh->AddObjectUser(*this);
    }
}

void ParticleSystemRenderer::UpdateCachedMeshes()
{
    // Saved before the slots are cleared, as RelinkMeshes needs the old meshes to find those no
    // longer used.
    Mesh* previous[kMeshSlotCount];
    std::copy(std::begin(m_CachedMeshes), std::end(m_CachedMeshes), previous);
    ClearMeshBounds();
    int32_t count = 0;
    for (int32_t slot = 0; slot < kMeshSlotCount; ++slot)
    {
        m_CachedMeshes[slot] = nullptr;
        m_ConvertedIndices[slot].clear_dealloc();
    }
    // Slots of the cache are filled in order and do not match the reference slots: references
    // none, A, none, B give A in slot 0 and B in slot 1. A reference that fails to resolve is
    // passed over without a message.
    for (InstanceID reference : m_Meshes)
    {
        Mesh* mesh = ResolveMesh(reference);
        if (mesh == nullptr)
            continue;
        // The drawing data and the strip conversion use sub-mesh 0 alone, so a mesh with another
        // count is reported and left out, while the remaining references are still tried.
        if (mesh->GetSubMeshCount() != 1)
        {
            ErrorStringObject("Particle system meshes will only work with exactly one (1) sub mesh", GetInstanceID());
            continue;
        }
        m_CachedMeshes[count] = mesh;
        // Stored under the cache slot, not the reference slot, so the converted indices stay with
        // their mesh. For other topologies the list stays empty.
        if (mesh->GetSubMesh(0).topology == kStripTopology)
            ConvertStrip(*mesh, m_ConvertedIndices[count]);
        const AABB& bounds = mesh->GetBounds();
        m_MeshBoundsMin = Min(m_MeshBoundsMin, bounds.m_Center - bounds.m_Extent);
        m_MeshBoundsMax = Max(m_MeshBoundsMax, bounds.m_Center + bounds.m_Extent);
        ++count;
    }
    RelinkMeshes(previous);
}

// Drops a mesh about to go from the cache. With A, B, C cached and B deleted, A stays, C moves to
// slot 1 and slot 2 becomes null.
void ParticleSystemRenderer::OnMeshDeleted(const Mesh& mesh)
{
    // The cache stays compact: the meshes after a dropped slot move up, so none hides behind a
    // gap.
    int32_t kept = 0;
    for (int32_t slot = 0; slot < kMeshSlotCount; ++slot)
    {
        // The test runs for each slot, so a mesh referenced more than once is removed from all of
        // them.
        if (m_CachedMeshes[slot] == &mesh)
        {
            m_ConvertedIndices[slot].clear_dealloc();
            continue;
        }
        if (kept != slot)
        {
            m_CachedMeshes[kept] = m_CachedMeshes[slot];
            // The converted indices move together with their mesh; left behind, they would be
            // paired with the wrong one. What the swap puts in the old slot is then freed.
            m_ConvertedIndices[kept].swap(m_ConvertedIndices[slot]);
            m_ConvertedIndices[slot].clear_dealloc();
        }
        ++kept;
    }
    for (int32_t slot = kept; slot < kMeshSlotCount; ++slot)
        m_CachedMeshes[slot] = nullptr;
    // The message hands over a const mesh, but leaving its user list changes it, hence the cast.
    const_cast<Mesh&>(mesh).RemoveObjectUser(*this);
}

// Instancing needs the setting, support from the device and a shader pass with a procedural
// instancing variant. The first material alone decides, and a missing or unusable material or
// shader gives false.
bool ParticleSystemRenderer::CanUseMeshInstancing() const
{
    if (!m_EnableGPUInstancing || !GetGraphicsCaps().HasInstancing() || GetMaterialCount() == 0)
        return false;
    const InstanceID id = GetMaterial(0);
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    if (object == nullptr || !object->Is(Material::GetClassType()))
        return false;
    const Shader* shader = static_cast<Material*>(object)->GetShader();
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const int32_t active = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    // The active index may be negative or lie outside the sub-shader list, so it is checked before
    // it is used.
    if (runtime == nullptr || active < 0 || size_t(active) >= runtime->m_SubShaders.size())
        return false;
    const std::vector<Qarn::Pass*>& passes = runtime->m_SubShaders[size_t(active)]->m_Passes;
    return std::any_of(passes.begin(), passes.end(),
                       [](const Qarn::Pass* pass)
                       { return pass != nullptr && pass->m_HasProceduralInstancingVariant; });
}

// Fills the per-draw values for instanced meshes and makes sure the instance buffer fits. It also
// writes customStride into the caller's settings, so it has to run before code that reads that
// stride.
void ParticleSystemRenderer::PrepareInstancedMeshDrawInfo(ParticleMeshDrawInfo& info, const ParticleStore& store,
                                                          const UVModule& uv, const ParticleFrameParameters& frame,
                                                          ParticleRendererSettings& settings)
{
    const size_t count = store.GetParticleCount();
    const uint32_t meshCount = std::min(info.meshCount, 4u);
    for (uint32_t& instances : info.instanceCounts)
        instances = 0;
    // A single mesh takes all particles without a look at the seeds. With several, the seed picks
    // the mesh, so a particle keeps its mesh from frame to frame as long as seed and mesh count
    // stay the same. With no mesh the counts remain zero.
    if (meshCount == 1)
        info.instanceCounts[0] = uint32_t(count);
    else if (meshCount > 1)
        for (size_t p = 0; p < count; ++p)
            ++info.instanceCounts[SelectParticleMeshIndex(store.randomSeed[p], meshCount)];

    const ParticleStreamList& active = settings.activeStreams;
    const uint32_t stride = ParticleInstanceRecordSize(active);
    // Starts from the whole instance record and takes off the position and colour parts, so what
    // remains is the size of the other active streams.
    uint32_t custom = stride;
    for (int32_t i = 0; i < active.Count(); ++i)
        if (active.ids[i] == kParticleStreamPosition || active.ids[i] == kParticleStreamColor)
            custom -= uint32_t(ParticleStreamInstanceBytes(active.ids[i]));
    settings.customStride = uint16_t(custom);

    // The buffer is replaced when it is too small or its stride differs, and is not shrunk: one
    // made for 100 particles serves 60 as well, but 101 need a new one.
    if (m_InstanceBuffer == nullptr || m_InstanceBuffer->GetCount() < count || m_InstanceBuffer->GetStride() != stride)
    {
        VORUN_DELETE(m_InstanceBuffer, kInstanceBufferLabel);
        m_InstanceBuffer = VORUN_NEW(ComputeBuffer, kInstanceBufferLabel)(count, stride, 0);
    }
    info.instanceStride = uint32_t(m_InstanceBuffer->GetStride());
    // Judged by the first cached mesh and applied to the whole draw, even when further meshes are
    // in use.
    info.useMeshColors =
        m_CachedMeshes[0] != nullptr && (m_CachedMeshes[0]->GetAvailableChannels() & (1u << kVertexChannelColor)) != 0;

    // The values for no sheet animation: shift off, and tile factors of 1 that change nothing.
    const float shiftOff[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    std::copy(shiftOff, shiftOff + 4, info.uvShiftData);
    const uint32_t word = frame.textureSheetWord;
    if (uv.enabled && (word & kParticleSheetAnimates) != 0)
    {
        const bool shiftsUV0 = settings.uvSetCount >= 1 && ((word >> 24) & 1u) != 0;
        // At least one tile per axis, so the divisions below cannot divide by zero. A sheet of 4
        // by 2 tiles gives 4, 0.25 and 0.5. These are written even when the first UV set is not
        // shifted; the first value is then 0.
        const float tilesX = float(std::max(uv.tilesX, 1));
        info.uvShiftData[0] = shiftsUV0 ? 1.0f : 0.0f;
        info.uvShiftData[1] = tilesX;
        info.uvShiftData[2] = 1.0f / tilesX;
        info.uvShiftData[3] = 1.0f / float(std::max(uv.tilesY, 1));
    }
}

// Gives back the geometry job slot and the references to shared mesh data. Ending with a fresh
// record means that a second call does not release the same things again.
void ParticleSystemRenderer::ReleaseRenderData()
{
    if (m_RenderData.geometryJobSlot != 0)
    {
        // The device may already be gone when a renderer is destroyed late, and then there is no
        // slot to give back.
        if (GfxDevice* device = GetUncheckedGfxDevice())
        {
            // The job is ended before its handle is freed; in the other order the slot could be
            // handed out again while its job is still open.
            device->EndGeometryJob(m_RenderData.geometryJobSlot);
            device->GetGeometryJobHandles().Free(m_RenderData.geometryJobSlot);
        }
    }
    for (MeshRenderingData& mesh : m_RenderData.instancedMeshes)
        if (mesh.sharedMeshData != nullptr)
            MeshRenderingData::Release(mesh);
    m_RenderData = ParticleRenderData{};
}

// Builds the layout on demand: callers may run it freely, as a non-zero hash makes it return at
// once. Setters and loading zero the hash to ask for a rebuild.
void ParticleSystemRenderer::UpdateVertexStreamLayout()
{
    if (m_Layout.hash != 0)
        return;
    ParticleLayoutInputs inputs;
    inputs.useCustomStreams = m_UseCustomVertexStreams;
    inputs.customStreams = &m_VertexStreams;
    inputs.meshMode = m_RenderMode == kParticleRenderModeMesh;
    // The first cached mesh stands for the rest when its channels are read, so UpdateCachedMeshes
    // should have run before. Without a mesh the channel mask is 0.
    inputs.hasMesh = m_CachedMeshes[0] != nullptr;
    inputs.meshChannels = inputs.hasMesh ? m_CachedMeshes[0]->GetAvailableChannels() : 0;
    inputs.instancing = CanUseMeshInstancing();
    BuildParticleVertexLayout(inputs, m_Layout);
    // Looked up after the build, since it depends on the channel layout the build has just
    // written.
    m_Layout.vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(m_Layout.channelLayout);
}
