/*
 * Builds and draws the render nodes through which projectors cast their material. AddProjectorNode
 * checks the projector against the current camera, computes its matrices, collects the nodes
 * inside its volume and writes one more node whose data lives in page memory. DrawProjectorNode
 * later walks the stored indices and redraws those nodes, and ReleaseProjectorNode gives back the
 * material reference taken at building. The indices point into the same queue, so its nodes must
 * keep their places from building to drawing.
 */
#include "Runtime/Camera/Projector.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <vector>

namespace
{
Matrix4x4f Scale(const Vector3f& scale)
{
    Matrix4x4f matrix;
    matrix.SetScale(scale);
    return matrix;
}

Matrix4x4f Translation(const Vector3f& translation)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(translation);
    return matrix;
}

// The left operand is a copy, so the in-place product leaves both arguments as they were.
Matrix4x4f operator*(Matrix4x4f lhs, const Matrix4x4f& rhs) { return lhs *= rhs; }

Material* ResolveMaterial(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// Returns 0 when the shader, its runtime form or its first subshader is missing; a node built with
// 0 draws no pass.
int32_t GetFirstSubShaderPassCount(const Material& material)
{
    const Shader* shader = material.GetShader();
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty() || runtime->m_SubShaders[0] == nullptr)
        return 0;
    return runtime->m_SubShaders[0]->m_PassCount;
}

bool IsSeenByCurrentCamera(const Projector& projector)
{
    RenderManager* renderManager = GetRenderManager();
    const Camera* camera =
        renderManager != nullptr ? dynamic_cast<const Camera*>(renderManager->GetCurrentCamera()) : nullptr;
    // Without a current camera nothing is filtered, and the projector counts as seen.
    if (camera == nullptr)
        return true;
    // Projectors stay out of a pass drawn with a replacement shader.
    if (camera->GetReplacementShader() != kInstanceIDNone && ResolvePPtr(camera->GetReplacementShader()) != nullptr)
        return false;
    // Both are bit masks, so one shared bit is enough; a projector on layer 0 is unseen by a
    // camera whose mask lacks bit 0.
    return (camera->GetCullingMask() & projector.gameObject->GetLayerMask()) != 0;
}

// A slot without a shader does not count as ignoring, so its sub-mesh is still drawn.
bool IgnoresProjectors(const RenderNodeMaterial& slot)
{
    const Shader* shader = slot.sharedMaterialData != nullptr ? slot.sharedMaterialData->shader : nullptr;
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->m_IgnoreProjector;
}

// Sub-mesh k of a node, as its renderer draws it: a static batch's last sub-mesh takes the
// slots past its range.
int32_t NodeSubMesh(const RenderNode& node, uint32_t materialIndex)
{
    // With firstSubMesh 10 and a batch count of 2, slots 0, 1 and 2 give sub-meshes 10, 11 and 11.
    // A batch count of 0 means no limit, and slot 2 gives 12.
    uint32_t subMesh = materialIndex;
    if (node.staticBatchSubMeshCount != 0 && subMesh >= node.staticBatchSubMeshCount)
        subMesh = node.staticBatchSubMeshCount - 1u;
    return int32_t(node.firstSubMesh + subMesh);
}

