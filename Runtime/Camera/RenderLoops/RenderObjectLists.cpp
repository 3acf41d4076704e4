#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"

#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Shaders/RenderQueue.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr uint32_t kShadowsOnlyFlags = (1u << 6) | (1u << 7);

bool IsShadowsOnly(const RenderNode& node) { return (node.rendererFlags & kShadowsOnlyFlags) == kShadowsOnlyFlags; }

uint32_t PropertyBlockHash(const RenderNode& node, uint32_t materialIndex)
{
    if ((node.customPropsFlags & kRenderNodeCustomPropsPerMaterial) == 0)
        return node.customProps.hash;
    if (materialIndex < node.firstMaterialIndex || materialIndex - node.firstMaterialIndex >= node.customPropsCount)
        return 0;
    return node.GetCustomProps(materialIndex).hash;
}

int32_t ShaderQueue(const Shader& shader)
{
    const Qarn::RuntimeShader* runtime = shader.GetRuntimeShader();
    return runtime != nullptr ? runtime->m_Queue : kGeometryRenderQueue;
}

// The node's first sub-mesh plus the slot, the slot clamped to a statically batched node's
// sub-mesh count.
uint16_t SubMeshOfSlot(const RenderNode& node, uint32_t slot)
{
    uint32_t index = slot;
    if (node.staticBatchSubMeshCount != 0)
        index = std::min<uint32_t>(index, node.staticBatchSubMeshCount - 1u);
    return static_cast<uint16_t>(node.firstSubMesh + index);
}
} // namespace

void BuildRenderObjectLists(RenderLoopContext& context)
{
    const RenderNodeQueue& queue = *context.renderNodeQueue;
    const uint32_t nodeCount = queue.GetNodeCount();
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.GetNode(n);
        if (IsShadowsOnly(node) || node.materials == nullptr)
            continue;
        const Vector3f position = node.worldBounds.GetCenter();
        const SortDistance sort = CalculateSortDistance(context, position, node.sortingBias);
        for (uint32_t j = 0; j < node.materialCount; ++j)
        {
            const RenderNodeMaterial& material = node.materials[j];
            const SharedMaterialData* shared = material.sharedMaterialData;
            if (shared == nullptr || shared->shader == nullptr)
                continue;
            const int32_t renderQueue =
                material.customRenderQueue >= 0 ? material.customRenderQueue : ShaderQueue(*shared->shader);
            RenderObjectList& list =
                renderQueue <= kLastOpaqueRenderQueue ? context.opaqueObjects : context.transparentObjects;
            RenderObjectData& entry = list.Append();
            const bool instancing = (shared->flags & SharedMaterialData::kInstancingEnabled) != 0;
            entry.shader = shared->shader;
            entry.materialSortKey = shared->stateHash << 20;
            if (!instancing)
                entry.materialSortKey |= PropertyBlockHash(node, j) & 0xFFFFFu;
            entry.nodeIndex = static_cast<int32_t>(n);
            entry.renderQueue = static_cast<int16_t>(renderQueue);
            entry.subMeshIndex = SubMeshOfSlot(node, j);
            entry.subShaderIndex = -1;
            entry.materialIndex = static_cast<int16_t>(j);
            entry.sortDistance = sort.sortDistance;
            entry.cameraDepth = -sort.cameraDepth;
            entry.instancingKey =
                instancing ? (static_cast<uint32_t>(node.batchingKey) << 16) | entry.subMeshIndex : 0u;
            entry.sortingKey = node.sortingKey;
            entry.sortingGroupWord = node.sortingGroupWord;
        }
    }
}
