// What skinning needs of a mesh: its bone weights in 4-, 2- and 1-bone forms, device buffers of
// them, the largest bone index and the per-bone bounds.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <limits>

namespace
{
// Bytes per vertex by bones per vertex minus 1; the 3-bone entry is never reached.
constexpr uint32_t kSkinElementSizes[4] = {4, 16, 1, 32};

// An inverted box: the first point encapsulated becomes both corners. A bone that no vertex is
// weighted to keeps this box in the result.
MinMaxAABB EmptyBox()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}
} // namespace

// Without a device the slots are only set to null. The loop takes each slot by reference so that
// the null lands in the member array, and GetSkinBuffer then creates the buffer anew.
void Mesh::ReleaseSkinBuffers()
{
    for (GfxBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer != nullptr && IsGfxDevice())
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

// The 4-bone form is the stored skin itself; the 2- and 1-bone forms are built on first request
// and kept in the shared data. Returns null for a mesh without skin and for other counts, 3
// included.
const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    const SharedMeshData& shared = *m_SharedData;
    if (shared.skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return shared.skin.data();
    if (bonesPerVertex == 2)
    {
        if (shared.twoBoneWeights.empty())
        {
            // Draw records may hold the same shared data, so the mesh gets its own before writing.
            // `shared` may then refer to the old block, which is why the return below goes through
            // m_SharedData again.
            UnshareMeshData();
            SharedMeshData& writable = Writable();
            writable.twoBoneWeights.resize_uninitialized(writable.skin.size());
            for (size_t v = 0; v < writable.skin.size(); ++v)
            {
                const BoneWeights4& in = writable.skin[v];
                BoneWeights2& out = writable.twoBoneWeights[v];
                // The two kept weights are rescaled to sum to 1: 0.5 and 0.3 give 0.8, so they
                // become 0.625 and 0.375.
                const float sum = in.weight[0] + in.weight[1];
                // Weights that sum to 0 would divide by zero; the first bone takes the vertex.
                out.weight[0] = sum != 0.0f ? in.weight[0] / sum : 1.0f;
                out.weight[1] = sum != 0.0f ? in.weight[1] / sum : 0.0f;
                out.boneIndex[0] = in.boneIndex[0];
                out.boneIndex[1] = in.boneIndex[1];
            }
        }
        return m_SharedData->twoBoneWeights.data();
    }
    if (bonesPerVertex == 1)
    {
        if (shared.oneBoneIndices.empty())
        {
            UnshareMeshData();
            SharedMeshData& writable = Writable();
            writable.oneBoneIndices.resize_uninitialized(writable.skin.size());
            // Takes the first influence without comparing weights, so the result depends on the
            // order in which the skin lists its bones.
            for (size_t v = 0; v < writable.skin.size(); ++v)
                writable.oneBoneIndices[v] = writable.skin[v].boneIndex[0];
        }
        return m_SharedData->oneBoneIndices.data();
    }
    return nullptr;
}

GfxBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    const void* weights = GetBoneWeights(bonesPerVertex);
    if (weights == nullptr || !IsGfxDevice())
        return nullptr;
    MeshDrawBuffers buffers;
    GetMeshBuffers(buffers, GetAvailableChannels(), nullptr, false);
    // The draw buffers are fetched only for this test: a mesh that has indices but got no index
    // buffer gets no skin buffer either. A mesh without indices passes.
    if (buffers.indexBuffer == nullptr && GetTotalIndexCount() != 0)
        return nullptr;
    // Counts other than 4, 2 and 1 have already returned with null weights, so the last slot is
    // used for 1 only.
    GfxBuffer*& slot = m_SkinBuffers[bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2];
    if (slot != nullptr)
        return slot;
    const uint32_t elementSize = bonesPerVertex >= 1 && bonesPerVertex <= 4 ? kSkinElementSizes[bonesPerVertex - 1] : 1;
    GfxDevice& device = GetGfxDevice();
    GfxBufferDesc desc{};
    // Widened before multiplying so that the size is computed in 64 bits; 1000 vertices with 4
    // bones take 32000 bytes.
    desc.size = static_cast<uint64_t>(GetVertexCount()) * elementSize;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = static_cast<int32_t>(elementSize);
    if (DeviceSkinsWithCompute())
    {
        desc.target = kGfxBufferTargetStructured;
        desc.bufferID = device.CreateBufferID();
    }
    // If creation yields null the slot stays null, and the next call tries again.
    slot = device.CreateBuffer(desc, weights, 0);
    return slot;
}

