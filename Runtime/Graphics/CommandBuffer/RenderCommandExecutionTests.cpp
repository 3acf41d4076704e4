// Execution of the draw, compute, copy, blit, fence and plug-in blit commands on the recording
// device.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GPUFenceRecord.h"
#include "Runtime/Graphics/CommandBuffer/CommandBufferBlit.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Each test records commands into m_Buffer, runs them with Execute and then looks at the recorded
// device calls, the log or the node queue. The material and its shader are built anew for each
// test.
class RenderCommandExecutionTest : public RenderTextureTest
{
  protected:
    RenderCommandExecutionTest()
    {
        // The global context may already exist. Only a fixture that created it destroys it, so one
        // made elsewhere survives the test.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
        m_Shader = ShaderTest::BuildShader(MaterialTestData::ParsedMaterialShader("Test/CommandBuffer"));
        m_Material = Material::CreateMaterial(m_Shader, 0);
        m_Material->SetName("cb material");
    }
    ~RenderCommandExecutionTest() override
    {
        // Taken down from user to used: the buffer, whose commands refer to the material, then the
        // material, then the shader it was created from.
        m_Buffer->Release();
        m_Material->CleanupOnMainThread();
        DestroySingleObject(m_Material);
        ShaderTest::DestroyShader(m_Shader);
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
    }
    // Sub-mesh i is one triangle.
    Mesh& MakeMesh(uint32_t subMeshes = 1)
    {
        Mesh& mesh = m_Objects.MakeObject<Mesh>();
        std::vector<Vector3f> positions;
        // Each sub-mesh gets three vertices of its own, so two sub-meshes make six vertices.
        for (uint32_t s = 0; s < subMeshes; ++s)
            positions.insert(positions.end(), {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
        mesh.SetVertices(positions.data(), uint32_t(positions.size()));
        // The sub-meshes must exist before SetIndices addresses them by number.
        mesh.SetSubMeshCount(subMeshes, false);
        for (uint32_t s = 0; s < subMeshes; ++s)
        {
            // Indices count over the whole mesh: sub-mesh 1 uses 3, 4 and 5.
            const uint32_t indices[] = {3 * s, 3 * s + 1, 3 * s + 2};
            mesh.SetIndices(indices, 3, s, 0, kSetIndices32Bit, 0);
        }
        mesh.RecalculateBounds();
        return mesh;
    }
    void Execute(int32_t queueType = RenderingCommandBuffer::kGraphicsQueue)
    {
        // Draw nodes collect in m_Queue and stay there after the run, so tests that draw release
        // them at the end.
        m_Buffer->Execute(m_Context, m_Queue, 0, nullptr, queueType, nullptr);
    }
    static Matrix4x4f Scale(float x, float y, float z)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        matrix.Get(0, 0) = x;
        matrix.Get(1, 1) = y;
        matrix.Get(2, 2) = z;
        return matrix;
    }

    bool m_OwnsContext = false;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    RendererTestObjects m_Objects;
    RenderingCommandBuffer* m_Buffer = RenderingCommandBuffer::Create();
    ShaderPassContext m_Context;
    RenderNodeQueue m_Queue{kMemTempAlloc};
};

TEST_F(RenderCommandExecutionTest, AMeshDrawGetsOneNodeDrawsEachPassAndLeavesTheWorldMatrixAsItWas)
{
    Mesh& mesh = MakeMesh();
    // The scale of 3 differs from the draw's 2, so a draw matrix left behind on the device would
    // show in the last world-matrix check.
    const Matrix4x4f world = Scale(3.0f, 3.0f, 3.0f);
    m_Device->SetWorldMatrix(world);
    m_Buffer->RecordDrawMesh(mesh.GetInstanceID(), Scale(2.0f, 2.0f, 2.0f), m_Material->GetInstanceID(), 0, -1,
                             nullptr);
    Execute();
    // One node serves the whole draw, however many passes are drawn from it; pass -1 asks for
    // every pass.
    EXPECT_EQ(m_Queue.GetNodeCount(), 1u);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 1u);
    EXPECT_EQ(m_Device->GetWorldMatrix().Get(0, 0), 3.0f);

