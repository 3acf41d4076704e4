/*
 * Holds the shared part of renderers that have no component: the property block's reference, the
 * transform with its derived bounds, and a node without draw callbacks that derived kinds
 * complete.
 */
#include "Runtime/Camera/RendererScene/IntermediateRenderer.h"

#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr float kScaleTolerance = 1e-5f;
}

IntermediateRenderer::~IntermediateRenderer() { SetPropertyBlock(nullptr); }

// The new reference is taken before the old one is dropped, so setting the same sheet again cannot
// free it in between.
void IntermediateRenderer::SetPropertyBlock(const ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->AddRef();
    if (m_PropertyBlock != nullptr)
        m_PropertyBlock->Release();
    m_PropertyBlock = sheet;
}

// The world bounds are computed here, so both inputs must change together through this call.
void IntermediateRenderer::SetTransform(const Matrix4x4f& matrix, const AABB& localBounds)
{
    m_WorldData->worldMatrix = matrix;
    m_WorldData->transformType = matrix.ClassifyScale(kScaleTolerance);
    m_WorldData->localBounds = localBounds;
    TransformAABB(localBounds, matrix, m_WorldData->worldBounds);
}

int32_t IntermediateRenderer::FillRenderNode(RenderNodeQueue& queue)
{
    // The count before AddNode is the index of the node about to be added.
    const uint32_t index = queue.GetNodeCount();
    RenderNode& node = queue.AddNode();
    FillRenderNodeBase(*this, node, 0.0f);
    FillCustomProperties(&m_PropertyBlock, 1, queue.GetFrameAllocator(), node);
    node.probes = RenderNodeProbeData{};
    ClearLightProbeUsage(node);
    FillMaterials(*this, queue.GetFrameAllocator(), node);
    node.customData = nullptr;
    node.drawCallback = nullptr;
    node.batchDrawCallback = nullptr;
    node.customDrawCallback = nullptr;
    node.releaseCallback = nullptr;
    return static_cast<int32_t>(index);
}
