#pragma once
// The renderer that draws a mesh deformed by bones and blend shapes: the serialized description
// of the deformation (mesh, bones, root bone, blend-shape weights, quality, bounds options), the
// blend-shape weight access, the bounds of the bones, the buffers that receive the deformed
// vertices and the render nodes that draw them. Registered with the skinned mesh renderer manager
// while it is in the renderer scene. Main thread, except that the manager's bounds jobs write the
// world data and swap the skinned vertex buffers.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Quaternion.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;
class JobBatchDispatcher;
class Mesh;
class Transform;
struct GeometryJobTask;
struct GPUSkinPoseBuffer;
struct MinMaxAABB;
struct SkinMeshInfo;
struct TransformHierarchy;

// The root bone's world frame that a skinned renderer's world data derive from.
struct SkinnedRootPose
{
    Matrix4x4f localToWorld;
    Vector3f position;
    // With the mirroring of negative scales, as the transform system composes world rotations.
    Quaternionf rotation;
    // Transform-type flags: 1 uniform scale, 2 non-uniform scale, 4 mirrored.
    int32_t transformType;

    static SkinnedRootPose FromHierarchy(const TransformHierarchy& hierarchy, uint32_t index);
};

// Bone matrices for compute skinning.
struct ComputeSkinData
{
    uint32_t boneCount = 0;
    GfxBuffer* boneBuffer = nullptr;
};

