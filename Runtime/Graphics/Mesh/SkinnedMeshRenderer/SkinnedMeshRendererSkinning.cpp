// Skinning records a skinned mesh renderer prepares.
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererSkinning.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimatorSkinningJob.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/Mesh/Skinning/BlendShapeApplication.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

// One past the index of the last weight above the epsilon, not the number of weights in use: 0.5,
// 0, 0.7, 0 gives 3. The zero in the middle counts because callers copy a prefix of
// m_BlendShapeWeights, where the index must remain the channel.
int32_t SkinnedMeshRenderer::GetActiveBlendShapeCount() const
{
    // The weight array and the mesh's channel count can differ; taking the smaller keeps the
    // result within the array, so the prefix copies stay in range.
    const size_t count = std::min(m_BlendShapeWeights.size(), static_cast<size_t>(blendShapeCount));
    int32_t active = 0;
    for (size_t i = 0; i < count; ++i)
        if (m_BlendShapeWeights[i] > kBlendShapeWeightEpsilon)
            active = static_cast<int32_t>(i + 1);
    return active;
}

namespace
{
// The event an animator raises when the renderers bound to it must bind again.
constexpr int32_t kAnimatorRebindEvent = 3;
} // namespace

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int32_t kind)
{
    // An animator going away also drops the binding, which would otherwise keep pointing at it.
    if (kind == kAnimatorRebindEvent || kind == kObjectEventWillDestroy)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearAnimatorBinding();
}

// Undoes BindToAnimator and does nothing when no animator is bound. The emptied index list makes
// EnsureAnimatorBinding bind again at its next call.
void SkinnedMeshRenderer::ClearAnimatorBinding()
{
    if (boundAnimator == nullptr)
        return;
    Object::RemoveEvent(boundAnimator, &SkinnedMeshRenderer::OnAnimatorEvent, this);
    // A scheduled job's record holds a raw pointer to the elements of skeletonIndices, so the job
    // has to finish before the list is cleared.
    if (!skinningJobFence.IsEmpty())
        CompleteFence(skinningJobFence);
    skeletonIndices.clear();
    boundAnimator = nullptr;
    MarkDirtyInManager();
}

// Finds the animator above this renderer and turns the mesh's bone-name hashes into indices of its
// skeleton. It starts from a cleared binding so that the event callback is not added twice.
bool SkinnedMeshRenderer::BindToAnimator()
{
    ClearAnimatorBinding();
    if (cachedMesh == nullptr)
        return false;
    Mesh& mesh = *cachedMesh;
    const dynamic_array<uint32_t>& hashes = mesh.GetBoneNameHashes();
    // One hash is needed per bind pose, since the index list built from the hashes is later used
    // with a bone count taken from the bind poses. Two bind poses with no hashes stop here.
    if (hashes.size() != mesh.GetSharedMeshData().bindPose.size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh.GetInstanceID());
        return false;
    }
    const RuntimeType* animatorType = RuntimeType::FindTypeByName("Animator");
    GameObject* gameObject = GetGameObjectPtr();
    IAnimation* animation = GetIAnimation();
    if (animatorType == nullptr || gameObject == nullptr || animation == nullptr)
        return false;
    Vorun::Component* animator = GameObject::FindComponentInParents(*gameObject, animatorType);
    if (animator == nullptr)
        return false;
    boundAnimator = animator;
    // ClearAnimatorBinding returns early when no animator was bound, so a fence may still be open
    // here; it is completed before skeletonIndices is resized below.
    if (!skinningJobFence.IsEmpty())
        CompleteFence(skinningJobFence);

    if (animator->GetGameObjectPtr() == gameObject)
    {
        rootSkeletonIndex = 0;
    }
    else
    {
        uint32_t rootHash = mesh.GetRootBoneNameHash();
        Transform* animatorTransform = animator->GetGameObject().QueryTransform();
        // Hash 0 means that the mesh names no root bone. The path between the animator's transform
        // and the rendering transform is hashed in its place.
        if (rootHash == 0 && animatorTransform != nullptr)
        {
            const EngineString path = CalculateTransformPath(GetRenderingTransform(), animatorTransform);
            rootHash = CRC32End(CRC32Update(CRC32Begin(), path.c_str(), path.size()));
        }
        int16_t rootIndex = 0;
        // The same mapping call with a single hash. On failure the index list stays empty, so the
        // renderer counts as unbound although boundAnimator is set.
        if (rootHash == 0 || !animation->MapBoneHashesToSkeletonIndices(animator, &rootHash, 1, &rootIndex))
            return FinishAnimatorBinding(false);
        rootSkeletonIndex = static_cast<uint32_t>(rootIndex);
    }

    skeletonIndices.resize_uninitialized(hashes.size());
    // The resized elements hold no values until the mapping writes them, so a failed mapping must
    // empty the list: a non-empty list is what marks a usable binding.
    if (!animation->MapBoneHashesToSkeletonIndices(animator, hashes.data(), static_cast<int32_t>(hashes.size()),
                                                   skeletonIndices.data()))
        skeletonIndices.clear();
    return FinishAnimatorBinding(!skeletonIndices.empty());
}

