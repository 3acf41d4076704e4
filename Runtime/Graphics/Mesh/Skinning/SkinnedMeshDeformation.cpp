/*
 * Deforms a skinning record's vertices on the CPU. DeformSkinnedMesh first completes the record's
 * fence, then adds active blend shapes into a temporary block and hands that block, or the
 * untouched source, to the bone pass. The bone pass picks the vector kernels when both strides and
 * offsets match the packed layout, and a scalar loop otherwise. A record with neither bones nor
 * shapes is copied, with positions rotated by the first matrix if there is one. The job entry
 * redirects the output to mapped memory and may drop a reference at the end.
 */
#include "Runtime/Graphics/Mesh/Skinning/SkinnedMeshDeformation.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Graphics/Mesh/Skinning/BlendShapeApplication.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/VertexTransformKernels.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bytes per vertex, indexed by VertexChannelSet: 3 position floats make 12, 3 normal floats bring
// it to 24, and a four-float tangent to 40.
constexpr int kPackedStride[kVertexChannelSetCount] = {12, 24, 40};
constexpr int kMaxPackedStride = 40;

int InfluenceStride(int bonesPerVertex)
{
    // One bone per vertex is a bare 4-byte index with no weight; the other forms hold weights
    // followed by indices.
    return bonesPerVertex == 1 ? 4
                               : static_cast<int>(bonesPerVertex == 2 ? sizeof(BoneWeights2) : sizeof(BoneWeights4));
}

int BoneCountIndex(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? kSkinOneBone : (bonesPerVertex == 2 ? kSkinTwoBones : kSkinFourBones);
}

VertexChannelSet ChannelSet(const SkinMeshInfo& info)
{
    // Tangents without normals count as positions alone, the same rule SkinStrided follows.
    if (!info.hasNormals)
        return kVertexChannelsP;
    return info.hasTangents ? kVertexChannelsPNT : kVertexChannelsPN;
}

// Positions, normals and tangents packed at the start of every vertex, in and out alike.
bool HasPackedLayout(const SkinMeshInfo& info)
{
    // ChannelSet would call this record position-only, so it is turned away here and takes the
    // strided path, which leaves the tangents alone.
    if (info.hasTangents && !info.hasNormals)
        return false;
    const int stride = kPackedStride[ChannelSet(info)];
    return info.sourceStride == stride && info.outputStride == stride &&
           (!info.hasNormals || info.normalOffset == 12) && (!info.hasTangents || info.tangentOffset == 24);
}

// The vector kernels store three floats as four, so the last vertex goes through temporaries.
void SkinPacked(const SkinMeshInfo& info, const uint8_t* source, uint8_t* output)
{
    const VertexChannelSet channels = ChannelSet(info);
    const SkinVertexKernel kernel = SkinVertices[BoneCountIndex(info.bonesPerVertex)][channels];
    const auto stride = static_cast<size_t>(kPackedStride[channels]);
    const auto influenceStride = static_cast<size_t>(InfluenceStride(info.bonesPerVertex));
    // Needs at least one vertex, or the subtraction would wrap as size_t; DeformSkinnedMesh
    // returns early for a count of 0 or less.
    const auto last = static_cast<size_t>(info.vertexCount - 1);
    const auto* influences = static_cast<const uint8_t*>(info.skinStream);
    // With 7 vertices this covers 0 to 5. What the store of vertex 5 spills lands in vertex 6,
    // which is written afterwards, so the order of the two kernel calls matters.
    if (last > 0)
        kernel(info.boneMatrices, source, source + last * stride, influences, output);
    // The 16 spare bytes take the kernel's access past the vertex, and the zero fill keeps what it
    // may load there defined. Just stride bytes are copied back, so nothing lands behind the
    // output block.
    alignas(16) uint8_t lastSource[kMaxPackedStride + 16] = {};
    alignas(16) uint8_t lastOutput[kMaxPackedStride + 16];
    std::memcpy(lastSource, source + last * stride, stride);
    kernel(info.boneMatrices, lastSource, lastSource + stride, influences + last * influenceStride, lastOutput);
    std::memcpy(output + last * stride, lastOutput, stride);
}

// memcpy rather than a float pointer, because strides and offsets come from the record and need
// not keep floats aligned.
void LoadFloats(const uint8_t* from, float* to, int count) { std::memcpy(to, from, sizeof(float) * size_t(count)); }
void StoreFloats(uint8_t* to, const float* from, int count) { std::memcpy(to, from, sizeof(float) * size_t(count)); }

// The bone matrix of one vertex, or the weighted sum of its bones' matrices (weights as given).
void BlendBoneMatrix(const SkinMeshInfo& info, const uint8_t* influence, float* m)
{
    if (info.bonesPerVertex == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, sizeof(index));
        std::memcpy(m, info.boneMatrices[index].m_Data, sizeof(float) * 16);
        return;
    }
    // Weights come first, then as many indices: for two bones the indices start at byte 8, for
    // four at byte 16.
    const int count = info.bonesPerVertex;
    float weights[4];
    int32_t indices[4];
    std::memcpy(weights, influence, sizeof(float) * size_t(count));
    std::memcpy(indices, influence + sizeof(float) * size_t(count), sizeof(int32_t) * size_t(count));
    for (int i = 0; i < 16; ++i)
        m[i] = info.boneMatrices[indices[0]].m_Data[i] * weights[0];
    for (int b = 1; b < count; ++b)
        for (int i = 0; i < 16; ++i)
            m[i] += info.boneMatrices[indices[b]].m_Data[i] * weights[b];
}

