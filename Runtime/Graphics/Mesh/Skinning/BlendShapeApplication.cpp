/*
 * Adds weighted blend shape deltas to vertices on the CPU, either for a whole mesh in a
 * destination buffer or for four chosen vertices held in separate x, y and z lanes. Both paths
 * share one selection step that turns a channel's weight into one or two weighted frames and skips
 * ranges that do not fit the data. The whole-mesh path copies the source first and then adds,
 * while the four-vertex path adds to values the caller has already loaded. Normals are not
 * renormalized in either.
 */
#include "Runtime/Graphics/Mesh/Skinning/BlendShapeApplication.h"

#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"

#include <algorithm>
#include <cstring>

namespace
{
// Calls apply(shape, weight) for the one or two frames each active channel selects, with the
// frame weight limited to 1; frames at or below the epsilon are not applied.
template <typename ApplyFrame> void ForEachWeightedFrame(const SkinMeshInfo& info, ApplyFrame&& apply)
{
    if (info.blendShapes == nullptr || info.blendWeights == nullptr)
        return;
    const BlendShapeData& data = *info.blendShapes;
    const size_t channelCount = std::min(static_cast<size_t>(std::max(info.blendShapeCount, 0)), data.channels.size());
    const auto applyFrame = [&](int32_t frame, float weight)
    {
        // Written as a negated comparison so that a NaN weight is skipped as well.
        if (!(weight > kBlendShapeWeightEpsilon))
            return;
        const MeshBlendShape& shape = data.shapes[static_cast<size_t>(frame)];
        // Subtracting after the first test avoids a sum that could wrap. With 10 vertices, a shape
        // of 3 starting at 8 is skipped because 3 exceeds the 2 that remain.
        if (shape.firstVertex > data.vertices.size() || shape.vertexCount > data.vertices.size() - shape.firstVertex)
            return;
        apply(shape, std::min(weight, 1.0f));
    };
    for (size_t i = 0; i < channelCount; ++i)
    {
        const float weight = info.blendWeights[i];
        if (!(weight > kBlendShapeWeightEpsilon))
            continue;
        const MeshBlendShapeChannel& channel = data.channels[i];
        const int64_t first = channel.frameIndex;
        const int64_t frames = channel.frameCount;
        if (frames <= 0 || first < 0 || first + frames > static_cast<int64_t>(data.shapes.size()) ||
            first + frames > static_cast<int64_t>(data.fullWeights.size()))
            continue;
        const float* full = data.fullWeights.data() + first;
        const auto frameIndex = static_cast<int32_t>(first);
        // Below the first frame the shape fades in from nothing: weight 25 against a full weight
        // of 100 applies 0.25. A single frame also lands here above its full weight, where 150
        // gives 1.5 and applyFrame limits it to 1.
        if (weight < full[0] || frames == 1)
        {
            applyFrame(frameIndex, weight / full[0]);
            continue;
        }
        // Finds the pair of frames around the weight; stopping at frames - 2 keeps k + 1 in range.
        // Full weights 30, 60, 100 and weight 80 give k = 1 and q = 20 / 40, so frames 1 and 2 get
        // half each. Weight 120 gives q = 1.5: the share of -0.5 is dropped and the last frame is
        // limited to 1.
        int32_t k = 0;
        const auto lastPair = static_cast<int32_t>(frames - 2);
        while (k < lastPair && full[k + 1] < weight)
            ++k;
        const float q = (weight - full[k]) / (full[k + 1] - full[k]);
        applyFrame(frameIndex + k, 1.0f - q);
        applyFrame(frameIndex + k + 1, q);
    }
}

void AddScaled(uint8_t* target, const Vector3f& delta, float weight)
{
    float value[3];
    // Goes through memcpy because target is a byte address inside a vertex with no promise of
    // float alignment.
    std::memcpy(value, target, sizeof(value));
    value[0] += delta.x * weight;
    value[1] += delta.y * weight;
    value[2] += delta.z * weight;
    std::memcpy(target, value, sizeof(value));
}
} // namespace

void ApplyBlendShapes(const SkinMeshInfo& info, void* destination)
{
    const auto stride = static_cast<size_t>(info.sourceStride);
    const auto vertexCount = static_cast<uint32_t>(std::max(info.vertexCount, 0));
    auto* out = static_cast<uint8_t*>(destination);
    // Copying whole vertices carries over the channels no shape changes. The destination needs
    // stride times vertexCount bytes and must not overlap the source, as memcpy requires.
    std::memcpy(out, info.sourceVertices, stride * vertexCount);
    const BlendShapeVertex* vertices = info.blendShapes != nullptr ? info.blendShapes->vertices.data() : nullptr;
    ForEachWeightedFrame(info,
                         [&](const MeshBlendShape& shape, float weight)
                         {
                             const bool normals = info.hasNormals && shape.hasNormals;
                             const bool tangents = info.hasNormals && info.hasTangents && shape.hasTangents;
                             const BlendShapeVertex* begin = vertices + shape.firstVertex;
                             for (const BlendShapeVertex* v = begin; v != begin + shape.vertexCount; ++v)
                             {
                                 // Skips deltas for vertices the mesh does not have, which would
                                 // otherwise write past the destination.
                                 if (v->index >= vertexCount)
                                     continue;
                                 uint8_t* target = out + v->index * stride;
                                 AddScaled(target, v->vertex, weight);
                                 if (normals)
                                     AddScaled(target + info.normalOffset, v->normal, weight);
                                 // Only the first three tangent components change; the fourth
                                 // keeps its copied value.
                                 if (tangents)
                                     AddScaled(target + info.tangentOffset, v->tangent, weight);
                             }
                         });
}

// Both arrays are laid out as four x, four y, then four z values, so lane 2 uses elements 2, 6 and
// 10. normals is not touched when info.hasNormals is false.
void ApplyBlendShapesToFourVertices(const SkinMeshInfo& info, const uint32_t vertexIndices[4], float* positions,
                                    float* normals)
{
    const BlendShapeVertex* vertices = info.blendShapes != nullptr ? info.blendShapes->vertices.data() : nullptr;
    ForEachWeightedFrame(info,
                         [&](const MeshBlendShape& shape, float weight)
                         {
                             const bool changeNormals = info.hasNormals && shape.hasNormals;
                             const BlendShapeVertex* begin = vertices + shape.firstVertex;
                             const BlendShapeVertex* end = begin + shape.vertexCount;
                             for (int lane = 0; lane < 4; ++lane)
                             {
                                 const uint32_t index = vertexIndices[lane];
                                 // The binary search relies on each shape's deltas being sorted by
                                 // vertex index. It uses only the first of several deltas with the
                                 // same index, whereas ApplyBlendShapes adds each of them.
                                 const BlendShapeVertex* found = std::lower_bound(
                                     begin, end, index,
                                     [](const BlendShapeVertex& v, uint32_t wanted) { return v.index < wanted; });
                                 if (found == end || found->index != index)
                                     continue;
                                 positions[lane] += found->vertex.x * weight;
                                 positions[4 + lane] += found->vertex.y * weight;
                                 positions[8 + lane] += found->vertex.z * weight;
                                 if (!changeNormals)
                                     continue;
                                 normals[lane] += found->normal.x * weight;
                                 normals[4 + lane] += found->normal.y * weight;
                                 normals[8 + lane] += found->normal.z * weight;
                             }
                         });
}