// m_MaxBoneIndex caches the scan: -2 means a negative index was found, 0 or more is the largest
// index, and other negative values mean not scanned yet. Code that changes the skin must put it
// back to such a value. With a largest index of 3, a count of 4 passes and 3 fails. An empty skin
// counts as largest index 0 and so needs at least one bone.
bool Mesh::ValidateBoneIndices(int32_t boneCount)
{
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex >= 0)
        return m_MaxBoneIndex < boneCount;
    int32_t largest = 0;
    for (const BoneWeights4& weights : m_SharedData->skin)
    {
        // All four indices are checked, even those whose weight is 0.
        for (int32_t index : weights.boneIndex)
        {
            if (index < 0)
            {
                m_MaxBoneIndex = -2;
                return false;
            }
            largest = std::max(largest, index);
        }
    }
    m_MaxBoneIndex = largest;
    return largest < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const SharedMeshData& shared = *m_SharedData;
    const size_t boneCount = shared.bindPose.size();
    // Only the number of boxes is compared, so a change of positions, weights or poses that keeps
    // the bone count needs the cache cleared elsewhere. A mesh without bind poses returns its
    // empty cache here.
    if (m_CachedBonesAABB.size() == boneCount)
        return m_CachedBonesAABB;
    if (!ValidateBoneIndices(static_cast<int32_t>(boneCount)))
    {
        ErrorString("Bone index is not within the number of bones.");
        // Left empty, the cache does not match the bone count, so the next call validates and
        // reports again.
        m_CachedBonesAABB.clear();
        return m_CachedBonesAABB;
    }
    m_CachedBonesAABB.resize_initialized(boneCount, EmptyBox());
    // The skin may be shorter than the vertex array, so only vertices present in both are used.
    const uint32_t vertexCount = std::min<uint32_t>(GetVertexCount(), static_cast<uint32_t>(shared.skin.size()));
    dynamic_array<Vector3f> minimum(kMemTempAlloc);
    dynamic_array<Vector3f> maximum(kMemTempAlloc);
    minimum.resize_uninitialized(GetVertexCount());
    ExtractPositions(minimum.data());
    maximum.assign(minimum.begin(), minimum.end());
    for (const BlendShapeVertex& delta : m_Shapes.vertices)
    {
        // Skips deltas of vertices that the loop over the skin never visits; it also keeps the
        // index inside both arrays.
        if (delta.index >= vertexCount)
            continue;
        const Vector3f moved = minimum[delta.index] + delta.vertex;
        Vector3f& low = minimum[delta.index];
        Vector3f& high = maximum[delta.index];
        low = Vector3f(std::min(low.x, moved.x), std::min(low.y, moved.y), std::min(low.z, moved.z));
        high = Vector3f(std::max(high.x, moved.x), std::max(high.y, moved.y), std::max(high.z, moved.z));
    }
    // Without blend shapes minimum and maximum are equal, and the second point would add nothing.
    const bool hasShapes = !m_Shapes.vertices.empty();
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const BoneWeights4& weights = shared.skin[v];
        for (int i = 0; i < 4; ++i)
        {
            // Written as a negation so that a NaN weight is skipped too.
            if (!(weights.weight[i] > 0.0f))
                continue;
            const int32_t bone = weights.boneIndex[i];
            // ValidateBoneIndices has passed, so the index is within bindPose. The pose takes the
            // point from mesh space into the bone's space, which is the space of the cached boxes.
            const Matrix4x4f& pose = shared.bindPose[bone];
            m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(minimum[v]));
            if (hasShapes)
                m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(maximum[v]));
        }
    }
    return m_CachedBonesAABB;
}
