/*
 * Keeps a skinned renderer's serialized references and settings in step with what is derived from
 * them: the cached mesh, the blend-shape count, the animator binding, the skinned vertex buffers
 * and the renderer's slot in the manager. A mesh change goes through UpdateCachedMesh, which moves
 * the mesh-user link, recounts the channels and drops the animator binding. Changes to bones, root
 * bone or off-screen updating refresh the manager slot instead. Class start-up creates the manager
 * and installs the hooks through which mesh messages, animation and the player loop reach
 * renderers; class cleanup takes them down again.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/SkinnedMeshRootBone.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BlendShapePropertyBinding.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <utility>

namespace
{
constexpr uint32_t kQualityMetaFlags = 0x800000;
constexpr uint32_t kHideInEditor = 0x1;

// An id of none, an id that does not resolve and an object of another class all give null. The
// class check is what makes the downcast valid.
Mesh* ResolveMesh(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Mesh::GetClassType()) ? static_cast<Mesh*>(object) : nullptr;
}

// Exact comparison: a box is empty when either corner still holds its infinite start.
bool IsEmptyBox(const MinMaxAABB& box)
{
    // The infinite start is stored rather than computed, so exact equality is reliable. A box that
    // has taken in a finite point no longer matches.
    return box.m_Min == Vector3f::infinityVec || box.m_Max == -Vector3f::infinityVec;
}
} // namespace

// The order of the calls, the names and the alignment steps define the stored layout, so moving
// one changes how existing data is read. The remapping branch visits just the object references,
// since the plain values hold no ids to remap.
template <typename Transfer> void TransferSkinnedMeshRendererLayout(SkinnedMeshRenderer& renderer, Transfer& transfer)
{
    transfer.SetVersion(2);
    if constexpr (Transfer::IsRemapping())
    {
        transfer.TransferObjectReference("m_Mesh", "PPtr<Mesh>", renderer.m_Mesh);
        for (InstanceID& bone : renderer.m_Bones)
            transfer.TransferObjectReference("data", "PPtr<Transform>", bone);
        transfer.TransferObjectReference("m_RootBone", "PPtr<Transform>", renderer.m_RootBone);
    }
    else
    {
        transfer.Transfer("m_Quality", renderer.m_Quality, kQualityMetaFlags);
        transfer.Transfer("m_UpdateWhenOffscreen", renderer.m_UpdateWhenOffscreen);
        transfer.Transfer("m_SkinnedMotionVectors", renderer.m_SkinnedMotionVectors);
        transfer.Align();
        transfer.TransferObjectReference("m_Mesh", "PPtr<Mesh>", renderer.m_Mesh);
        PPtrArrayTransfer(transfer, "m_Bones", renderer.m_Bones, kHideInEditor, "PPtr<Transform>");
        transfer.Align();
        transfer.Transfer("m_BlendShapeWeights", renderer.m_BlendShapeWeights);
        transfer.Align();
        transfer.TransferObjectReference("m_RootBone", "PPtr<Transform>", renderer.m_RootBone);
        transfer.Transfer("m_AABB", renderer.m_AABB);
        transfer.Transfer("m_DirtyAABB", renderer.m_DirtyAABB, kHideInEditor);
        transfer.Align();
    }
}

IMPLEMENT_OBJECT_CLASS_FULL(SkinnedMeshRenderer, Renderer, "SkinnedMeshRenderer", "", "Core",
                            SkinnedMeshRenderer::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&SkinnedMeshRenderer::InitializeClass, nullptr,
                                           &SkinnedMeshRenderer::CleanupSkinnedMeshRendererClass}))
IMPLEMENT_TRANSFER_FIELDS(SkinnedMeshRenderer, Renderer, TransferSkinnedMeshRendererLayout)

void RegisterSkinnedMeshRendererClass(TypeRegistry& registry) { REGISTER_CLASS(SkinnedMeshRenderer); }

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererTypeSkinnedMesh), m_Bones(label), m_BlendShapeWeights(label), m_AABB(AABB::zero),
      skeletonIndices(label)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::InitializeClass()
{
    SkinnedMeshRendererManager::Create();
    SkinnedMeshRendererManager::RegisterBoundsUpdate();
    // Data stored under the older name is read into the field that the layout above transfers as
    // m_Mesh.
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterRenamedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(
        GetClassType(), kOnDidModifyMeshDelete,
        [](Object* receiver, int32_t, MessageData&) { static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted(); },
        Mesh::GetClassType());
    handler.SetMessageCallback(
        GetClassType(), kOnDidModifyMesh,
        [](Object* receiver, int32_t, MessageData&)
        { static_cast<SkinnedMeshRenderer*>(receiver)->MarkDirtyInManager(); },
        nullptr);
    RegisterBlendShapeAnimationBinding();
    // Gives animation code the root bone's name hash through a plain function pointer, which is
    // why the lambda captures nothing. The result is 0 when the game object has no skinned
    // renderer or the renderer has no mesh.
    SkinnedMeshRootBoneHash = [](const GameObject& gameObject) -> uint32_t
    {
        const auto* renderer = gameObject.QueryComponent<SkinnedMeshRenderer>();
        const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
        return mesh != nullptr ? mesh->GetRootBoneNameHash() : 0;
    };
    InstallUpdateAllSkinnedMeshesSystem(true);
}

// Undoes InitializeClass from the outside in: the player-loop step and the animation hooks go
// first, so neither can reach the manager once it is destroyed.
void SkinnedMeshRenderer::CleanupSkinnedMeshRendererClass()
{
    InstallUpdateAllSkinnedMeshesSystem(false);
    SkinnedMeshRootBoneHash = nullptr;
    UnregisterBlendShapeAnimationBinding();
    SkinnedMeshRendererManager::Destroy();
}

// The manager exists only between class start-up and cleanup, so its pointer is checked on every
// use.
void SkinnedMeshRenderer::MarkDirtyInManager()
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->MarkDirty(*this);
}

void SkinnedMeshRenderer::RefreshInManager()
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->RefreshRenderer(*this);
}

// Both pointers are cleared even when there is no device, so a second call finds nothing to
// delete.
void SkinnedMeshRenderer::DeleteSkinnedVertexBuffers()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        if (skinnedVertexBuffer != nullptr)
            device->DeleteBuffer(skinnedVertexBuffer);
        if (previousSkinnedVertexBuffer != nullptr)
            device->DeleteBuffer(previousSkinnedVertexBuffer);
    }
    skinnedVertexBuffer = nullptr;
    previousSkinnedVertexBuffer = nullptr;
}

// The order matters: the pending geometry job writes into skinnedVertexBuffer, so it has to end
// before that buffer is deleted. The mesh-user link is removed while cachedMesh is still known,
// and the base class cleans up last.
void SkinnedMeshRenderer::CleanupOnMainThread()
{
    ClearAnimatorBinding();
    if (cachedMesh != nullptr)
        cachedMesh->RemoveObjectUser(*this);
    cachedMesh = nullptr;
    EndPendingGeometryJob();
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        if (gpuSkinPoseBuffer != nullptr)
            device->DeleteGPUSkinPoseBuffer(gpuSkinPoseBuffer);
        // The bone buffer is owned through computeSkinData, so it is deleted before the struct
        // that holds its pointer.
        if (computeSkinData != nullptr && computeSkinData->boneBuffer != nullptr)
            device->DeleteBuffer(computeSkinData->boneBuffer);
    }
    gpuSkinPoseBuffer = nullptr;
    // The label must be the one used for the allocation in OnCreatedOrLoaded.
    if (computeSkinData != nullptr)
        VORUN_DELETE(computeSkinData, kMemGfxDevice);
    computeSkinData = nullptr;
    DeleteSkinnedVertexBuffers();
    Renderer::CleanupOnMainThread();
}

// The binding holds a raw pointer to the animator, so it is not kept while inactive.
// EnsureAnimatorBinding can make it again on demand.
void SkinnedMeshRenderer::Deactivate(int32_t deactivationMode)
{
    Renderer::Deactivate(deactivationMode);
    ClearAnimatorBinding();
}

void SkinnedMeshRenderer::OnCreatedOrLoaded(int32_t mode)
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        // The null checks keep the existing objects when this runs again on the same renderer,
        // which would otherwise leak them.
        if (gpuSkinPoseBuffer == nullptr)
            gpuSkinPoseBuffer = device->CreateGPUSkinPoseBuffer();
        if (computeSkinData == nullptr && GetGraphicsCaps().hasComputeSkinning)
            computeSkinData = VORUN_NEW(ComputeSkinData, kMemGfxDevice)();
    }
    Renderer::OnCreatedOrLoaded(mode);
    // The mesh is resolved before the manager refreshes the slot, so cachedMesh and
    // blendShapeCount already match the loaded reference.
    UpdateCachedMesh();
    RefreshInManager();
    // Vertices skinned before this load are no valid motion history for what is drawn next.
    if (previousSkinnedVertexBuffer != nullptr)
    {
        GetGfxDevice().DeleteBuffer(previousSkinnedVertexBuffer);
        previousSkinnedVertexBuffer = nullptr;
    }
}

void SkinnedMeshRenderer::RendererBecameVisible()
{
    Renderer::RendererBecameVisible();
    // Makes FillRenderNode skin before it draws, as the skinned vertices may be stale from the
    // time out of view.
    skinBeforeDraw = true;
    // With these options the world data depend on transforms other than the renderer's own, so
    // they are brought up to date on becoming visible.
    if ((m_UpdateWhenOffscreen || m_RootBone != kInstanceIDNone) && GetRendererUpdateManagerPtr() != nullptr)
        GetRendererUpdateManager().DirtyRenderer(*this);
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->SetVisible(*this, true);
}

void SkinnedMeshRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->SetVisible(*this, false);
}

void SkinnedMeshRenderer::RegisterProbeAnchor()
{
    Renderer::RegisterProbeAnchor();
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->AddRenderer(*this);
}

void SkinnedMeshRenderer::UnregisterProbeAnchor()
{
    Renderer::UnregisterProbeAnchor();
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->RemoveRenderer(*this);
}

// The matrix and the vertices step back one frame together, since motion vectors compare both.
// After the swap the older buffer becomes the target of the next skinning, so two buffers are
// enough.
void SkinnedMeshRenderer::StorePreviousWorldMatrix()
{
    Renderer::StorePreviousWorldMatrix();
    if (m_SkinnedMotionVectors)
        SwapSkinnedVertexBuffers();
}

void SkinnedMeshRenderer::SwapSkinnedVertexBuffers() { std::swap(skinnedVertexBuffer, previousSkinnedVertexBuffer); }

void SkinnedMeshRenderer::SetBones(const dynamic_array<InstanceID>& bones)
{
    m_Bones = bones;
    RefreshInManager();
}

void SkinnedMeshRenderer::SetRootBone(InstanceID rootBone)
{
    m_RootBone = rootBone;
    RefreshInManager();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool value)
{
    m_UpdateWhenOffscreen = value;
    RefreshInManager();
}

// Mesh, bones, root bone and blend-shape weights keep their values.
void SkinnedMeshRenderer::Reset()
{
    MarkDirtyInManager();
    Renderer::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_SkinnedMotionVectors = true;
    m_AABB = AABB::zero;
}

Mesh* SkinnedMeshRenderer::GetMesh() const { return ResolveMesh(m_Mesh); }

void SkinnedMeshRenderer::SetMesh(InstanceID mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// The user link moves only when the mesh differs. The channel count and the animator binding are
// renewed even for the same mesh, because its contents may have changed. Stored weights are not
// trimmed: going from 5 channels to 2 keeps weights 2 to 4 in the array, though they read as 0
// until a mesh with enough channels is set.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = GetMesh();
    if (mesh != cachedMesh)
    {
        if (cachedMesh != nullptr)
            cachedMesh->RemoveObjectUser(*this);
        cachedMesh = mesh;
        MarkTransformChanged();
        if (mesh != nullptr)
            mesh->AddObjectUser(*this);
        MarkDirtyInManager();
    }
    blendShapeCount = mesh != nullptr ? static_cast<uint32_t>(mesh->GetBlendShapeData().channels.size()) : 0;
    ClearAnimatorBinding();
}

// Without this cachedMesh would dangle. The user link is not removed, as the mesh itself is going
// away, and m_Mesh keeps its id.
void SkinnedMeshRenderer::OnMeshDeleted()
{
    MarkDirtyInManager();
    cachedMesh = nullptr;
    blendShapeCount = 0;
}

// A root bone that is unset, not registered or not a Transform falls back to the rendering
// transform, so the reference is always usable.
Transform& SkinnedMeshRenderer::GetRootBoneTransform() const
{
    Object* root = m_RootBone != kInstanceIDNone ? LookUpRegistered(m_RootBone) : nullptr;
    if (root != nullptr && root->Is(Transform::GetClassType()))
        return *static_cast<Transform*>(root);
    return GetRenderingTransform();
}

int32_t SkinnedMeshRenderer::GetMeshBindPoseCount() const
{
    return cachedMesh != nullptr ? static_cast<int32_t>(cachedMesh->GetSharedMeshData().bindPose.size()) : 0;
}

// A quality of 0 means that the quality settings decide; when those do not exist, a
// default-constructed level supplies the number.
int32_t SkinnedMeshRenderer::GetEffectiveBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr ? quality->GetCurrent().blendWeights : QualitySetting().blendWeights;
}

// Explicit bounds replace computed ones, so the dirty flag is cleared, and the transform is marked
// changed so that the world bounds follow.
void SkinnedMeshRenderer::SetLocalAABB(const AABB& bounds)
{
    m_AABB = bounds;
    m_DirtyAABB = false;
    MarkTransformChanged();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int32_t index) const
{
    // A negative index wraps to a large unsigned value, -1 to 4294967295, so the upper limit
    // rejects it as well.
    const auto at = static_cast<uint32_t>(index);
    return at < m_BlendShapeWeights.size() && at < blendShapeCount ? m_BlendShapeWeights[at] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int32_t index, float weight)
{
    const auto at = static_cast<uint32_t>(index);
    if (at >= blendShapeCount)
    {
        // The text takes at most 61 characters with two full-length integers, so it fits.
        char message[96];
        std::snprintf(message, sizeof(message), "Array index (%d) is out of bounds (size=%d)", index,
                      static_cast<int32_t>(blendShapeCount));
        ErrorString(message);
        return;
    }
    // Grows to the full channel count rather than to the index: with 4 channels and no stored
    // weights, writing index 2 gives 0, 0, weight, 0.
    if (at >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(blendShapeCount, 0.0f);
    m_BlendShapeWeights[at] = weight;
}

// All checks come before the first write to out. True does not mean that out grew: when every box
// is empty it stays as the caller passed it.
bool SkinnedMeshRenderer::CalculateBoneBounds(const Matrix4x4f* matrices, int32_t count, MinMaxAABB& out) const
{
    if (cachedMesh == nullptr || !cachedMesh->ValidateBoneIndices(count))
        return false;
    const dynamic_array<MinMaxAABB>& boxes = cachedMesh->GetCachedBonesBounds();
    if (count < 0 || boxes.size() < static_cast<size_t>(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const MinMaxAABB& box = boxes[static_cast<size_t>(i)];
        // The centre of an infinite box is not a number and would spoil the result.
        if (IsEmptyBox(box))
            continue;
        AABB moved;
        // A box with centre (0, 1, 0) and extent (1, 1, 1), moved 5 along x, gets centre (5, 1, 0)
        // and adds the corners (4, 0, -1) and (6, 2, 1). Two opposite corners suffice because the
        // moved box is axis-aligned again.
        TransformAABB(AABB(box.GetCenter(), box.GetExtent()), matrices[i], moved);
        out.Encapsulate(moved.m_Center - moved.m_Extent);
        out.Encapsulate(moved.m_Center + moved.m_Extent);
    }
    return true;
}