    // The material data stays acquired until the clean-up.
    EXPECT_GT(m_Material->PeekSharedMaterialData()->GetRefCount(), 1);
    // Ends the hold on the material data that the reference count above shows.
    m_Buffer->CleanupAfterExecution();
    m_Queue.ReleaseNodes();
}

TEST_F(RenderCommandExecutionTest, AnInvalidPassIsReportedOncePerTextAndDrawsNothing)
{
    Mesh& mesh = MakeMesh();
    // Pass 7 is beyond the passes of the test shader, so the command is refused when it runs, not
    // when it is recorded.
    m_Buffer->RecordDrawMesh(mesh.GetInstanceID(), Scale(1, 1, 1), m_Material->GetInstanceID(), 0, 7, nullptr);
    LogCapture log;
    Execute();
    // Execution does not use up the commands: the same buffer runs again and meets the same
    // invalid pass, yet the text may be logged just once.
    Execute();
    EXPECT_EQ(log.CountMessage("RenderingCommandBuffer: invalid pass index 7 in DrawMesh"), 1u);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 0u);
    m_Buffer->CleanupAfterExecution();
    m_Queue.ReleaseNodes();
}

TEST_F(RenderCommandExecutionTest, DrawsWithoutAMaterialOrWithoutInstancingDrawNothing)
{
    Mesh& mesh = MakeMesh();
    // Three draws that each miss something: a mesh and a procedural draw without a material, then
    // an instanced draw whose material does not enable instancing.
    m_Buffer->RecordDrawMesh(mesh.GetInstanceID(), Scale(1, 1, 1), kInstanceIDNone, 0, -1, nullptr);
    m_Buffer->RecordDrawProcedural(Scale(1, 1, 1), kInstanceIDNone, -1, 0, 3, 1, nullptr);
    ShaderPropertySheet* sheet = VORUN_NEW(ShaderPropertySheet, kMemShader)(MemLabelId(kMemShader));
    m_Buffer->RecordDrawMeshInstanced(mesh.GetInstanceID(), 0, m_Material->GetInstanceID(), -1, sheet);
    // Gives up the test's own reference before execution, so the recorded command has to hold one
    // to keep the sheet alive.
    sheet->Release();
    LogCapture log;
    Execute();
    // Refused draws must not leave a node behind either, not only issue no device call.
    EXPECT_EQ(m_Queue.GetNodeCount(), 0u);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 0u);
    EXPECT_EQ(m_Device->CountCalls("DrawNullGeometry"), 0u);
    const char* refused = "CommandBuffer: material 'cb material' cannot be used with DrawMeshInstanced because it "
                          "doesn't enable instancing.";
    EXPECT_TRUE(log.Contains(refused));
    // The refusal names the material.
    for (const CapturedLogEntry& entry : log.GetEntries())
    {
        // The instance ID ties the log entry to the material object, beyond the name in the text.
        if (entry.message == refused)
            EXPECT_EQ(entry.instanceID, m_Material->GetInstanceID());
    }
    m_Buffer->CleanupAfterExecution();
}

TEST_F(RenderCommandExecutionTest, AProceduralDrawUsesTheRecordsTopologyAndCounts)
{
    // The arguments after the pass are topology 0, 6 vertices and 1 instance, which the device
    // call must repeat as "0,6,1".
    m_Buffer->RecordDrawProcedural(Scale(1, 2, 3), m_Material->GetInstanceID(), 0, 0, 6, 1, nullptr);
    Execute();
    const auto draws = Calls("DrawNullGeometry");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].arguments, "0,6,1");
    m_Buffer->CleanupAfterExecution();
}

