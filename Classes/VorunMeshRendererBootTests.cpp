// The player's boot of a data folder whose first scene holds a mesh filter and a mesh renderer
// on the OpenGL ES device over Mesa. The child process (a death test) checks that the renderer is
// in the renderer scene with its mesh, that the mesh's GL buffers map back with the mesh's bytes,
// that a prepared node names those buffers and the sub-mesh's range, and that moving the
// transform updates the world bounds in the next update; it reports on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace VorunMeshRendererBootTests
{
// A two-sub-mesh quad (id 3 of the shared assets) drawn by the game object "Drawn".
const char* kProject = R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Drawn.vorun",
    "objects": [
      {"class": "GameObject", "id": 1,
       "fields": {"m_Name": "Drawn", "m_IsActive": true,
                  "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}, {"component": {"ref": 4}}]}},
      {"class": "Transform", "id": 2,
       "fields": {"m_GameObject": {"ref": 1}, "m_LocalPosition": {"x": 1, "y": 2, "z": 3}}},
      {"class": "MeshFilter", "id": 3,
       "fields": {"m_GameObject": {"ref": 1}, "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}}},
      {"class": "MeshRenderer", "id": 4,
       "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": true, "m_CastShadows": 3,
                  "m_Materials": [null, null], "m_SortingOrder": 4}},
      {"class": "PreloadData", "id": 5,
       "fields": {"m_Name": "Drawn assets", "m_Assets": [{"file": "sharedassets0.assets", "ref": 3}]}}
    ],
    "assets": [
      {"class": "Mesh", "id": 3, "fields": {"m_Name": "Quad"}, "mesh": {
        "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
        "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
        "subMeshes": [{"indices": [0, 1, 2]}, {"indices": [0, 2, 3]}]}}
    ]
  }]
})json";

// Filled by Expect and CheckBuffersAndNode and handed over once at the end of BootDrawnScene, so
// one run can report several failed checks instead of stopping at the first.
std::vector<std::string> g_Problems;

// Both values share one template parameter, so the two arguments must have exactly the same type;
// callers cast pointers or write 3u for that reason. Only the label is recorded, not the values.
template <typename Value> void Expect(const char* what, const Value& actual, const Value& expected)
{
    if (!(actual == expected))
        g_Problems.push_back(what);
}

// Reads size bytes from the start of a GL buffer into a CPU copy. The cast to BufferGLES is
// unchecked, so the buffer must come from the OpenGL ES device.
std::vector<uint8_t> MapBack(const GfxBuffer* buffer, size_t size)
{
    // The copy starts zero-filled: if mapping gives null, the zeros reach the caller's comparison,
    // which fails for mesh data that is not all zero.
    std::vector<uint8_t> out(size);
    DataBufferGLES* data = static_cast<const BufferGLES*>(buffer)->data;
    const void* mapped = data->Map(0, size, GL_MAP_READ_BIT);
    // The bytes are copied before Unmap, because the mapped pointer is not valid after it.
    if (mapped != nullptr)
        std::memcpy(out.data(), mapped, size);
    data->Unmap();
    return out;
}

// Null stands for none as well as for several renderers, so a returned renderer is the only one
// found.
MeshRenderer* FindMeshRenderer()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(MeshRenderer::GetClassType(), found, false);
    return found.size() == 1 ? static_cast<MeshRenderer*>(found[0]) : nullptr;
}

