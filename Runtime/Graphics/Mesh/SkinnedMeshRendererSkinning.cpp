// Skinning records a skinned mesh renderer prepares.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/BlendShapeApplication.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

// Returns one past the last weight above the epsilon, not the number of such weights: 0, 50, 0, 0
// gives 2 when 50 is above it. Callers copy that many weights from the front, so channel numbers
// stay aligned and small weights in between are kept.
int32_t SkinnedMeshRenderer::GetActiveBlendShapeCount() const
{
    const size_t count = std::min(m_BlendShapeWeights.size(), static_cast<size_t>(m_BlendShapeCount));
    int32_t active = 0;
    for (size_t i = 0; i < count; ++i)
        if (m_BlendShapeWeights[i] > kBlendShapeWeightEpsilon)
            active = static_cast<int32_t>(i + 1);
    return active;
}

bool SkinnedMeshRenderer::BindToAnimator()
{
    if (m_CachedMesh == nullptr)
        return false;
    Mesh& mesh = *m_CachedMesh;
    // Bones are matched by name, so there must be one name hash for each bind pose.
    if (mesh.GetBoneNameHashes().size() != mesh.GetSharedMeshData().bindPose.size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh.GetInstanceID());
        return false;
    }
    const RuntimeType* animatorType = RuntimeType::FindTypeByName("Animator");
    GameObject* gameObject = GetGameObjectPtr();
    if (animatorType == nullptr || gameObject == nullptr ||
        GameObject::FindComponentInParents(*gameObject, animatorType) == nullptr || GetIAnimation() == nullptr)
        return false;
    // Mapping the bone-name hashes to the animator's skeleton is the animation module's; without
    // one there is no skeleton to map to.
    return false;
}

// Differs from PrepareSkin in that the caller supplies the root matrix, skinning stays on the CPU,
// and neither the source layout nor the output buffer is set up here. A null result means there is
// no mesh.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinForBake(const Matrix4x4f& rootMatrix)
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    Mesh& mesh = *m_CachedMesh;
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const auto bindPoseCount = static_cast<int32_t>(shared.bindPose.size());
    const int32_t activeCount = GetActiveBlendShapeCount();
    // A mesh with bind poses but no weights is unskinned: with no bones the deformation copies.
    const bool withBones = bindPoseCount > 0 && !shared.skin.empty() && (!m_Bones.empty() || BindToAnimator());
    // With bones, a weight above the epsilon is needed; without bones it is enough that the
    // renderer has shapes. In that case blendShapes can be true while activeCount, and so
    // blendShapeCount, is 0.
    const bool blendShapes = withBones ? activeCount > 0 : m_BlendShapeCount != 0;
    SkinMeshInfo* info = CreateSkinMeshInfo(bindPoseCount, activeCount);
    info->boneCount = withBones ? bindPoseCount : 0;
    info->blendShapeCount = blendShapes ? activeCount : 0;
    info->vertexCount = static_cast<int32_t>(mesh.GetVertexCount());
    info->skinOnGPU = false;
    info->boneMatrices[0] = Matrix4x4f::identity;
    if (withBones)
    {
        info->bonesPerVertex = GetEffectiveBonesPerVertex();
        info->skinStream = mesh.GetBoneWeights(info->bonesPerVertex);
        SkinnedMeshRendererManager::CalculateSkinMatrices(*this, rootMatrix, shared.bindPose.data(), info->boneMatrices,
                                                          bindPoseCount);
    }
    if (blendShapes && info->blendWeights != nullptr)
    {
        // The weights are copied, so later changes on the renderer do not reach the record, but
        // blendShapes points into the mesh, whose shape data must outlive the record's use.
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + activeCount, info->blendWeights);
        info->blendShapes = &mesh.GetBlendShapeData();
    }
    return info;
}

namespace
{
// Whether the channel lies in stream 0 as float32 with at least minDimension components.
bool IsFloatChannelOfStreamZero(const ChannelInfo& channel, uint8_t minDimension)
{
    return channel.IsValid() && channel.stream == 0 && channel.format == kVertexFormatFloat32 &&
           channel.GetDimension() >= minDimension;
}

// Source and strides from stream 0, normals and tangents where the deformation can read them
// (float32, three and four components, inside the vertex). False when the positions are not
// three floats at the start of each vertex of stream 0.
bool FillSourceLayout(const VertexData& vertexData, SkinMeshInfo& info)
{
    const VertexStream& stream = vertexData.GetStream(0);
    const ChannelInfo& position = vertexData.GetChannel(kVertexChannelPosition);
    // Offset 0 matters because ApplyBlendShapes adds position deltas at the very start of each
    // vertex and has no position offset to consult.
    if (!IsFloatChannelOfStreamZero(position, 3) || position.offset != 0 || stream.stride < 3 * sizeof(float))
        return false;
    info.sourceVertices = vertexData.GetDataPtr() + stream.offset;
    info.sourceStride = stream.stride;
    // Output vertices keep the source stride, so the normal and tangent offsets below hold in both
    // buffers.
    info.outputStride = stream.stride;
    const ChannelInfo& normal = vertexData.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vertexData.GetChannel(kVertexChannelTangent);
    // A normal that does not fit only switches normals off; the layout still succeeds. At offset
    // 12 three floats end at byte 24, so a stride of 24 passes and 20 does not.
    info.hasNormals = IsFloatChannelOfStreamZero(normal, 3) && normal.offset + 3 * sizeof(float) <= stream.stride;
    info.normalOffset = info.hasNormals ? normal.offset : 0;
    info.hasTangents = IsFloatChannelOfStreamZero(tangent, 4) && tangent.offset + 4 * sizeof(float) <= stream.stride;
    info.tangentOffset = info.hasTangents ? tangent.offset : 0;
    return true;
}
} // namespace