TEST_F(RenderCommandExecutionTest, ARendererDrawFillsTheRenderersNodeAndDrawsThroughIt)
{
    Mesh& mesh = MakeMesh(3);
    GameObject& gameObject = m_Objects.MakeGameObject("drawn");
    // The renderer is given no mesh itself; the filter on the same game object supplies it.
    m_Objects.Add<MeshFilter>(gameObject).SetSharedMesh(mesh.GetInstanceID());
    MeshRenderer& renderer = m_Objects.Add<MeshRenderer>(gameObject);
    renderer.SetMaterialCount(1);
    renderer.StoreMaterial(m_Material->GetInstanceID(), 0);
    // Sub-mesh 5 of three is the last one.
    m_Buffer->RecordDrawRenderer(renderer.GetInstanceID(), m_Material->GetInstanceID(), 5, 0);
    Execute();
    // The sub-mesh number 5 is brought down to index 2, so the draw still produces a node and a
    // device call instead of being dropped.
    EXPECT_EQ(m_Queue.GetNodeCount(), 1u);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 1u);
    m_Buffer->CleanupAfterExecution();
    m_Queue.ReleaseNodes();
}

TEST_F(RenderCommandExecutionTest, OutOfRangeTableIndicesOfDrawsAreReportedAndSkipped)
{
    // Each case breaks one index and keeps the other two valid, so the reported table is the one
    // at fault. A sheet index of -1 stands for no sheet and is valid.
    const struct
    {
        int32_t materialIndex;
        int32_t sheetIndex;
        int32_t entryIndex;
        const char* table;
        int32_t index;
    } cases[] = {{4, -1, 0, "material", 4}, {0, 9, 0, "property sheet", 9}, {0, -1, 12, "draw entry", 12}};
    Mesh& mesh = MakeMesh();
    m_Buffer->SetName("checked");
    // A proper draw fills the tables first: one material, one draw entry and no property sheet.
    // Against those sizes 4, 12 and 9 are out of range.
    m_Buffer->RecordDrawMesh(mesh.GetInstanceID(), Scale(1, 1, 1), m_Material->GetInstanceID(), 0, -1, nullptr);
    for (const auto& c : cases)
    {
        // The record is filled by hand because RecordDrawMesh makes its own table entries and
        // would give matching indices.
        RenderCommandDrawMesh record{};
        record.matrix = Scale(1, 1, 1);
        record.materialIndex = c.materialIndex;
        record.pass = -1;
        record.sheetIndex = c.sheetIndex;
        record.entryIndex = c.entryIndex;
        m_Buffer->AddCommand(kRenderCommandDrawMesh, record);
    }
    LogCapture log;
    Execute();
    for (const auto& c : cases)
    {
        // The size in the text follows from the table's first letter: "material" and "draw entry"
        // have 1 entry, "property sheet" has 0. The 1 in "command 1" is the same for all three
        // records, so it is not their position in the buffer.
        const std::string text = std::string("RenderingCommandBuffer: ") + c.table + " index " +
                                 std::to_string(c.index) + " out of range (" +
                                 (c.table[0] == 'd' || c.table[0] == 'm' ? "1" : "0") +
                                 " entries) in command 1 of checked";
        EXPECT_TRUE(log.Contains(text.c_str())) << text;
    }
    // Only the recorded draw drew.
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 1u);
    m_Buffer->CleanupAfterExecution();
    m_Queue.ReleaseNodes();
}

// What one installed blit was called with. The plain blit has no flags, material name or pass, so
// RecordBlit fills these with 0 and an empty string.
struct BlitCall
{
    Texture* source;
    RenderTexture* destination;
    uint32_t stereo;
    Vector2f scale;
    uint64_t flags;
    std::string materialName;
    int32_t pass;
};
// The installed entries are plain function pointers and cannot carry the test's state, so they
// report through this global.
std::vector<BlitCall> g_Blits;

void RecordBlit(ShaderPassContext&, Texture* source, RenderTexture* destination, uint32_t stereo, const Vector2f& scale,
                const Vector2f&)
{
    g_Blits.push_back({source, destination, stereo, scale, 0, "", 0});
}

void RecordMaterialBlit(ShaderPassContext&, Texture* source, RenderTexture* destination, uint32_t stereo,
                        SharedMaterialData&, const char* name, Shader*, int32_t pass, uint64_t flags,
                        const Vector2f& scale, const Vector2f&)
{
    g_Blits.push_back({source, destination, stereo, scale, flags, name, pass});
}

