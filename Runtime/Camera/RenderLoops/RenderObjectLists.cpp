/*
 * Walks the camera's queue of visible nodes and appends one record per drawable material slot to
 * the context's opaque or transparent list. What a node's slots share, namely sort position,
 * sorting key and distances, is worked out once per node. The inner loop then picks shader,
 * sub-shader, queue and packed keys for each slot. Records are appended in node order and then
 * slot order, and nothing is cleared or sorted here, so entries already in the lists stay in
 * front.
 */
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"

#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Graphics/Renderer/SortingGroupManager.h"
#include "Runtime/Lighting/LightmapBindings.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/RenderQueue.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <algorithm>
#include <cstdint>

namespace
{
// A slot without custom properties gives 0, so such slots of one material end up with equal sort
// keys.
uint32_t PropertyBlockHash(const RenderNode& node, uint32_t materialIndex)
{
    const RenderNodeCustomProps* props = node.FindCustomProps(materialIndex);
    return props != nullptr ? props->hash : 0;
}

// A shader with no runtime data counts as ordinary geometry.
int32_t ShaderQueue(const Shader& shader)
{
    const Qarn::RuntimeShader* runtime = shader.GetRuntimeShader();
    return runtime != nullptr ? runtime->m_Queue : kGeometryRenderQueue;
}

// The node's sorting group's record as culling copied it; null when it is in none or the copy
// holds no such group.
const SortingGroupSortRecord* FindGroupRecord(const RenderLoopContext& context, const RenderNode& node)
{
    // The group index sits above the low 12 bits: a word of 0x1234 names group 1.
    const uint32_t group = node.sortingGroupWord >> 12;
    if (group == kSortingGroupNone || context.renderNodeData == nullptr)
        return nullptr;
    const SortingGroupRecords* copy = context.renderNodeData->sortingGroupRecords;
    // The result points into the culling copy, so it is valid only as long as that copy.
    return copy != nullptr && group < copy->records.size() ? &copy->records[group] : nullptr;
}
} // namespace

bool IsShadowsOnly(const RenderNode& node)
{
    // Comparing with the whole mask matters: a plain non-zero test would also drop nodes that have
    // just one of the bits.
    constexpr uint32_t kShadowsOnlyFlags = (1u << 6) | (1u << 7);
    return (node.rendererFlags & kShadowsOnlyFlags) == kShadowsOnlyFlags;
}

uint16_t SubMeshOfSlot(const RenderNode& node, uint32_t slot)
{
    // With first sub-mesh 4 and a batch count of 2, slots 0, 1 and 2 give 4, 5 and 5. A count of 0
    // means no clamp, and testing for it also keeps the subtraction from wrapping.
    uint32_t index = slot;
    if (node.staticBatchSubMeshCount != 0)
        index = std::min<uint32_t>(index, node.staticBatchSubMeshCount - 1u);
    return static_cast<uint16_t>(node.firstSubMesh + index);
}

void BuildRenderObjectLists(RenderLoopContext& context)
{
    const RenderNodeQueue& queue = *context.renderNodeQueue;
    const uint32_t nodeCount = queue.GetNodeCount();
    // Null also when the replacement shader has no runtime data; the slots then keep their own
    // shaders.
    const Qarn::RuntimeShader* replacement =
        context.replacementShader != nullptr ? context.replacementShader->GetRuntimeShader() : nullptr;
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.GetNode(n);
        if (IsShadowsOnly(node) || node.materials == nullptr)
            continue;
        const SortingGroupSortRecord* group = FindGroupRecord(context, node);
        const Vector3f position = group != nullptr ? group->position : node.worldBounds.GetCenter();
        const uint32_t sortingKey = group != nullptr ? group->sortKey : node.sortingKey;
        const SortDistance sort = CalculateSortDistance(context, position, node.sortingBias);
        for (uint32_t j = 0; j < node.materialCount; ++j)
        {
            const RenderNodeMaterial& material = node.materials[j];
            const SharedMaterialData* shared = material.sharedMaterialData;
            if (shared == nullptr || shared->shader == nullptr)
                continue;
            Shader* shader = shared->shader;
            int32_t subShader = -1;
            int32_t shaderQueue = 0;
            if (replacement != nullptr)
            {
                // The slot's own shader is still needed under replacement, because the match is
                // made against it and the material's tag map.
                const Qarn::RuntimeShader* objectRuntime = shared->shader->GetRuntimeShader();
                if (objectRuntime == nullptr)
                    continue;
                subShader =
                    FindReplacementSubShader(*objectRuntime, replacement, context.replacementTag, shared->tagMap);
                if (subShader < 0)
                    continue;
                shader = context.replacementShader;
                shaderQueue = replacement->GetSubShaderQueue(subShader);
            }
            else
                shaderQueue = ShaderQueue(*shader);
            // Any custom queue from 0 up overrides the shader's; a negative one means none is set.
            const int32_t renderQueue = material.customRenderQueue >= 0 ? material.customRenderQueue : shaderQueue;
            RenderObjectList& list =
                renderQueue <= kLastOpaqueRenderQueue ? context.opaqueObjects : context.transparentObjects;
            // The reference holds only until the next Append, which may move the array. Each field
            // is assigned below.
            RenderObjectData& entry = list.Append();
            const bool instancing = (shared->flags & SharedMaterialData::kInstancingEnabled) != 0;
            entry.shader = shader;
            // The shift leaves the low 12 bits of the state hash on top: 0x123 with block hash
            // 0xABCDE12 gives 0x123CDE12.
            entry.materialSortKey = shared->stateHash << 20;
            if (!instancing)
                entry.materialSortKey |= PropertyBlockHash(node, j) & 0xFFFFFu;
            entry.nodeIndex = static_cast<int32_t>(n);
            entry.renderQueue = static_cast<int16_t>(renderQueue);
            entry.subMeshIndex = SubMeshOfSlot(node, j);
            entry.subShaderIndex = static_cast<int16_t>(subShader);
            entry.materialIndex = static_cast<int16_t>(j);
            entry.sortDistance = sort.sortDistance;
            // The sort depth is negative in front of the camera, so the sign is turned.
            entry.cameraDepth = -sort.cameraDepth;
            // Reads the sub-mesh index stored above, so it must come after it. Key 0x77 with
            // sub-mesh 1 gives 0x00770001.
            entry.instancingKey =
                instancing ? (static_cast<uint32_t>(node.batchingKey) << 16) | entry.subMeshIndex : 0u;
            entry.sortingKey = sortingKey;
            entry.sortingGroupWord = node.sortingGroupWord;
        }
    }
}
