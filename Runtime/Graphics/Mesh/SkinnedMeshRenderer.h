#pragma once
// The renderer that draws a mesh deformed by bones and blend shapes: the serialized description
// of the deformation (mesh, bones, root bone, blend-shape weights, quality, bounds options), the
// blend-shape weight access and the bounds of the bones. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Renderer.h"

#include <cstdint>

class JobBatchDispatcher;
class Mesh;
class Transform;
struct MinMaxAABB;
struct SkinMeshInfo;

class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer)
  public:
    static constexpr PersistentTypeID kClassID = 137;

    explicit SkinnedMeshRenderer(MemLabelId label);
    ~SkinnedMeshRenderer() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void Reset() override;

    // Resolves the serialized mesh reference.
    Mesh* GetMesh() const;
    void SetMesh(InstanceID mesh);
    InstanceID GetMeshID() const { return m_Mesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // Re-resolves the mesh; a new mesh marks the bounds changed and moves the mesh-user link.
    void UpdateCachedMesh();

    const dynamic_array<InstanceID>& GetBones() const { return m_Bones; }
    void SetBones(const dynamic_array<InstanceID>& bones) { m_Bones = bones; }
    InstanceID GetRootBoneID() const { return m_RootBone; }
    void SetRootBone(InstanceID rootBone) { m_RootBone = rootBone; }
    // The live root bone, else the rendering transform.
    Transform& GetRootBoneTransform() const;

    // The mesh's bind-pose count, 0 without mesh.
    int32_t GetMeshBindPoseCount() const;
    // m_Quality when set, else the current quality level's "blendWeights".
    int32_t GetEffectiveBonesPerVertex() const;
    int32_t GetQuality() const { return m_Quality; }
    void SetQuality(int32_t quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool value) { m_UpdateWhenOffscreen = value; }
    bool GetSkinnedMotionVectors() const { return m_SkinnedMotionVectors; }
    void SetSkinnedMotionVectors(bool value) { m_SkinnedMotionVectors = value; }
    const AABB& GetLocalAABB() const { return m_AABB; }
    void SetLocalAABB(const AABB& bounds);
    bool GetDirtyAABB() const { return m_DirtyAABB; }

    // Blend-shape channels of the cached mesh, and their weights: a weight past the stored array
    // or the channel count reads 0; a write inside the channel count grows the array.
    uint32_t GetBlendShapeCount() const { return m_BlendShapeCount; }
    float GetBlendShapeWeight(int32_t index) const;
    void SetBlendShapeWeight(int32_t index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // Grows `out` by every non-empty per-bone box of the mesh moved by its matrix; false (out
    // untouched) without mesh, with bone indices not below count or fewer cached boxes.
    bool CalculateBoneBounds(const Matrix4x4f* matrices, int32_t count, MinMaxAABB& out) const;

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
    // This renderer holds no GPU skinning buffers and no animator binding yet, so every record
    // skins on the CPU and allowGPU and the dispatcher are not used.
    SkinMeshInfo* PrepareSkin(bool allowGPU, JobBatchDispatcher* dispatcher);

    // Class start-up and shutdown: renamed fields, mesh messages and the blend-shape binding.
    static void InitializeClass();
    static void CleanupClass();

  private:
    template <typename Transfer>
    friend void TransferSkinnedMeshRendererLayout(SkinnedMeshRenderer& renderer, Transfer& transfer);
    void OnMeshDeleted();

    InstanceID m_Mesh = kInstanceIDNone;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<InstanceID> m_Bones;
    InstanceID m_RootBone = kInstanceIDNone;
    uint32_t m_BlendShapeCount = 0;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB;
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinnedMotionVectors = true;
    bool m_DirtyAABB = true;
};

void RegisterSkinnedMeshRendererClass(TypeRegistry& registry);