TEST_F(RenderCommandExecutionTest, BlitsReachTheInstalledBlitsAndTheTargetIsRestored)
{
    RenderTexture& source = Make(32, 32);
    RenderTexture& destination = Make(32, 32);
    // The list outlives a single test, so it is emptied before use.
    g_Blits.clear();
    SetCommandBufferBlitFunctions({&RecordBlit, &RecordMaterialBlit});
    // Without a material the command goes to the plain blit; the next one names a material and
    // goes to the other entry.
    m_Buffer->AddBlit(source.GetInstanceID(), RenderCommandFullTarget{0, -1, destination.GetInstanceID()},
                      kInstanceIDNone, -1, Vector2f(2.0f, 3.0f), Vector2f(0.0f, 0.0f));
    m_Buffer->AddBlit(source.GetInstanceID(), RenderCommandFullTarget{0, -1, destination.GetInstanceID()},
                      m_Material->GetInstanceID(), 0, Vector2f(2.0f, 3.0f), Vector2f(0.0f, 0.0f));
    // Starts from no active target, so finding none after the run shows that the destination was
    // not left active.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    Execute();
    // Uninstalled before the first assertion: ASSERT_EQ leaves the test on failure, and the
    // recording functions would then stay installed for later tests.
    SetCommandBufferBlitFunctions({nullptr, nullptr});
    ASSERT_EQ(g_Blits.size(), 2u);
    EXPECT_EQ(g_Blits[0].source, &source);
    EXPECT_EQ(g_Blits[0].destination, &destination);
    EXPECT_EQ(g_Blits[0].stereo, 0u);
    EXPECT_EQ(g_Blits[0].scale.y, 3.0f);
    // The material has "_MainTex": flags 3, -1 above; the record's scale is not used.
    EXPECT_EQ(g_Blits[1].flags, 0xFFFFFFFF00000003ull);
    // The material is named "cb material", but the command hands over this fixed text instead.
    EXPECT_EQ(g_Blits[1].materialName, "(Unknown material)");
    EXPECT_EQ(g_Blits[1].scale.x, 1.0f);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);

    // Without installed blits a blit draws and binds nothing.
    Execute();
    EXPECT_FALSE(m_Context.properties.HasProperty(FastPropertyName("_MainTex")));
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    m_Buffer->CleanupAfterExecution();
}