// The touched node's draws under every pass of the projector's shader.
void DrawProjectedNode(const RenderNodeQueue& queue, uint32_t index, const ProjectorNodeData& data,
                       const std::vector<Qarn::Pass*>& passes, ShaderPassContext& context)
{
    static const FastPropertyName s_Projector("vorun_Projector");
    static const FastPropertyName s_ProjectorDistance("vorun_ProjectorDistance");
    static const FastPropertyName s_ProjectorClip("vorun_ProjectorClip");
    const RenderNode& node = queue.GetNode(index);
    // The projector's matrices start from world space, so the node's world matrix goes on the
    // right. They are set before the passes are applied, and anew for each node.
    context.properties.SetMatrix(s_Projector, data.projectorMatrix * node.worldMatrix);
    context.properties.SetMatrix(s_ProjectorDistance, data.distanceMatrix * node.worldMatrix);
    context.properties.SetMatrix(s_ProjectorClip, data.clipMatrix * node.worldMatrix);
    GetGfxDevice().SetWorldMatrixAndType(node.worldMatrix, node.transformType);
    Shader* shader = data.materialData->shader;
    // passCount was taken when the node was built, while the pass list is read now; the smaller of
    // the two ends the loop.
    for (int32_t p = 0; p < data.passCount && size_t(p) < passes.size(); ++p)
    {
        const int32_t channels =
            ApplyPassWithMaterialKeywords(*data.materialData, context, shader, *passes[size_t(p)], p);
        // A result of -1 gives no channels to draw with, so only this pass is skipped and the next
        // is still tried.
        if (channels == -1 || node.drawCallback == nullptr)
            continue;
        // The slots are those of the touched node: its own material decides whether projectors are
        // ignored, though the projector's pass does the drawing.
        for (uint32_t m = 0; m < node.materialCount; ++m)
        {
            if (!IgnoresProjectors(node.materials[m]))
                node.drawCallback(queue, index, uint32_t(channels), NodeSubMesh(node, m));
        }
    }
}
} // namespace

Matrix4x4f CalculateProjectorProjection(const Projector& projector)
{
    Matrix4x4f projection;
    if (projector.orthographic == 0)
    {
        projection.SetPerspective(projector.fieldOfView, projector.aspectRatio, projector.nearClipPlane,
                                  projector.farClipPlane);
        return projection;
    }
    // orthographicSize is half the height: size 2 with aspect 1.5 spans -3 to 3 across and -2 to 2
    // up.
    const float halfWidth = projector.orthographicSize * projector.aspectRatio;
    projection.SetOrtho(-halfWidth, halfWidth, -projector.orthographicSize, projector.orthographicSize,
                        projector.nearClipPlane, projector.farClipPlane);
    return projection;
}

void CalculateProjectorMatrices(const Projector& projector, Material* material, ProjectorNodeData& out)
{
    const Matrix4x4f projection = CalculateProjectorProjection(projector);
    // Without a game object or transform the projector sits at the world origin, unrotated.
    Transform* transform =
        projector.gameObject != nullptr ? projector.gameObject->QueryComponent<Transform>() : nullptr;
    const Matrix4x4f worldToLocal =
        transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    // The projector looks along its local +z; the flip turns that into -z for the projection.
    const Matrix4x4f flipZ = Scale(Vector3f(1.0f, 1.0f, -1.0f));
    // x takes the z coordinate.
    Matrix4x4f depthToX = Matrix4x4f::identity;
    // Row 0 becomes (0, 0, 1, 0), which lets the distance and clip values be read from x.
    depthToX.Get(0, 0) = 0.0f;
    depthToX.Get(0, 2) = 1.0f;
    const float near = projector.nearClipPlane;
    const float far = projector.farClipPlane;

    // Read from right to left. Halving local x and y brings the projected range from -1..1 to
    // -0.5..0.5, and the shift after the projection adds half of w, so the divided result runs
    // from 0 to 1.
    out.projectorMatrix =
        Translation(Vector3f(0.5f, 0.5f, 0.0f)) * projection * flipZ * Scale(Vector3f(0.5f, 0.5f, 1.0f)) * worldToLocal;
    // x becomes local z over far: a point at depth 6 with far 11 gives 6/11. Far must not be 0.
    out.distanceMatrix = depthToX * Scale(Vector3f(1.0f / far, 1.0f / far, 1.0f / far)) * worldToLocal;
    // x becomes 0 at the near plane and 1 at the far plane: near 1, far 11 and depth 6 give (6 -
    // 1) * 0.1 = 0.5. The two planes must differ.
    const float clipScale = 1.0f / (far - near);
    out.clipMatrix = depthToX * Scale(Vector3f(clipScale, clipScale, clipScale)) *
                     Translation(Vector3f(-near, -near, -near)) * worldToLocal;
    // Has neither the halving nor the shift, because the culling planes are extracted from the
    // full clip volume.
    out.viewProjection = projection * flipZ * worldToLocal;
    out.material = material;
    out.reserved = 0;
    out.passCount = material != nullptr ? GetFirstSubShaderPassCount(*material) : 0;
}