// Applies the 3x3 part of a column-major matrix. The translation in m[12] to m[14] is left out, so
// positions add it themselves; results are not renormalized.
void TransformDirection(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}

// Any strides and offsets; writes the position, and the normal and tangent the record has.
void SkinStrided(const SkinMeshInfo& info, const uint8_t* source, uint8_t* output)
{
    const auto influenceStride = static_cast<size_t>(InfluenceStride(info.bonesPerVertex));
    const auto* influence = static_cast<const uint8_t*>(info.skinStream);
    const bool tangents = info.hasNormals && info.hasTangents;
    for (int32_t v = 0; v < info.vertexCount; ++v, influence += influenceStride)
    {
        const uint8_t* in = source + size_t(v) * size_t(info.sourceStride);
        uint8_t* out = output + size_t(v) * size_t(info.outputStride);
        float m[16];
        BlendBoneMatrix(info, influence, m);
        float p[3], result[4];
        LoadFloats(in, p, 3);
        TransformDirection(m, p, result);
        for (int r = 0; r < 3; ++r)
            result[r] += m[12 + r];
        StoreFloats(out, result, 3);
        if (info.hasNormals)
        {
            LoadFloats(in + info.normalOffset, p, 3);
            TransformDirection(m, p, result);
            StoreFloats(out + info.normalOffset, result, 3);
        }
        if (tangents)
        {
            float t[4];
            LoadFloats(in + info.tangentOffset, t, 4);
            TransformDirection(m, t, result);
            // The fourth tangent component is carried over, not transformed.
            result[3] = t[3];
            StoreFloats(out + info.tangentOffset, result, 4);
        }
    }
}

// Copies the source vertices; with differing strides each vertex keeps to the smaller one.
void CopyVertices(const SkinMeshInfo& info, const uint8_t* source, uint8_t* output)
{
    if (info.sourceStride == info.outputStride)
    {
        std::memcpy(output, source, size_t(info.vertexCount) * size_t(info.sourceStride));
        return;
    }
    // Strides of 40 and 24 copy 24 bytes per vertex; with a wider output the rest of each output
    // vertex keeps its old content.
    const auto bytes = static_cast<size_t>(std::min(info.sourceStride, info.outputStride));
    for (int32_t v = 0; v < info.vertexCount; ++v)
        std::memcpy(output + size_t(v) * size_t(info.outputStride), source + size_t(v) * size_t(info.sourceStride),
                    bytes);
}

// Unskinned copy: positions go through the first bone matrix's 3x3 part, without translation; a
// record without matrices (unskinned preparation clears the pointer) is copied as it is.
void CopyAndRotatePositions(const SkinMeshInfo& info, const uint8_t* source, uint8_t* output)
{
    CopyVertices(info, source, output);
    if (info.boneMatrices == nullptr)
        return;
    // The first matrix is read even though the bone count is 0 here, so a non-null pointer must
    // lead to at least one matrix. Normals and tangents stay as copied.
    const float* m = info.boneMatrices[0].m_Data;
    for (int32_t v = 0; v < info.vertexCount; ++v)
    {
        float p[3], result[3];
        LoadFloats(source + size_t(v) * size_t(info.sourceStride), p, 3);
        TransformDirection(m, p, result);
        StoreFloats(output + size_t(v) * size_t(info.outputStride), result, 3);
    }
}
} // namespace

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    // Comes before the early return, so the fence is completed even when there is nothing to
    // write.
    if (!info.fence.IsEmpty())
        CompleteFence(info.fence);
    auto* output = static_cast<uint8_t*>(info.outputVertices);
    if (output == nullptr || info.vertexCount <= 0 || info.sourceVertices == nullptr)
        return;
    const auto* source = static_cast<const uint8_t*>(info.sourceVertices);
    const bool blendShapes = info.blendShapeCount > 0 && info.blendShapes != nullptr;
    if (info.boneCount == 0 && !blendShapes)
    {
        CopyAndRotatePositions(info, source, output);
        return;
    }
    uint8_t* blended = nullptr;
    if (blendShapes)
    {
        const size_t bytes = size_t(info.vertexCount) * size_t(info.sourceStride);
        // Sized by the source stride because ApplyBlendShapes copies whole source vertices before
        // adding to them.
        blended = static_cast<uint8_t*>(VORUN_MALLOC(kMemTempAlloc, bytes));
        ApplyBlendShapes(info, blended);
        if (info.boneCount == 0)
            CopyVertices(info, blended, output);
        // The bone pass takes its source as a parameter for this case; the record's own source
        // pointer and vertices stay unchanged.
        source = blended;
    }
    // The helpers treat every count other than 1 and 2 as four bones, so a value such as 3 has to
    // be stopped here or the influence stream would be read with the wrong layout.
    const bool validBones = info.bonesPerVertex == 1 || info.bonesPerVertex == 2 || info.bonesPerVertex == 4;
    if (info.boneCount > 0 && validBones && info.skinStream != nullptr)
    {
        if (HasPackedLayout(info))
            SkinPacked(info, source, output);
        else
            SkinStrided(info, source, output);
    }
    if (blended != nullptr)
        VORUN_FREE(kMemTempAlloc, blended);
}

void DeformSkinnedMeshJob(void* data)
{
    auto* info = static_cast<SkinMeshInfo*>(data);
    if (info->geometryOutput.vertexData != nullptr)
        info->outputVertices = info->geometryOutput.vertexData;
    DeformSkinnedMesh(*info);
    // Has to be the last use of the record, since this release may free it.
    if (info->releaseWhenDone)
        ReleaseSkinMeshInfo(info);
}