TEST_F(RenderCommandExecutionTest, OnAnotherQueueABlitIsUnfitAndADispatchIsNot)
{
    RenderTexture& target = Make(16, 16);
    m_Buffer->SetName("async");
    // The dispatch goes first, so the message about the blit can name it as the previous command:
    // 21 is the blit's type, 9 the dispatch's.
    m_Buffer->AddCommand(kRenderCommandDispatchCompute, RenderCommandDispatchCompute{0, 0, 1, 1, 1, 0, 0});
    m_Buffer->AddBlit(kInstanceIDNone, RenderCommandFullTarget{0, -1, target.GetInstanceID()}, kInstanceIDNone, -1,
                      Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    LogCapture log;
    // Queue type 1 is not the graphics queue, which makes the buffer check each command for being
    // fit to run there.
    Execute(1);
    EXPECT_EQ(log.CountMessage("Command buffer async contains at least one command (command type: 21) that is not "
                               "suitable to be executed in async compute: (previous command: 9)"),
              1u);
    // The single entry is the blit's, so the dispatch passed without a complaint.
    EXPECT_EQ(log.GetCount(), 1u);
    m_Buffer->CleanupAfterExecution();
}

TEST_F(RenderCommandExecutionTest, TextureCopiesCheckTheirArgumentsBeforeTheDeviceCopies)
{
    RenderTexture& a = Make(64, 64);
    RenderTexture& b = Make(64, 64);
    RenderTexture& small = Make(16, 16);
    // The mode selects the kind of copy: 1 a whole texture, 2 a single element, 4 a region. Source
    // x and width vary; the height stays 8 and the destination corner stays at 0, 0.
    const auto copy = [&](RenderTexture& source, RenderTexture& destination, int32_t mode, int32_t x, int32_t width)
    {
        RenderCommandCopyTexture record{};
        // Commands store an index into the buffer's texture table, not the instance ID itself.
        record.sourceIndex = m_Buffer->AddTextureID(source.GetInstanceID());
        record.source = {0, -1};
        record.destinationIndex = m_Buffer->AddTextureID(destination.GetInstanceID());
        record.destination = {0, -1};
        record.sourceX = x;
        record.sourceWidth = width;
        record.sourceHeight = 8;
        record.mode = mode;
        m_Buffer->AddCommand(kRenderCommandCopyTexture, record);
    };
    copy(a, b, 1, 0, 0);
    copy(a, small, 1, 0, 0);
    // The region runs from x 8 to 24, within both 64-wide textures, so this copy goes through.
    copy(a, b, 4, 8, 16);
    // The source side fits, 8 + 24 = 32 of 64, but the destination would need 24 of its 16 texels.
    copy(a, small, 4, 8, 24);
    // Same texture, element and mip on both sides, which is refused before the device sees it.
    copy(a, a, 2, 0, 0);
    // A region whose end overflows 32 bits is refused, not wrapped into range.
    copy(a, b, 4, 0x7FFFFFF0, 64);
    LogCapture log;
    Execute();
    // Of six copies two reach the device: the first whole-texture copy and the first region copy.
    // The other four each leave one of the messages below.
    EXPECT_EQ(m_Device->CountCalls("CopyTexture"), 1u);
    EXPECT_EQ(m_Device->CountCalls("CopyTextureRegion"), 1u);
    EXPECT_EQ(m_Device->CountCalls("CopyTextureElement"), 0u);
    EXPECT_TRUE(log.Contains("Graphics.CopyTexture called with mismatching texture sizes (src 64x64x1 dst 16x16x1)"));
    EXPECT_TRUE(log.Contains("Graphics.CopyTexture called with region not fitting in destination element (dstX 0, "
                             "dstY 0, srcWidth 24, srcHeight 8, dstMip 0)"));
    // 2147483632 + 64 exceeds the largest signed 32-bit value, 2147483647. A wrapped sum would be
    // negative and look as if it fitted.
    EXPECT_TRUE(log.Contains("Graphics.CopyTexture called with region not fitting in source element (srcX 2147483632, "
                             "srcY 0, srcWidth 64, srcHeight 8, srcMip 0)"));
    EXPECT_TRUE(log.Contains("Graphics.CopyTexture called with identical source and destination element (srcElement "
                             "0, srcMip 0, dstElement 0, dstMip 0)."));
    m_Buffer->CleanupAfterExecution();
}

TEST_F(RenderCommandExecutionTest, FencesAreSignalledAndWaitedForAndHeldByTheBuffer)
{
    GPUFenceRecord* fence = AcquireGPUFenceRecord();
    m_Buffer->RecordFence(fence, 1, false);
    m_Buffer->RecordFence(fence, 0, true);
    // One reference from acquiring the fence and one for each of the two recorded commands.
    EXPECT_EQ(fence->refCount.load(), 3);
    RenderingCommandBuffer* copy = m_Buffer->Copy();
    // The copy takes its own reference for both commands, 3 + 2 = 5, and its release gives them
    // back.
    EXPECT_EQ(fence->refCount.load(), 5);
    copy->Release();
    Execute();
    // The first command signals the fence and the second waits for it; the recorded arguments are
    // the second arguments of the two RecordFence calls.
    EXPECT_EQ(Calls("InsertGPUFenceRecord"), (std::vector<RecordingGfxDevice::Call>{{"InsertGPUFenceRecord", "1"}}));
    EXPECT_EQ(Calls("WaitOnGPUFenceRecord"), (std::vector<RecordingGfxDevice::Call>{{"WaitOnGPUFenceRecord", "0"}}));
    m_Buffer->Clear();
    // Clear drops the references of both commands. The one left is the test's own, returned in the
    // next line.
    EXPECT_EQ(fence->refCount.load(), 1);
    ReleaseGPUFenceRecord(fence);
}

TEST_F(RenderCommandExecutionTest, AnAsynchronousBufferOfAnEventWaitsForTheGraphicsQueue)
{
    RenderEventsContext events(2);
    // Marks the buffer itself as asynchronous, unlike the tests that pass a queue type to Execute.
    m_Buffer->SetQueueType(1);
    m_Buffer->RecordSetGlobalFloat(FastPropertyName("_Async").index, 1.0f);
    events.Add(0, m_Buffer, 1);
    events.ExecuteEvent(0, 1, m_Context, m_Queue);
    // The test records no fence, so the insert and the wait both come from the way the event runs
    // an asynchronous buffer.
    EXPECT_EQ(Calls("InsertGPUFenceRecord"), (std::vector<RecordingGfxDevice::Call>{{"InsertGPUFenceRecord", "1"}}));
    EXPECT_EQ(Calls("WaitOnGPUFenceRecord"), (std::vector<RecordingGfxDevice::Call>{{"WaitOnGPUFenceRecord", "0"}}));
    events.CleanupAfterRendering();
}

// Filled by the callback below. The -1 shows that no callback has run yet.
struct CustomBlitSeen
{
    int32_t eventId = -1;
    RenderCommandCustomBlitParams params{};
};
CustomBlitSeen g_CustomBlit;

void OnCustomBlit(int32_t eventId, void* data)
{
    g_CustomBlit.eventId = eventId;
    // Copies the parameters while the call lasts, so the checks do not depend on the pointer
    // staying valid afterwards.
    g_CustomBlit.params = *static_cast<const RenderCommandCustomBlitParams*>(data);
}

TEST_F(RenderCommandExecutionTest, APluginCustomBlitGetsTheSourceTheDestinationAndItsArguments)
{
    RenderTexture& source = Make(16, 16);
    RenderTexture& destination = Make(16, 16);
    // The surface must exist before the run, since its handle is compared with what the callback
    // receives.
    ASSERT_TRUE(destination.CreateWithoutSurfaceReuse());
    RenderCommandPluginCustomBlit record{};
    record.callback = reinterpret_cast<void*>(&OnCustomBlit);
    record.command = 7;
    record.source = {0, -1, source.GetInstanceID()};
    record.destination = {0, -1, destination.GetInstanceID()};
    record.firstArgument = 11;
    record.secondArgument = 12;
    m_Buffer->AddCommand(kRenderCommandIssuePluginCustomBlit, record);
    // Clears what an earlier run may have left, so the values checked below come from this
    // execution.
    g_CustomBlit = {};
    Execute();
    // The event ID is not the record's command number: that 7 arrives inside the parameters.
    EXPECT_EQ(g_CustomBlit.eventId, 6);
    EXPECT_EQ(g_CustomBlit.params.sourceTextureID, source.GetTextureID());
    EXPECT_EQ(g_CustomBlit.params.destinationColor, destination.GetColorSurfaceHandle().object);
    EXPECT_EQ(g_CustomBlit.params.command, 7);
    EXPECT_EQ(g_CustomBlit.params.secondArgument, 12);
    // The plug-in data event is the device operation whose threaded form hands the callback the
    // real destination surface.
    EXPECT_EQ(m_Device->CountCalls("InsertPluginDataEventCallback"), 1u);
    m_Buffer->CleanupAfterExecution();
}
// A plug-in event callback receives just an event ID, so the context to look at and the value seen
// pass through these globals.
const ShaderPassContext* g_ObservedContext = nullptr;
uint8_t g_ExecutingSeen = 0;

void ObserveExecution(int32_t) { g_ExecutingSeen = g_ObservedContext->executingCommandBuffer; }

TEST_F(RenderCommandExecutionTest, TheContextTellsThatABufferIsExecutingOnlyWhileItIs)
{
    g_ObservedContext = &m_Context;
    // Starts at 0, so the 1 expected below can only have been read by the callback during
    // execution.
    g_ExecutingSeen = 0;
    RenderCommandPluginEvent record{};
    record.callback = reinterpret_cast<void*>(&ObserveExecution);
    record.eventID = 1;
    m_Buffer->AddCommand(kRenderCommandIssuePluginEvent, record);
    Execute();
    EXPECT_EQ(g_ExecutingSeen, 1);
    // The flag is lowered again once the run is over.
    EXPECT_EQ(m_Context.executingCommandBuffer, 0);
    m_Buffer->CleanupAfterExecution();
}
TEST_F(RenderCommandExecutionTest, ARandomWriteBufferIsBoundToItsSlot)
{
    ComputeBuffer buffer(4, 16, ComputeBuffer::kTypeCounter);
    RenderCommandSetRandomWriteBuffer record{};
    record.slot = 2;
    record.buffer = &buffer;
    m_Buffer->AddCommand(kRenderCommandSetRandomWriteBuffer, record);
    // The record is changed and added a second time. Both slots appear in the device calls, so
    // AddCommand keeps the contents, not a reference to the record.
    record.buffer = nullptr;
    record.slot = 3;
    m_Buffer->AddCommand(kRenderCommandSetRandomWriteBuffer, record);
    Execute();
    const auto calls = Calls("SetRandomWriteTargetBuffer");
    // A null buffer still makes a call, which clears slot 3 instead of leaving its earlier
    // binding.
    ASSERT_EQ(calls.size(), 2u);
    // Without compute support the buffer holds no device buffer: the slot is bound to none.
    EXPECT_EQ(calls[0].arguments.substr(0, 2), "2,");
    EXPECT_EQ(calls[1].arguments.substr(0, 2), "3,");
    m_Buffer->CleanupAfterExecution();
}
TEST_F(RenderCommandExecutionTest, CounterCopiesAndRandomWriteCountersReachTheDevice)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capability bits are global, so they are saved here and put back at the end for the tests
    // that follow.
    const uint32_t bits = caps.shaderCapabilityBits;
    caps.shaderCapabilityBits |= 1u << 14;
    {
        // The inner block destroys both buffers before the capability bits go back, so they live
        // entirely under the changed ones.
        ComputeBuffer counted(4, 4, ComputeBuffer::kTypeCounter);
        ComputeBuffer counts(4, 4, 0);
        // With the capability bit set the buffers own device buffers; the counter copies below
        // need them.
        ASSERT_NE(counted.GetGpuBuffer(), nullptr);
        counted.SetCounterValue(7);
        RenderCommandSetRandomWriteBuffer keep{};
        keep.slot = 1;
        keep.keepCounter = 1;
        keep.buffer = &counted;
        m_Buffer->AddCommand(kRenderCommandSetRandomWriteBuffer, keep);
        // Copies the counter to byte offset 8 while it is still 7, because the binding before it
        // keeps the counter.
        m_Buffer->AddCommand(kRenderCommandCopyBufferCounter, RenderCommandCopyBufferCounter{&counted, &counts, 8});
        RenderCommandSetRandomWriteBuffer reset = keep;
        // The same binding with keepCounter off. It must come between the two copies, so that the
        // second one reads 0.
        reset.keepCounter = 0;
        m_Buffer->AddCommand(kRenderCommandSetRandomWriteBuffer, reset);
        m_Buffer->AddCommand(kRenderCommandCopyBufferCounter, RenderCommandCopyBufferCounter{&counted, &counts, 4});
        Execute();
        const auto copies = Calls("CopyComputeBufferCount");
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies[0].arguments, "8");
        EXPECT_EQ(copies[1].arguments, "4");
        // The counter kept by the first binding is copied; the second binding resets it to 0.
        const auto values = Calls("SetComputeBufferCounterValue");
        ASSERT_EQ(values.size(), 2u);
        EXPECT_EQ(values[1].arguments, "0");
        const auto& bytes = static_cast<const RecordingGfxBuffer*>(counts.GetGpuBuffer())->bytes;
        uint32_t copied[2] = {};
        // Reads bytes 4 to 11 as two values: offset 4 was written by the second copy and offset 8
        // by the first, so 0 comes before 7.
        std::memcpy(copied, bytes.data() + 4, sizeof(copied));
        EXPECT_EQ(copied[0], 0u);
        EXPECT_EQ(copied[1], 7u);
        m_Buffer->CleanupAfterExecution();
    }
    caps.shaderCapabilityBits = bits;
}
} // namespace