bool AddProjectorNode(int32_t key, int32_t nodeCount, const Projector& projector, RenderNodeQueue& queue,
                      PageAllocationCursor& cursor)
{
    Material* material = ResolveMaterial(projector.material);
    // The game object is tested before the camera check, which reads its layer mask.
    if (material == nullptr || projector.gameObject == nullptr || !IsSeenByCurrentCamera(projector))
        return false;
    ProjectorNodeData data;
    CalculateProjectorMatrices(projector, material, data);
    Plane planes[6];
    ExtractProjectionPlanes(data.viewProjection, planes);

    dynamic_array<int32_t> touched{MemLabelId(kMemTempJobAlloc)};
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        const RenderNode& node = queue.GetNode(uint32_t(i));
        // The mask with 31 keeps the shift inside the word. A layer of 4 tests bit 16 of
        // ignoreLayers.
        if ((projector.ignoreLayers & (1 << (node.layer & 31))) == 0 && AABBIntersectsFrustum(node.worldBounds, planes))
            touched.push_back(i);
    }
    if (touched.empty())
        return false;

    // Rounded up to a multiple of 8: three indices take 12 bytes and get 16.
    const size_t indexBytes = (touched.size() * sizeof(int32_t) + 7) & ~size_t(7);
    auto* indices = static_cast<int32_t*>(AllocateFromPageCursor(cursor, indexBytes, 8));
    auto* stored = indices != nullptr
                       ? static_cast<ProjectorNodeData*>(AllocateFromPageCursor(cursor, sizeof(ProjectorNodeData), 16))
                       : nullptr;
    // Every failing return comes before the material data is acquired and the queue is touched, so
    // a false result leaves no reference and no node behind.
    if (stored == nullptr)
        return false;
    std::memcpy(indices, touched.data(), touched.size() * sizeof(int32_t));
    // This reference belongs to the node from here on.
    data.materialData = material->AcquireSharedMaterialData();
    data.touchedNodeCount = touched.size();
    data.touchedNodes = indices;
    new (stored) ProjectorNodeData(data);

    // The slot may already exist; the count then stays and the slot is overwritten.
    if (queue.GetNodeCount() <= uint32_t(nodeCount))
        queue.SetNodeCount(uint32_t(nodeCount) + 1);
    RenderNode& node = queue.GetNode(uint32_t(nodeCount));
    // Clears what an earlier use of the slot left, such as material counts and bounds; only the
    // fields set below are not zero.
    std::memset(static_cast<void*>(&node), 0, sizeof(RenderNode));
    node.layer = key;
    node.nodeKind = kRenderNodeKindProjector;
    node.drawCallback = &DrawProjectorNode;
    node.releaseCallback = &ReleaseProjectorNode;
    node.customData = stored;
    return true;
}

void DrawProjectorNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t, int32_t)
{
    const auto* data = static_cast<const ProjectorNodeData*>(queue.GetNode(nodeIndex).customData);
    // A released node has no material data, so drawing it does nothing.
    if (data == nullptr || data->materialData == nullptr || data->materialData->shader == nullptr)
        return;
    const Qarn::RuntimeShader* runtime = data->materialData->shader->GetRuntimeShader();
    if (runtime == nullptr || runtime->m_SubShaders.empty() || runtime->m_SubShaders[0] == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Copies, taken before the loop, because each touched node sets its own world matrix on the
    // device.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    ShaderPassContext& context = GetGlobalShaderPassContext();
    for (uint64_t i = 0; i < data->touchedNodeCount; ++i)
        DrawProjectedNode(queue, uint32_t(data->touchedNodes[i]), *data, runtime->m_SubShaders[0]->m_Passes, context);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void ReleaseProjectorNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    auto* data = static_cast<ProjectorNodeData*>(queue.GetNode(nodeIndex).customData);
    if (data == nullptr || data->materialData == nullptr)
        return;
    data->materialData->Release();
    // Makes a second release of the same node a no-op. The page memory itself is not freed here.
    data->materialData = nullptr;
}