bool SkinnedMeshRenderer::FinishAnimatorBinding(bool mapped)
{
    // The callback stays even when mapping failed, so that the animator's rebind event or its
    // destruction clears the pointer.
    Object::AddEvent(boundAnimator, &SkinnedMeshRenderer::OnAnimatorEvent, this);
    return mapped;
}

// Tests the index list and not boundAnimator, so a binding whose mapping failed is attempted anew
// at the next call.
bool SkinnedMeshRenderer::EnsureAnimatorBinding()
{
    if (skeletonIndices.empty())
        BindToAnimator();
    return !skeletonIndices.empty();
}

// On false the record is untouched and holds no mesh reference, so a caller can simply drop its
// memory. On true it borrows the renderer's index list and, if asked, owns one reference to the
// shared mesh data.
bool FillAnimatorSkinningJobData(SkinnedMeshRenderer& renderer, AnimatorSkinningJobData& record, int32_t boneCount,
                                 bool takeMeshReference, bool worldMatrices, bool releaseAfterRun)
{
    if (!renderer.EnsureAnimatorBinding() || AnimatorSkinningJob == nullptr)
        return false;
    if (renderer.GetBoundAnimator() == nullptr)
        renderer.BindToAnimator();
    Vorun::Component* animator = renderer.GetBoundAnimator();
    Transform* animatorTransform = animator != nullptr ? animator->GetGameObject().QueryTransform() : nullptr;
    Mesh* mesh = renderer.GetCachedMesh();
    if (animatorTransform == nullptr || renderer.GetSkeletonIndices().empty())
        return false;
    record.animator = animator;
    // Borrowed, not copied. ClearAnimatorBinding waits for skinningJobFence before it empties the
    // list, so a job that reads this pointer has to run under that fence.
    record.skeletonIndices = renderer.GetSkeletonIndices().data();
    record.rootSkeletonIndex = renderer.GetRootSkeletonIndex();
    record.boneCount = boneCount;
    // Taken after the last failing check, so a false return never leaves a reference behind.
    record.sharedMeshData = takeMeshReference && mesh != nullptr ? mesh->AcquireSharedMeshData() : nullptr;
    record.worldMatrices = worldMatrices ? 1 : 0;
    record.animatorTransform = animatorTransform->GetTransformAccess();
    record.releaseAfterRun = releaseAfterRun ? 1 : 0;
    record.output = nullptr;
    return true;
}

AnimatorSkinningJobData* CreateAnimatorSkinningJobData(SkinnedMeshRenderer& renderer, Matrix4x4f* output,
                                                       int32_t boneCount, bool takeMeshReference, bool worldMatrices)
{
    void* memory = VORUN_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(AnimatorSkinningJobData), 16);
    auto* record = static_cast<AnimatorSkinningJobData*>(memory);
    if (!FillAnimatorSkinningJobData(renderer, *record, boneCount, takeMeshReference, worldMatrices, true))
    {
        VORUN_FREE(kMemTempJobAlloc, memory);
        return nullptr;
    }
    record->SetOutput(output);
    return record;
}

void FreeAnimatorSkinningJobData(AnimatorSkinningJobData* record)
{
    if (record == nullptr)
        return;
    if (record->sharedMeshData != nullptr)
        ReleaseSharedMeshData(record->sharedMeshData);
    VORUN_FREE(kMemTempJobAlloc, record);
}

// Builds a CPU skinning record with bone matrices relative to rootMatrix. The caller still sets
// the source and output vertices and their strides before deforming, and hands the record to
// ReleaseSkinMeshInfo afterwards.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinForBake(const Matrix4x4f& rootMatrix)
{
    if (cachedMesh == nullptr)
        return nullptr;
    Mesh& mesh = *cachedMesh;
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const auto bindPoseCount = static_cast<int32_t>(shared.bindPose.size());
    const int32_t activeCount = GetActiveBlendShapeCount();
    // A mesh with bind poses but no weights is unskinned: with no bones the deformation copies.
    const bool withBones = bindPoseCount > 0 && !shared.skin.empty() && (!m_Bones.empty() || EnsureAnimatorBinding());
    // Without bones the mesh's channel count alone switches the shapes on; the count stored below
    // is still activeCount, so weights that are all zero give 0.
    const bool blendShapes = withBones ? activeCount > 0 : blendShapeCount != 0;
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
    if (!IsFloatChannelOfStreamZero(position, 3) || position.offset != 0 || stream.stride < 3 * sizeof(float))
        return false;
    // Points into the mesh's own vertex data, which must stay in place until the deformation has
    // read it.
    info.sourceVertices = vertexData.GetDataPtr() + stream.offset;
    info.sourceStride = stream.stride;
    info.outputStride = stream.stride;
    const ChannelInfo& normal = vertexData.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vertexData.GetChannel(kVertexChannelTangent);
    // The whole attribute must fit within the vertex: normals at offset 12 end at byte 24 and need
    // a stride of at least 24, tangents at offset 24 end at 40.
    info.hasNormals = IsFloatChannelOfStreamZero(normal, 3) && normal.offset + 3 * sizeof(float) <= stream.stride;
    info.normalOffset = info.hasNormals ? normal.offset : 0;
    info.hasTangents = IsFloatChannelOfStreamZero(tangent, 4) && tangent.offset + 4 * sizeof(float) <= stream.stride;
    info.tangentOffset = info.hasTangents ? tangent.offset : 0;
    return true;
}
} // namespace

