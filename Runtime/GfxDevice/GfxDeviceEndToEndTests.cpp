#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
void FillIndexOfEachByte(void* data)
{
    auto& output = *static_cast<GeometryJobOutput*>(data);
    auto* bytes = static_cast<uint8_t*>(output.vertexData);
    for (int32_t i = 0; i < output.vertexSize; ++i)
        bytes[i] = static_cast<uint8_t>(i);
}

class GfxDeviceEndToEndTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeJobSystem();
        m_Folder = std::filesystem::temp_directory_path() / ("gfx-e2e-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder / "Data");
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

TEST_F(GfxDeviceEndToEndTest, OneFrameThroughTheRecordingDevice)
{
    ASSERT_TRUE(GetBootConfigData().InitFromFile(nullptr, 0, "%s/Data/boot.config", m_Folder.c_str()));
    auto* device = static_cast<RecordingGfxDevice*>(CreateGfxDevice(3));
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(GetGfxThreadingMode(), 0);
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
    attachment.surface = depth.object;
    attachment.loadAction = kLoadActionClear;
    attachment.clearValue[0] = 1.0f;
    pass.attachments.push_back(attachment);
    pass.depthAttachmentIndex = 2;
    RenderPassSubPass first;
    first.colors.push_back(0);
    pass.subPasses.push_back(first);
    RenderPassSubPass second;
    second.colors.push_back(1);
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
    device->BeginDynamicBatching(1, 0, 12, nullptr, 6, 6, kPrimitiveTriangles);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
    device->DynamicBatchMesh(Matrix4x4f::identity, reinterpret_cast<const uint8_t*>(triangle), 0, 3, indices, 3, 1, 12);
    device->DynamicBatchMesh(moved, reinterpret_cast<const uint8_t*>(triangle), 0, 3, indices, 3, 1, 12);
    device->EndDynamicBatching(0);
    device->EndFrame();
    device->PresentFrameWithParam(-1);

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
    EXPECT_EQ(buffer->bytes[7], 0);
    const auto& drawn = device->GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 3u);
    float x;
    std::memcpy(&x, drawn[1].vertexBytes.data(), sizeof(x));
    EXPECT_EQ(x, 766.0f);
    std::memcpy(&x, drawn[1].vertexBytes.data() + 233 * sizeof(ImmediateVertexData), sizeof(x));
    EXPECT_EQ(x, 999.0f);
    EXPECT_EQ(drawn[2].indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    float y;
    std::memcpy(&y, drawn[2].vertexBytes.data() + 5 * 12 + 4, sizeof(y));
    EXPECT_EQ(y, 6.0f);
    const Matrix4x4f& viewProjection = device->GetBuiltinParamValues().matrices[kShaderMatViewProj];
    Matrix4x4f expectedViewProjection;
    MultiplyGfxMatrices(device->GetDeviceProjectionMatrix(), view, expectedViewProjection);
    EXPECT_EQ(viewProjection, expectedViewProjection);

    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(lighting);
    device->DestroyRenderSurface(depth);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
}
} // namespace