// Checks the mesh and its weights before the record is created, so the early returns have nothing
// to release; after that point each failure has to release the record before returning null.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(bool allowGPU, JobBatchDispatcher*)
{
    m_SkinBeforeDraw = false;
    if (m_CachedMesh == nullptr)
        return nullptr;
    Mesh& mesh = *m_CachedMesh;
    const VertexData& vertexData = mesh.GetVertexData();
    if (mesh.GetSubMeshCount() == 0 || vertexData.GetDataPtr() == nullptr || mesh.GetVertexCount() == 0)
        return nullptr;
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const auto bindPoseCount = static_cast<int32_t>(shared.bindPose.size());
    const int32_t activeCount = GetActiveBlendShapeCount();
    const bool hasWeights = !shared.skin.empty();
    bool withBones = false;
    if (bindPoseCount >= 1)
    {
        // Every vertex needs its weights, and every weight a bone below the bind-pose count.
        const bool weightsMatch =
            !hasWeights || (shared.skin.size() == mesh.GetVertexCount() && mesh.ValidateBoneIndices(bindPoseCount));
        if (!weightsMatch)
        {
            ErrorStringObject("Bone weights do not match bones.", GetInstanceID());
            return nullptr;
        }
        // A mesh without weights passes the check above but stays boneless. BindToAnimator is
        // asked only when m_Bones is empty, so its mismatch error cannot appear for a renderer
        // with assigned bones.
        withBones = hasWeights && (!m_Bones.empty() || BindToAnimator());
    }
    const bool hasShapeData = !mesh.GetBlendShapeData().channels.empty();
    const bool blendShapes = withBones ? activeCount > 0 && hasShapeData : m_BlendShapeCount != 0 && hasShapeData;
    SkinMeshInfo* info = CreateSkinMeshInfo(withBones ? bindPoseCount : 0, activeCount);
    info->boneCount = withBones ? bindPoseCount : 0;
    info->blendShapeCount = blendShapes ? activeCount : 0;
    info->vertexCount = static_cast<int32_t>(mesh.GetVertexCount());
    // Active blend shapes rule out the GPU path, as does a renderer without bones, whatever
    // allowGPU says.
    info->skinOnGPU = withBones && allowGPU && !blendShapes && CanSkinOnGPU();
    if (!FillSourceLayout(vertexData, *info))
    {
        ReleaseSkinMeshInfo(info);
        return nullptr;
    }
    if (withBones)
    {
        info->bonesPerVertex = GetEffectiveBonesPerVertex();
        info->skinStream = mesh.GetBoneWeights(info->bonesPerVertex);
        // The inverse leaves out the root's scale to pair with StoreTransformInfo, which gives
        // skinned renderers a world matrix of position and rotation only. The root's scale thus
        // stays in the skinned vertices; an inverse with scale would cancel it and nothing in the
        // world matrix would restore it.
        const Matrix4x4f root = GetRootBoneTransform().GetWorldToLocalMatrixNoScale();
        if (!SkinnedMeshRendererManager::CalculateSkinMatrices(*this, root, shared.bindPose.data(), info->boneMatrices,
                                                               bindPoseCount))
        {
            ReleaseSkinMeshInfo(info);
            return nullptr;
        }
    }
    else
    {
        // boneCount is 0 here, so the record must not carry matrices or weights that suggest
        // otherwise.
        info->boneMatrices = nullptr;
        info->skinStream = nullptr;
    }
    if (blendShapes && info->blendWeights != nullptr)
    {
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + activeCount, info->blendWeights);
        info->blendShapes = &mesh.GetBlendShapeData();
    }
    // Comes last because it needs the final skinOnGPU value, and so that a failed preparation does
    // not touch the buffer.
    EnsureSkinnedVertexBuffer(info->skinOnGPU);
    return info;
}