class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer)
  public:
    static constexpr PersistentTypeID kClassID = 137;

    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void Deactivate(int32_t deactivationMode) override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void Reset() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    // Entering and leaving the renderer scene registers with the manager.
    void RegisterProbeAnchor() override;
    void UnregisterProbeAnchor() override;
    // Skins first when the renderer became visible this frame or has no skinned buffer yet; the
    // node draws skinnedVertexBuffer in the place of the mesh's first stream. -1 without mesh or
    // when skinning fails.
    int32_t FillRenderNode(RenderNodeQueue& queue) override;
    // With skinned motion vectors, last frame's skinned vertices move to the previous buffer.
    void StorePreviousWorldMatrix() override;

    // Resolves the serialized mesh reference.
    Mesh* GetMesh() const;
    void SetMesh(InstanceID mesh);
    InstanceID GetMeshID() const { return m_Mesh; }
    Mesh* GetCachedMesh() const { return cachedMesh; }
    // Re-resolves the mesh; a new mesh marks the bounds changed and moves the mesh-user link.
    void UpdateCachedMesh();

    const dynamic_array<InstanceID>& GetBones() const { return m_Bones; }
    // Both refresh the renderer's slot in the manager.
    void SetBones(const dynamic_array<InstanceID>& bones);
    InstanceID GetRootBoneID() const { return m_RootBone; }
    void SetRootBone(InstanceID rootBone);
    // The live root bone, else the rendering transform.
    Transform& GetRootBoneTransform() const;

    // The mesh's bind-pose count, 0 without mesh.
    int32_t GetMeshBindPoseCount() const;
    // m_Quality when set, else the current quality level's "blendWeights".
    int32_t GetEffectiveBonesPerVertex() const;
    int32_t GetQuality() const { return m_Quality; }
    void SetQuality(int32_t quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool value);
    bool GetSkinnedMotionVectors() const { return m_SkinnedMotionVectors; }
    void SetSkinnedMotionVectors(bool value) { m_SkinnedMotionVectors = value; }
    const AABB& GetLocalAABB() const { return m_AABB; }
    void SetLocalAABB(const AABB& bounds);
    bool GetDirtyAABB() const { return m_DirtyAABB; }

    // Blend-shape channels of the cached mesh, and their weights: a weight past the stored array
    // or the channel count reads 0; a write inside the channel count grows the array.
    uint32_t GetBlendShapeCount() const { return blendShapeCount; }
    float GetBlendShapeWeight(int32_t index) const;
    void SetBlendShapeWeight(int32_t index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // Grows `out` by every non-empty per-bone box of the mesh moved by its matrix; false (out
    // untouched) without mesh, with bone indices not below count or fewer cached boxes.
    bool CalculateBoneBounds(const Matrix4x4f* matrices, int32_t count, MinMaxAABB& out) const;

    // `count` bone world matrices, each multiplied by `matrix` from the left; false when the
    // bone matrices fail.
    bool CalculateRelativeBoneMatrices(const Matrix4x4f& matrix, Matrix4x4f* out, int32_t count) const;
    // The bones' bounds in the root bone's space (with scale); false when they cannot be computed.
    bool CalculateRootLocalBounds(MinMaxAABB& out) const;
    // The main-thread update of the world matrix, world and local bounds and transform type from
    // the root bone (the manager's jobs compute the same from its cache).
    void UpdateTransformInfo();
    // Writes the world data from the root frame: rotation and translation only when skinned (or
    // unscaled), the non-uniform-scale bit unless one bone per vertex, bounds from `bonesBox`
    // (world space) when given, else from `rootBounds` in the root's frame.
    void StoreTransformInfo(const SkinnedRootPose& root, bool skinned, bool bonesPerVertexNotOne,
                            const AABB& rootBounds, const MinMaxAABB* bonesBox);

    // Binds the first Animator on this game object or its parents for skinning without bones:
    // the mesh's bone-name hashes must match its bind poses ("Bones do not match bindpose.", with
    // the mesh's instance id), the animation module must be present and map the root and every
    // bone to the animator's skeleton. True when skeleton indices were mapped.
    bool BindToAnimator();
    // Drops the binding: the animator's event callback, the pending skinning job and the skeleton
    // indices; marks the renderer dirty in the manager.
    void ClearAnimatorBinding();
    // Skeleton indices, binding first when there are none; false when no binding can be made.
    bool EnsureAnimatorBinding();
    Vorun::Component* GetBoundAnimator() const { return boundAnimator; }
    const dynamic_array<int16_t>& GetSkeletonIndices() const { return skeletonIndices; }
    uint32_t GetRootSkeletonIndex() const { return rootSkeletonIndex; }
    JobFence& GetSkinningJobFence() { return skinningJobFence; }

    // Channels up to the last weight above the blend-shape epsilon (0.5, 0, 0.7, 0 gives 3).
    int32_t GetActiveBlendShapeCount() const;
    // A CPU skinning record for sampling by other systems: skin matrices relative to rootMatrix,
    // the skin stream and the active weights. The caller sets source and output and deforms.
    // Null without mesh.
    SkinMeshInfo* PrepareSkinForBake(const Matrix4x4f& rootMatrix);
    // This frame's skinning record, or null when the renderer is not skinned this frame: no mesh,
    // sub-mesh or vertex bytes, a position that is not three floats at the start of stream 0,
    // bone weights that do not match the bones ("Bone weights do not match bones.") or failed
    // skin matrices. Without m_Bones or without weights the mesh is unskinned (blend shapes only).
    // Ensures skinnedVertexBuffer for the chosen path. A renderer without bones that follows an
    // animator schedules the animation module's skinning job into the record's bone matrices,
    // through the dispatcher when given, after the animator's pending evaluation.
    SkinMeshInfo* PrepareSkin(bool allowGPU, JobBatchDispatcher* dispatcher);
    // PrepareSkin, and the mesh's skin buffer for GPU skinning.
    SkinMeshInfo* PrepareSkinForDraw(bool allowGPU, JobBatchDispatcher* dispatcher);
    // Hands the record over: CPU skinning appends a geometry-job task into skinnedVertexBuffer,
    // GPU skinning uploads the bones and skins on the device. The record's reference passes on.
    void SubmitSkin(SkinMeshInfo* info, bool lastGPUSkin, GfxDevice& device, GeometryJobTask* tasks,
                    int32_t& taskCount);
    // Prepares and submits this renderer alone; false when it is not skinned this frame.
    bool SkinNow();
    // Waits for the pending CPU skinning write into skinnedVertexBuffer.
    void EndPendingGeometryJob();
    // A pose buffer or compute skinning data, the "gpuSkinning" player setting and the device's
    // GPU skinning.
    bool CanSkinOnGPU() const;
    // Keeps skinnedVertexBuffer while its descriptor stays equal, else recreates it.
    void EnsureSkinnedVertexBuffer(bool skinOnGPU);
    // The per-frame pass over the renderers to skin: all prepared first, then submitted, CPU
    // skinning in one batched ScheduleGeometryJobs.
    static void UpdateSkinnedMeshes(SkinnedMeshRenderer* const* renderers, size_t count);
    // The tasks of that many renderers stay on the stack below this size.
    static constexpr size_t kStackTaskBytes = 2000;
    static bool SkinTasksFitOnStack(size_t count);

    GfxBuffer* GetSkinnedVertexBuffer() const { return skinnedVertexBuffer; }
    const GfxBufferDesc& GetSkinnedVertexBufferDesc() const { return m_SkinnedVertexBufferDesc; }
    GfxBuffer* GetPreviousSkinnedVertexBuffer() const { return previousSkinnedVertexBuffer; }
    void SwapSkinnedVertexBuffers();
    uint32_t GetGeometryJobSlot() const { return geometryJobSlot; }
    bool GetSkinBeforeDraw() const { return skinBeforeDraw; }
    int32_t GetManagerIndex() const { return managerIndex; }
    void SetManagerIndex(int32_t index) { managerIndex = index; }

    // Class start-up and shutdown: renamed fields, mesh messages, the blend-shape binding, the
    // manager and the "PostLateUpdate/UpdateAllSkinnedMeshes" player-loop step.
    static void InitializeClass();
    static void CleanupSkinnedMeshRendererClass();

  private:
    template <typename Transfer>
    friend void TransferSkinnedMeshRendererLayout(SkinnedMeshRenderer& renderer, Transfer& transfer);
    void OnMeshDeleted();
    static void OnAnimatorEvent(void* userData, Object* object, int32_t kind);
    bool FinishAnimatorBinding(bool mapped);
    bool ScheduleAnimatorSkinning(SkinMeshInfo& info, int32_t boneCount, JobBatchDispatcher* dispatcher);
    void MarkDirtyInManager();
    void RefreshInManager();
    void DeleteSkinnedVertexBuffers();

    InstanceID m_Mesh = kInstanceIDNone;
    Mesh* cachedMesh = nullptr;
    dynamic_array<InstanceID> m_Bones;
    InstanceID m_RootBone = kInstanceIDNone;
    uint32_t blendShapeCount = 0;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB;
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinnedMotionVectors = true;
    bool m_DirtyAABB = true;
    bool skinBeforeDraw = false;
    uint32_t geometryJobSlot = 0;
    GfxBuffer* skinnedVertexBuffer = nullptr;
    GfxBufferDesc m_SkinnedVertexBufferDesc = {};
    GfxBuffer* previousSkinnedVertexBuffer = nullptr;
    GPUSkinPoseBuffer* gpuSkinPoseBuffer = nullptr;
    ComputeSkinData* computeSkinData = nullptr;
    int32_t managerIndex = -1;
    Vorun::Component* boundAnimator = nullptr;
    dynamic_array<int16_t> skeletonIndices;
    uint32_t rootSkeletonIndex = 0;
    JobFence skinningJobFence;
};

void RegisterSkinnedMeshRendererClass(TypeRegistry& registry);

// Fills (or clears) the slot of the player-loop system "PostLateUpdate/UpdateAllSkinnedMeshes":
// nothing on frames without rendering or with the device in an invalid state, else the manager's
// per-frame skinning.
void InstallUpdateAllSkinnedMeshesSystem(bool install);