// Goes from the node to the mesh's buffers and then to the draw range. Each early return leaves a
// problem behind, so a skipped check cannot pass unnoticed.
void CheckBuffersAndNode(MeshRenderer& renderer, Mesh& mesh)
{
    RenderNodeQueue queue(kMemRenderer);
    const int32_t index = renderer.FillRenderNode(queue);
    // The queue is new, so the first node added has index 0; GetNode(0) further down relies on
    // this.
    Expect("a node", index, 0);
    if (index != 0)
        return;
    const MeshGpuData& gpu = mesh.GetGpuData();
    const VertexData& vertices = mesh.GetVertexData();
    const std::vector<uint8_t> vertexBytes(vertices.GetDataPtr(), vertices.GetDataPtr() + vertices.GetDataSize());
    // MapBack dereferences the buffer it is given, so both must exist before the byte comparisons.
    if (gpu.streams[0].buffer == nullptr || gpu.indexBuffer == nullptr)
    {
        g_Problems.push_back("the mesh has no GL buffers");
        return;
    }
    // The whole vertex data is expected in stream 0, so its full size is mapped from that one
    // buffer.
    Expect("the vertex buffer maps back", MapBack(gpu.streams[0].buffer, vertexBytes.size()), vertexBytes);
    const auto& indices = mesh.GetSharedMeshData().indexBuffer;
    const std::vector<uint8_t> indexBytes(indices.begin(), indices.end());
    Expect("the index buffer maps back", MapBack(gpu.indexBuffer, indexBytes.size()), indexBytes);

    const auto* record = static_cast<const MeshRenderingData*>(queue.GetNode(0).customData);
    MeshDrawBuffers buffers;
    DrawBuffersRange range;
    // Sub-mesh 1 is asked for because both sub-meshes have three indices: the count alone could
    // not tell them apart, but the first byte can.
    if (record == nullptr || !MeshRenderingData::GetDrawBuffersAndRange(*record, 1, 1, buffers, range, false))
    {
        g_Problems.push_back("no draw buffers for sub-mesh 1");
        return;
    }
    // These compare pointers, not contents: the node must name the mesh's own buffers, and a copy
    // with equal bytes would fail.
    Expect("the node's index buffer", buffers.indexBuffer, static_cast<GfxBuffer*>(gpu.indexBuffer));
    Expect("the node's vertex stream", buffers.streams[0].buffer, static_cast<GfxBuffer*>(gpu.streams[0].buffer));
    Expect("sub-mesh 1's first index byte", range.firstIndexByte, mesh.GetSubMesh(1).firstByte);
    Expect("sub-mesh 1's index count", range.indexCount, 3u);
}

// Runs only in the death test's child process and ends it on either path, with code 3 when there
// is nothing to check.
void BootDrawnScene()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, kProject);
    BootBundleOnGLES(bundle);

    MeshRenderer* renderer = FindMeshRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetCachedMesh() : nullptr;
    if (renderer == nullptr || mesh == nullptr)
    {
        std::fprintf(stderr, "problem: no mesh renderer with a mesh\n");
        std::_Exit(3);
    }
    RendererScene& scene = GetRendererScene();
    Expect("in the renderer scene", renderer->IsRegistered(), true);
    // Packs two settings into one number: shadow mode 3 and sorting order 4 give 3 * 100 + 4 =
    // 304.
    Expect("the stored settings", renderer->GetCastShadows() * 100 + renderer->GetSortingOrder(), 304);
    // Both material references in the scene are null, yet each still counts as a slot.
    Expect("two material slots", renderer->GetMaterialCount(), 2);
    CheckBuffersAndNode(*renderer, *mesh);

    RendererUpdateManager& manager = GetRendererUpdateManager();
    manager.RunSceneUpdateCallbacks(scene);
    manager.UpdateAll(scene);
    const float before = renderer->GetWorldBoundsUnchecked().m_Center.x;
    // The quad spans x from 0 to 1, so its centre is 0.5; the transform's x of 1 moves it to 1.5.
    Expect("the loaded position", before, 1.5f);
    // Only x changes, from 1 to 6, so the expected centre is 6 + 0.5 = 6.5. The bounds are read
    // after the update steps have run again.
    renderer->GetGameObject().QueryTransform()->SetPosition(Vector3f(6, 2, 3));
    manager.RunSceneUpdateCallbacks(scene);
    manager.UpdateAll(scene);
    Expect("the moved world bounds", renderer->GetWorldBoundsUnchecked().m_Center.x, 6.5f);
    // The scene handle indexes the scene's bounds, so it is used only while the renderer is
    // registered; a missing registration was already recorded above.
    if (renderer->IsRegistered())
        Expect("the scene's bounds", scene.GetBounds()[renderer->GetSceneHandle()].m_Center.x, 6.5f);

    ReportProblemsAndExit(g_Problems, "mesh renderer boot checked");
}

TEST(VorunMeshRendererBoot, TheScenesMeshRendererDrawsFromTheMeshsGLBuffers)
{
    // The threadsafe style runs the test binary anew for the child, so the player boots in a fresh
    // process with an empty problem list.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code and the text must both match. The closing $ makes the checked message the last
    // thing on standard error, after the line naming the first scene.
    EXPECT_EXIT(BootDrawnScene(), testing::ExitedWithCode(0),
                "vorun-player: first scene Assets/Scenes/Drawn.vorun, 1 game objects\n.*mesh renderer boot checked\n$");
}
} // namespace VorunMeshRendererBootTests