// Leaves the bone matrices to a job that writes them into info.boneMatrices, so they may be read
// only after info.fence has completed. False means that nothing was scheduled.
bool SkinnedMeshRenderer::ScheduleAnimatorSkinning(SkinMeshInfo& info, int32_t boneCount,
                                                   JobBatchDispatcher* dispatcher)
{
    AnimatorSkinningJobData* record = CreateAnimatorSkinningJobData(*this, info.boneMatrices, boneCount, true, false);
    if (record == nullptr)
        return false;
    // After the animator's evaluation; later readers of the animator wait for the skinning.
    IAnimation* animation = GetIAnimation();
    JobFence* animatorFence = animation != nullptr ? animation->GetAnimatorJobFence(boundAnimator) : nullptr;
    // A copy, because the animator's own fence is overwritten below with the one that depends on
    // it. Without an animator fence, a default one stands for no dependency.
    const JobFence dependency = animatorFence != nullptr ? *animatorFence : JobFence();
    if (dispatcher != nullptr)
        dispatcher->ScheduleJob(skinningJobFence, AnimatorSkinningJob, record, dependency);
    else
        ScheduleJobAfter(skinningJobFence, AnimatorSkinningJob, record, dependency, 0);
    if (animatorFence != nullptr)
        *animatorFence = skinningJobFence;
    info.fence = skinningJobFence;
    return true;
}

// Builds the record for drawing: checks the mesh and its weights, describes stream 0, then
// computes or schedules the bone matrices and copies the blend weights. Null means that there is
// nothing to deform; otherwise the caller releases the record with ReleaseSkinMeshInfo.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(bool allowGPU, JobBatchDispatcher* dispatcher)
{
    // Cleared ahead of the checks, so a preparation that returns null also uses up the request.
    skinBeforeDraw = false;
    if (cachedMesh == nullptr)
        return nullptr;
    Mesh& mesh = *cachedMesh;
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
        // Two bind poses allow the bone indices 0 and 1; a weight that names bone 2 is refused. A
        // mesh with no weights passes and goes on unskinned.
        if (!weightsMatch)
        {
            ErrorStringObject("Bone weights do not match bones.", GetInstanceID());
            return nullptr;
        }
        // Explicit bones win; an animator is looked for when the bone list is empty. With neither,
        // the mesh goes on unskinned rather than failing.
        withBones = hasWeights && (!m_Bones.empty() || EnsureAnimatorBinding());
    }
    const bool hasShapeData = !mesh.GetBlendShapeData().channels.empty();
    const bool blendShapes = withBones ? activeCount > 0 && hasShapeData : blendShapeCount != 0 && hasShapeData;
    SkinMeshInfo* info = CreateSkinMeshInfo(withBones ? bindPoseCount : 0, activeCount);
    info->boneCount = withBones ? bindPoseCount : 0;
    info->blendShapeCount = blendShapes ? activeCount : 0;
    info->vertexCount = static_cast<int32_t>(mesh.GetVertexCount());
    info->skinOnGPU = withBones && allowGPU && !blendShapes && CanSkinOnGPU();
    // Comes before any job is scheduled, so the record can be released here while nothing writes
    // to its matrices.
    if (!FillSourceLayout(vertexData, *info))
    {
        ReleaseSkinMeshInfo(info);
        return nullptr;
    }
    if (withBones)
    {
        info->bonesPerVertex = GetEffectiveBonesPerVertex();
        info->skinStream = mesh.GetBoneWeights(info->bonesPerVertex);
        if (m_Bones.empty())
        {
            if (!ScheduleAnimatorSkinning(*info, bindPoseCount, dispatcher))
            {
                ReleaseSkinMeshInfo(info);
                return nullptr;
            }
        }
        else
        {
            // Scale is left out of the root frame and so stays in the skinned vertices. With the
            // root at the origin, bone 1 at x = 5 and an identity bind pose, the vertex (0, 2, 0)
            // moves to (5, 2, 0).
            const Matrix4x4f root = GetRootBoneTransform().GetWorldToLocalMatrixNoScale();
            if (!SkinnedMeshRendererManager::CalculateSkinMatrices(*this, root, shared.bindPose.data(),
                                                                   info->boneMatrices, bindPoseCount))
            {
                ReleaseSkinMeshInfo(info);
                return nullptr;
            }
        }
    }
    else
    {
        info->boneMatrices = nullptr;
        info->skinStream = nullptr;
    }
    if (blendShapes && info->blendWeights != nullptr)
    {
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + activeCount, info->blendWeights);
        info->blendShapes = &mesh.GetBlendShapeData();
    }
    // Left to the end, so the buffer is not touched for a record that was refused above.
    EnsureSkinnedVertexBuffer(info->skinOnGPU);
    return info;
}
