// The render node of a skinned mesh renderer: the mesh drawn with skinnedVertexBuffer in the
// place of its first stream.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"

#include <new>

namespace
{
// The node's own draw, which the motion-vector pass asks for: last frame's skinned vertices
// follow as a further stream read as TexCoord4.
void DrawSkinnedNodeWithPreviousVertices(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels,
                                         int32_t subMesh, const void*, uint32_t)
{
    DrawMeshRenderNodeWithInstancingStream(queue, nodeIndex, channels, subMesh);
}
} // namespace

int32_t SkinnedMeshRenderer::FillRenderNode(RenderNodeQueue& queue)
{
    if (cachedMesh == nullptr)
        return -1;
    if ((cachedMesh->GetStateFlags() & (kMeshVertexDataDirty | kMeshIndexDataDirty)) != 0)
        cachedMesh->CreateGpuBuffers();
    if ((skinBeforeDraw || skinnedVertexBuffer == nullptr) && !SkinNow())
        return -1;
    EndPendingGeometryJob();
    const int32_t index = Renderer::FillRenderNode(queue);
    RenderNode& node = queue.GetNode(static_cast<uint32_t>(index));
    node.batchingKey = static_cast<int32_t>(cachedMesh->GetInternalMeshID());
    auto* record =
        static_cast<MeshRenderingData*>(queue.AllocateFrameData(sizeof(MeshRenderingData), alignof(MeshRenderingData)));
    if (record == nullptr)
        return index;
    new (record) MeshRenderingData();
    MeshRenderingData::Init(*record, *cachedMesh, nullptr, GetInstanceID(), skinnedVertexBuffer,
                            previousSkinnedVertexBuffer);
    node.customData = record;
    node.drawCallback = &DrawMeshRenderNode;
    node.customDrawCallback = &DrawSkinnedNodeWithPreviousVertices;
    node.releaseCallback = &ReleaseMeshRenderNode;
    return index;
}
