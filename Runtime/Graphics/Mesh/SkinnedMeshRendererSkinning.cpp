// Skinning records a skinned mesh renderer prepares.
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/BlendShapeApplication.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"

#include <algorithm>

int32_t SkinnedMeshRenderer::GetActiveBlendShapeCount() const
{
    const size_t count = std::min(m_BlendShapeWeights.size(), static_cast<size_t>(m_BlendShapeCount));
    int32_t active = 0;
    for (size_t i = 0; i < count; ++i)
        if (m_BlendShapeWeights[i] > kBlendShapeWeightEpsilon)
            active = static_cast<int32_t>(i + 1);
    return active;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinForBake(const Matrix4x4f& rootMatrix)
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    Mesh& mesh = *m_CachedMesh;
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const auto bindPoseCount = static_cast<int32_t>(shared.bindPose.size());
    const int32_t activeCount = GetActiveBlendShapeCount();
    // A mesh with bind poses but no weights is unskinned: with no bones the deformation copies.
    const bool withBones = bindPoseCount > 0 && !shared.skin.empty() && !m_Bones.empty();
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
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + activeCount, info->blendWeights);
        info->blendShapes = &mesh.GetBlendShapeData();
    }
    return info;
}
