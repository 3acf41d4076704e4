/*
 * Runs two whole paths through the graphics device against recording devices and compares the
 * calls and bytes they captured with expected values. The first test goes through boot
 * configuration and device creation, then sends one frame of render-pass, geometry-job,
 * immediate-mode and dynamic-batch work to a single device, so the order of its calls is part of
 * the result. The second builds an instancing layout from hand-made program parameters, draws a
 * node queue with it and checks the constant-buffer uploads against a reference computed in a
 * loop. Both need the job system running before any device work starts.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/TestSupport/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Geometry job body. It writes 0, 1, 2 and so on from the start of its mapped range, wrapping
// after 255, so a check of the buffer shows both where the range began and how far it reached.
void FillIndexOfEachByte(void* data)
{
    auto& output = *static_cast<GeometryJobOutput*>(data);
    auto* bytes = static_cast<uint8_t*>(output.vertexData);
    for (int32_t i = 0; i < output.vertexSize; ++i)
        bytes[i] = static_cast<uint8_t>(i);
}

// Gives a test a boot configuration on disk and a creator that makes recording devices for the
// kGfxRendererOpenGLES3x renderer. The creator and the boot data are process-wide, so TearDown
// resets both for later tests.
class GfxDeviceEndToEndTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeJobSystem();
        // The process id in the folder name keeps test processes running at the same time from
        // deleting each other's files.
        m_Folder = std::filesystem::temp_directory_path() / ("gfx-e2e-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder / "Data");
        // Both threading keys are present on purpose: the test expects mode 0, so the direct key
        // has to win over force-gfx-mt=1.
        std::ofstream(m_Folder / "Data" / "boot.config") << "force-gfx-direct=\nforce-gfx-mt=1\n";
        SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, &RecordingGfxDevice::CreateForRenderer);
    }
    void TearDown() override
    {
        SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, nullptr);
        GetBootConfigData().Clear();
        std::filesystem::remove_all(m_Folder);
        ShutdownJobSystem();
    }

    std::filesystem::path m_Folder;
};

// Sends one frame through creation, a render pass, a geometry job, immediate mode and batching,
// then checks the call list first and the written bytes after it. The recorded data belongs to the
// device, so all checks on it come before DestroyGfxDevice.
TEST_F(GfxDeviceEndToEndTest, OneFrameThroughTheRecordingDevice)
{
    ASSERT_TRUE(GetBootConfigData().InitFromFile(nullptr, 0, "%s/Data/boot.config", m_Folder.c_str()));
    // The cast relies on the creator installed in SetUp and on creation returning that device
    // itself, with no threaded device in front of it; the mode check below covers the second
    // condition.
    auto* device = static_cast<RecordingGfxDevice*>(CreateGfxDevice(3));
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(GetGfxThreadingMode(), 0);
    // Drops whatever creation recorded, so the expected list can start at BeginFrame.
    device->ClearCalls();

    // Camera matrices.
    device->BeginFrame();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    device->SetViewport(RectInt(0, 0, 64, 64));

    // A two-subpass pass: subpass 1 reads what subpass 0 drew.
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
    RenderSurfaceHandle lighting = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
    RenderPassSetup pass;
    RenderPassAttachment attachment{};
    attachment.surface = color.object;
    attachment.loadAction = kLoadActionClear;
    attachment.storeAction = kStoreActionDontCare;
    pass.attachments.push_back(attachment);
    attachment.surface = lighting.object;
    attachment.loadAction = kLoadActionDontCare;
    attachment.storeAction = kStoreActionStore;
    pass.attachments.push_back(attachment);
    // The attachment struct is reused, so depth keeps the lighting surface's store action; only
    // the load action and clear value change here.
    attachment.surface = depth.object;
    attachment.loadAction = kLoadActionClear;
    attachment.clearValue[0] = 1.0f;
    pass.attachments.push_back(attachment);
    // Attachments are named by their position in pass.attachments: 0 is color, 1 is lighting and 2
    // is depth. The push order above must match these indices and those in the subpasses.
    pass.depthAttachmentIndex = 2;
    RenderPassSubPass first;
    first.colors.push_back(0);
    pass.subPasses.push_back(first);
    RenderPassSubPass second;
    second.colors.push_back(1);
    // Subpass 1 reads attachment 0 as an input, which is why that surface can use a don't-care
    // store action: its contents are needed only within the pass.
    second.inputs.push_back(0);
    second.readOnlyDepth = 1;
    pass.subPasses.push_back(second);
    device->BeginRenderPass(pass);
    device->NextSubPass();
    device->EndRenderPass();

    // Geometry jobs fill a buffer.
    GfxBufferDesc desc{};
    desc.size = 32;
    desc.target = kGfxBufferTargetVertex;
    auto* buffer = static_cast<RecordingGfxBuffer*>(device->CreateBuffer(desc, nullptr, 0));
    GeometryJobOutput output{};
    // The job gets bytes 8 to 23 of the 32-byte buffer and no index range. Slot id 1 is what
    // EndGeometryJob takes below, and `output` has to stay alive until that call has finished the
    // job.
    const GeometryJobTask task{1, &output, buffer, 8, 16, nullptr, 0, 0};
    device->ScheduleGeometryJobs(&FillIndexOfEachByte, &task, 1);
    device->EndGeometryJob(1);

    // A 1,000-vertex immediate strip.
    device->ImmediateBegin(kPrimitiveTriangleStrip, 1);
    for (int i = 0; i < 1000; ++i)
        device->ImmediateVertex(static_cast<float>(i), 0.0f, 0.0f);
    device->ImmediateEnd();

    // A dynamic batch of two meshes.
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    // The limits of 6 vertices and 6 indices are exactly what the two triangles below fill.
    device->BeginDynamicBatching(1, 0, 12, nullptr, 6, 6, kPrimitiveTriangles);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
    device->DynamicBatchMesh(Matrix4x4f::identity, reinterpret_cast<const uint8_t*>(triangle), 0, 3, indices, 3, 1, 12);
    device->DynamicBatchMesh(moved, reinterpret_cast<const uint8_t*>(triangle), 0, 3, indices, 3, 1, 12);
    device->EndDynamicBatching(0);
    device->EndFrame();
    device->PresentFrameWithParam(-1);

    // The whole list must match, so an extra call fails the test as surely as a missing one.
    // Setting the matrices, adding immediate vertices and ending the pass leave no entry. One
    // Clear serves both cleared attachments of subpass 0, and none follows for lighting, which
    // loads with don't-care.
    const std::vector<RecordingGfxDevice::Call> expected = {
        {"BeginFrame", ""},
        {"SetViewport", "(0 0 64 64)"},
        {"GetRenderSurfaceSize", "true"},
        {"CreateColorRenderSurfacePlatform", "ptr,0"},
        {"GetRenderSurfaceSize", "true"},
        {"CreateColorRenderSurfacePlatform", "ptr,0"},
        {"GetRenderSurfaceSize", "false"},
        {"CreateDepthRenderSurfacePlatform", "ptr,0"},
        {"SetRenderTargetsImpl", "targets(1 flags 0x20 depth yes)"},
        {"Clear", "7,(0 0 0 0),1,0"},
        {"SetRenderTargetsImpl", "targets(1 flags 0x60 depth yes)"},
        {"CreateBuffer", "{},null,0"},
        {"BeginBufferWrite", "ptr,8,16"},
        {"EndBufferWrite", "ptr,16"},
        // Fetched once, then cached.
        {"GetDynamicVBO", ""},
        {"IsShaderActive", "1"},
        {"DrawChunk", "1,768,0"},
        {"IsShaderActive", "1"},
        {"DrawChunk", "1,234,0"},
        {"SetBackfaceMode", "false"},
        {"DrawChunk", "0,6,6"},
        {"EndFrame", ""},
        {"PresentFrame", ""},
    };
    EXPECT_EQ(device->GetCalls(), expected);

    // The bytes: the job's range, the strip's seam and the batch's second triangle.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buffer->bytes[8 + i], i);
    // The byte just before the job's range must still be zero, which shows that the offset of 8
    // was respected.
    EXPECT_EQ(buffer->bytes[7], 0);
    const auto& drawn = device->GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 3u);
    float x;
    // The vertex data is a plain byte array, so floats are copied out instead of being read
    // through a cast pointer.
    std::memcpy(&x, drawn[1].vertexBytes.data(), sizeof(x));
    EXPECT_EQ(x, 766.0f);
    // Vertex 233 is the last of the second chunk: 766 + 233 = 999.
    std::memcpy(&x, drawn[1].vertexBytes.data() + 233 * sizeof(ImmediateVertexData), sizeof(x));
    EXPECT_EQ(x, 999.0f);
    // The second mesh's indices 0, 1, 2 are moved up by the 3 vertices already in the batch.
    EXPECT_EQ(drawn[2].indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    float y;
    // Vertex 5 is the second triangle's last corner, (0, 1, 0), moved up by 5. At 12 bytes a
    // vertex its y lies at byte 5 * 12 + 4 = 64.
    std::memcpy(&y, drawn[2].vertexBytes.data() + 5 * 12 + 4, sizeof(y));
    EXPECT_EQ(y, 6.0f);
    const Matrix4x4f& viewProjection = device->GetBuiltinParamValues().matrices[kShaderMatViewProj];
    Matrix4x4f expectedViewProjection;
    // The reference uses the projection the device holds, which need not equal the matrix passed
    // in, and the device's own product function, so rounding does not upset the exact comparison.
    MultiplyGfxMatrices(device->GetDeviceProjectionMatrix(), view, expectedViewProjection);
    EXPECT_EQ(viewProjection, expectedViewProjection);

    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(lighting);
    device->DestroyRenderSurface(depth);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
}
} // namespace

namespace
{
// Draws 100 render nodes instanced through a program from the factory, on the Metal recording
// device with the job system running, and checks every uploaded byte against a plain loop.
class InstancedDrawEndToEndTest : public testing::Test
{
  protected:
    // Started once for the suite, because the instanced draw runs with jobs.
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }

    static constexpr uint32_t kNodes = 100;
    // A world matrix, its inverse and a colour: 64 + 64 + 16 bytes.
    static constexpr uint32_t kVertexStride = 144;
    // Fade and cutoff take one float each and the tint two: 4 + 4 + 8 bytes.
    static constexpr uint32_t kFragmentStride = 16;

    // Counts its calls through userData, so the test can tell one call per draw from one per node.
    static uint32_t Prepare(const RenderNode&, InstancedDrawArgument& argument, uint32_t)
    {
        ++*static_cast<int*>(argument.userData);
        argument.range.indexCount = 6;
        return 1;
    }
    // The fade value expected in the buffer. Zero or negative fades lose their sign, so -0.3 gives
    // 0.3; positive ones round down to sixteenths with a cap of 15/16, so 0.69 gives 11/16 =
    // 0.6875 and 1 gives 0.9375.
    static float Quantised(float fade) { return fade <= 0 ? -fade : std::min(std::floor(16 * fade), 15.0f) / 16; }
};

TEST_F(InstancedDrawEndToEndTest, HundredNodesUploadWhatAPlainLoopComputes)
{
    GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
    GetGraphicsCaps().maxConstantBufferSize = 65536;
    ScopedMainRecordingDevice device(4);

    // The program: a Metal vertex program without source, whose record carries the per-instance
    // buffers the shader system would have read from the shader.
    GpuProgramCreationRecord record;
    record.channelMask = 0x9;
    // Channels 0 and 3 map to themselves, matching the bits of mask 0x9; every other channel is
    // marked absent with -1.
    for (int32_t c = 0; c < kVertexChannelMapSize; ++c)
        record.channelMap[c] = c == 0 ? 0 : c == 3 ? 3 : -1;
    // A reference into the record, which therefore has to outlive the later uses of params,
    // including the layout set-up.
    GpuProgramParameters& params = record.inlineParameters;
    AddMatrixAndColorArray(params, 2);
    const int32_t fragment = params.AddConstantBuffer("VorunInstancing_Fragment", 32, 1, kConstantBufferPerInstance);
    // The array is declared with 2 elements, hence the 32-byte buffer. The draw later enlarges it
    // to the real instance count.
    const int32_t s = params.AddStructParam("FragmentArray", 0, kFragmentStride, 2, fragment);
    params.AddVectorParam("vorun_LODFadeArray", 0, 0, kParamTypeFloat, 1, fragment, s, nullptr);
    params.AddVectorParam("_Cutoff", 4, 0, kParamTypeFloat, 1, fragment, s, nullptr);
    // Only two floats are declared, so just x and y of the four-component _Tint values set below
    // may reach the buffer.
    params.AddVectorParam("_Tint", 8, 0, kParamTypeFloat, 2, fragment, s, nullptr);
    params.ComputeValuesSize();
    const dynamic_array<uint8_t> noSource;
    // The qualified name calls the base class body directly, bypassing any override in the
    // recording device.
    GpuProgram* program = device->GfxDevice::CreateGpuProgram(23, noSource, record);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetVertexChannelMask(), 0x9);

    InstancingProps layout;
    const GpuProgramParameters* programs[kShaderTypeCount] = {&params};
    layout.InitFromProgramParameters(programs);
    ASSERT_TRUE(layout.HasRuntimeCount());
    // The last value of each instance must start inside the device limit.
    ASSERT_EQ(layout.GetMaxInstances(), (65536u - 128) / kVertexStride);
    // The fallback for nodes without their own values. It sets no _Tint, so the reference expects
    // zeros there.
    ShaderPropertySheet material;
    material.SetVector(FastPropertyName("_Color"), Vector4f(0.5f, 0.5f, 0.5f, 1));
    material.SetFloat(FastPropertyName("_Cutoff"), 0.25f);
    layout.SetDefaultSheet(&material);

    // Every third node has its own colour and tint; a material change every 25 nodes.
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    // Owns the sheets that the nodes point to until the draw is over. Holding them by unique_ptr
    // keeps their addresses fixed when the vector grows.
    std::vector<std::unique_ptr<ShaderPropertySheet>> sheets;
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        // i / 25 gives materials 0 to 3 in four consecutive runs, and these runs decide where the
        // draws are split.
        RenderNode& node = nodes.Add(i / 25);
        node.lodFade = static_cast<float>(i) / kNodes - 0.3f;
        if (i % 3 == 0)
        {
            auto& sheet = sheets.emplace_back(std::make_unique<ShaderPropertySheet>());
            sheet->SetVector(FastPropertyName("_Color"), Vector4f(float(i), 1, 2, 3));
            sheet->SetVector(FastPropertyName("_Tint"), Vector4f(-float(i), 0.5f, 9, 9));
            node.customProps = RenderNodeCustomProps{sheet.get(), 1};
        }
    }

    // The reference: the same layout written by a plain loop.
    std::vector<uint8_t> vertexBytes(kNodes * kVertexStride), fragmentBytes(kNodes * kFragmentStride);
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        const RenderNode& node = nodes.GetQueue().GetNode(i);
        Matrix4x4f inverse;
        InvertMatrix4x4Affine(node.worldMatrix, inverse);
        const bool own = i % 3 == 0;
        const float color[4] = {own ? float(i) : 0.5f, own ? 1 : 0.5f, own ? 2 : 0.5f, own ? 3 : 1.0f};
        uint8_t* vertex = vertexBytes.data() + i * kVertexStride;
        std::memcpy(vertex, node.worldMatrix.GetPtr(), 64);
        std::memcpy(vertex + 64, inverse.GetPtr(), 64);
        std::memcpy(vertex + 128, color, 16);
        // The cutoff is 0.25 for every node, since no custom sheet sets it. The buffers are
        // compared as bytes, so even the sign of zero counts: node 0 has a tint x of -0 here and
        // in its sheet.
        const float fragmentValues[4] = {Quantised(node.lodFade), 0.25f, own ? -float(i) : 0, own ? 0.5f : 0};
        std::memcpy(fragmentBytes.data() + i * kFragmentStride, fragmentValues, 16);
    }

    int prepares = 0;
    InstancedDrawArgument argument{};
    argument.userData = &prepares;
    // Leaves only the calls of the draw itself for the checks below.
    device->ClearCalls();
    DrawInstancedRenderNodes(layout, nodes.GetQueue(), nodes.GetList(), nodes.GetLengthInUnits(), argument, &Prepare);

    std::vector<std::string> sizes;
    for (const RecordingGfxDevice::Call& call : device->GetCallsNamed("UpdateConstantBufferSizes"))
        sizes.push_back(call.arguments);
    // The buffers grow from their declared two instances to 100 before drawing (288 to 14400 and
    // 32 to 1600 bytes) and return to the declared sizes afterwards.
    EXPECT_EQ(sizes, (std::vector<std::string>{"2,100,288>14400 32>1600", "2,0,14400>288 1600>32"}));
    // One upload per buffer holds all 100 instances; the four draws share them.
    ASSERT_EQ(device->GetConstantBufferUploads().size(), 2u);
    const RecordingGfxDevice::ConstantBufferUpload& vertexUpload = device->GetConstantBufferUploads()[0];
    const RecordingGfxDevice::ConstantBufferUpload& fragmentUpload = device->GetConstantBufferUploads()[1];
    EXPECT_EQ(vertexUpload.bufferId, FastPropertyName("VorunInstancing_PerDraw0").index);
    EXPECT_EQ(fragmentUpload.bufferId, FastPropertyName("VorunInstancing_Fragment").index);
    EXPECT_EQ(vertexUpload.bytes, vertexBytes);
    EXPECT_EQ(fragmentUpload.bytes, fragmentBytes);

    std::vector<std::string> draws;
    for (const RecordingGfxDevice::Call& call : device->GetCallsNamed("DrawBuffers"))
        draws.push_back(call.arguments);
    // One draw of 25 instances per material run, with the number after @ giving the run's first
    // instance in the shared buffers.
    EXPECT_EQ(draws, (std::vector<std::string>{"null,2,0,1,25@0", "null,2,0,1,25@25", "null,2,0,1,25@50",
                                               "null,2,0,1,25@75"}));
    EXPECT_EQ(prepares, 4);
    EXPECT_EQ(device->GetCallsNamed("SetShaderPropertiesCopied").back().arguments, "{vorun_BaseInstanceID=75.5}");
    EXPECT_EQ(nodes.GetQueue().GetFenceCount(), 1u);
    device->DestroyGpuProgram(program);
}
} // namespace
