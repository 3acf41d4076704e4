/*
 * Checks the draw helpers against a recording device by counting the calls they make and reading
 * back what was drawn. The fixture supplies a three-sub-mesh mesh and a device that the helpers
 * reach through GetGfxDevice(). Tests clear the call log before the step they measure, so the
 * counts belong to that step. The property-sheet test passes its own device instead, because it
 * needs the sheet pointers themselves.
 */
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class MeshDrawHelpersTest : public MeshTest
{
  protected:
    // Six vertices with one triangle per sub-mesh. Sub-mesh 0 keeps the indices given to MakeMesh,
    // and the other two are set after the count grows to 3, since they must exist first.
    Mesh& ThreeSubMeshes()
    {
        Mesh& mesh = MakeMesh(6, {0, 1, 2});
        mesh.SetSubMeshCount(3, false);
        const uint32_t second[] = {1, 2, 3};
        const uint32_t third[] = {3, 4, 5};
        mesh.SetIndices(second, 3, 1, kPrimitiveTriangles, kSetIndices32Bit, 0);
        mesh.SetIndices(third, 3, 2, kPrimitiveTriangles, kSetIndices32Bit, 0);
        return mesh;
    }
    ScopedMainRecordingDevice m_Device;
};

TEST_F(MeshDrawHelpersTest, EverySubMeshUnderATemporaryWorldMatrix)
{
    Mesh& mesh = ThreeSubMeshes();
    Matrix4x4f before;
    before.SetTranslate(Vector3f(1, 2, 3));
    m_Device->SetWorldMatrix(before);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(9, 9, 9));
    m_Device->ClearCalls();
    DrawMeshWithMatrix(1, mesh, -1, moved);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 3u);
    // Element (0, 3) is the x translation: 1 from the matrix set before the draw, where 9 would
    // mean the temporary one had stayed.
    EXPECT_EQ(m_Device->GetWorldMatrix().Get(0, 3), 1.0f);

    m_Device->ClearCalls();
    // Index 7 is past the three sub-meshes and clamps to the last, so one draw is still made.
    DrawMeshWithMatrix(1, mesh, 7, moved);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 1u);

    // A mesh made without geometry must reach the device with no draw at all, even when every
    // sub-mesh is asked for.
    Mesh& empty = MakeMesh();
    m_Device->ClearCalls();
    DrawMeshWithMatrix(1, empty, -1, moved);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 0u);
}

TEST_F(MeshDrawHelpersTest, DynamicDrawsCopyIntoAChunkOnMetalOnly)
{
    Mesh& mesh = MakeMesh(4, {0, 1, 2, 2, 1, 3});
    // Looked up from the mesh's own channels, so the stride the helper derives fits the bytes it
    // copies.
    MeshVertexFormat& format = *GetMeshVertexFormatManager().GetMeshVertexFormat(mesh.GetVertexData().GetChannels());
    RecordingDynamicVBO& vbo = m_Device->GetRecordingDynamicVBO();
    // Other devices draw sub-mesh 0 from the mesh's buffers.
    m_Device->ClearCalls();
    DrawMeshDynamic(1, mesh, format);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 1u);
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 0u);

    m_Device->SetRendererKind(kGfxRendererMetal);
    // Makes the recorder keep the chunk contents, which are compared after the draw has finished.
    vbo.SetKeepDrawnBytes(true);
    m_Device->ClearCalls();
    DrawMeshDynamic(1, mesh, format);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 0u);
    ASSERT_EQ(vbo.drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& chunk = vbo.drawn[0];
    EXPECT_EQ(chunk.topology, kPrimitiveTriangles);
    // Positions alone take three floats, 12 bytes a vertex, so the four vertices checked below
    // fill 48 bytes.
    EXPECT_EQ(chunk.vertexStride, 12u);
    EXPECT_EQ(chunk.vertexCount, 4u);
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(chunk.vertexBytes.size(), 48u);
    EXPECT_EQ(std::memcmp(chunk.vertexBytes.data(), mesh.GetVertexData().GetDataPtr(), 48), 0);

    // No chunk granted, or no index data: nothing is drawn.
    vbo.SetRefuseChunks(true);
    DrawMeshDynamic(1, mesh, format);
    vbo.SetRefuseChunks(false);
    Mesh& empty = MakeMesh();
    // The format belongs to the other mesh, which does no harm here: the helper returns on the
    // empty index buffer before it looks at the format.
    DrawMeshDynamic(1, empty, format);
    EXPECT_EQ(vbo.drawn.size(), 1u);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 0u);
}

// Keeps the sheets applied by reference, which the recording device does not log.
class SheetDevice : public RecordingGfxDevice
{
  public:
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override { applied.push_back(&properties); }
    std::vector<const ShaderPropertySheet*> applied;
};

TEST_F(MeshDrawHelpersTest, CustomPropertiesApplyPerMaterialIndex)
{
    ShaderPropertySheet inlineSheet, first, second;
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNode& node = queue.AddNode();
    node.customProps = RenderNodeCustomProps{&inlineSheet, 1};
    node.customPropsFlags = 0;
    // Per-material entries are counted from this index, so material 2 reads entry 0 and material 3
    // reads entry 1.
    node.firstMaterialIndex = 2;
    SheetDevice device;
    // Without the per-material flag the inline sheet is applied whatever the index, here 3.
    ApplyRenderNodeCustomProperties(device, node, 3);
    const RenderNodeCustomProps perMaterial[2] = {{&first, 2}, {nullptr, 0}};
    node.customPropsPerMaterial = perMaterial;
    node.customPropsFlags = kRenderNodeCustomPropsPerMaterial;
    ApplyRenderNodeCustomProperties(device, node, 2);
    // Entry 1 has a null sheet, so this call adds nothing; three calls leave two applied sheets.
    ApplyRenderNodeCustomProperties(device, node, 3);
    EXPECT_EQ(device.applied, (std::vector<const ShaderPropertySheet*>{&inlineSheet, &first}));
    (void)second;
}

TEST_F(MeshDrawHelpersTest, MeshNodesDrawTheirSubMeshThroughTheirRecord)
{
    Mesh& mesh = ThreeSubMeshes();
    // Uploaded first so that the record is initialised from a mesh that already has its buffers.
    mesh.CreateGpuBuffers();
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNode& node = queue.AddNode();
    node.customProps = RenderNodeCustomProps{nullptr, 0};
    node.customPropsFlags = 0;
    MeshRenderingData record;
    MeshRenderingData::Init(record, mesh, nullptr, 5, nullptr, nullptr);
    // The record lives on the stack and the node merely points to it, so releasing the node must
    // drop its references without freeing the record.
    node.customData = &record;
    m_Device->ClearCalls();
    // Node 0, channel mask 1, sub-mesh 1: one of the three sub-meshes is drawn, hence a single
    // call.
    DrawMeshRenderNode(queue, 0, 1, 1);
    ASSERT_EQ(m_Device->CountCalls("DrawBuffers"), 1u);
    ReleaseMeshRenderNode(queue, 0);
    EXPECT_EQ(record.gpuData, nullptr);
}
} // namespace
