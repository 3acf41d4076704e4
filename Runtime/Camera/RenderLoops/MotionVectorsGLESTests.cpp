// The motion-vector pass on the OpenGL ES device over Mesa, as the main device: a built-in
// motion-vector shader in GLSL ES whose camera passes write the screen-space motion of a fixed
// world point from "_PreviousVP" to "_NonJitteredVP"; after the camera moved along +x the point
// moves left, and "_CameraMotionVectorsTexture" (two half channels, the camera's size) reads back
// that motion.
#include "Runtime/Camera/CameraGLESTestFixture.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kModeDepth = 1;
constexpr uint32_t kModeMotionVectors = 4;
constexpr uint32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLFloat = 0x1406;

// One pass of the built-in: the full-screen quad (position and the camera ray in the normal),
// drawn where the depth test always passes; the fragment is the motion of world point (0, 0, 10)
// in normalised device coordinates, this frame's position minus the last one's.
std::string MotionPassJson(const std::string& tags)
{
    return R"json({"state": {"cull": 0, "zTest": 8, "zWrite": 0, "colorMask": 15}, )json" + tags + R"json(
    "variants": [{
      "channels": [[0, 0], [1, 1]], "sourceMap": 25,
      "parameters": [{"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
                     {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64},
                     {"name": "_NonJitteredVP", "rows": 4, "columns": 4, "index": 128},
                     {"name": "_PreviousVP", "rows": 4, "columns": 4, "index": 192}],
      "glsl": ["#version 300 es",
               "uniform highp mat4 vorun_ObjectToWorld;",
               "uniform highp mat4 vorun_MatrixVP;",
               "uniform highp mat4 _NonJitteredVP;",
               "uniform highp mat4 _PreviousVP;",
               "#ifdef VERTEX",
               "in highp vec3 in_POSITION0;",
               "in highp vec3 in_NORMAL0;",
               "out highp vec3 ray;",
               "void main()",
               "{",
               "    ray = in_NORMAL0;",
               "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));",
               "}",
               "#endif",
               "#ifdef FRAGMENT",
               "precision highp float;",
               "in highp vec3 ray;",
               "layout(location = 0) out highp vec4 SV_Target0;",
               "void main()",
               "{",
               "    vec4 now = _NonJitteredVP * vec4(0.0, 0.0, 10.0, 1.0);",
               "    vec4 before = _PreviousVP * vec4(0.0, 0.0, 10.0, 1.0);",
               "    SV_Target0 = vec4(now.xy / now.w - before.xy / before.w, 0.0, 1.0);",
               "}",
               "#endif"]
    }]})json";
}

// Two camera passes (the shared-depth and own-depth ones follow a first) and the object pass.
std::string MotionVectorShaderJson()
{
    const std::string plain = MotionPassJson("");
    return R"json({"name": "Hidden/Test-GLESMotionVectors", "platforms": [9], "subShaders": [{"passes": [)json" +
           plain + ", " + plain + ", " + plain + ", " + MotionPassJson(R"("tags": {"LIGHTMODE": "MOTIONVECTORS"},)") +
           "]}]}";
}

class MotionVectorsGLESTest : public CameraGLESTest
{
  protected:
    void TearDown() override
    {
        GetRenderManager()->SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Stack.ReleaseTemporaries();
        if (m_Holder != nullptr)
            RenderLoopHolder::Destroy(m_Holder);
        m_Results.reset();
        if (Material* material = GetMotionVectorMaterial())
            m_Materials.push_back(material);
        ForgetMotionVectorMaterial();
        CameraGLESTest::TearDown();
    }
    RenderLoopContext& Context(Camera& camera)
    {
        if (m_Results == nullptr)
            m_Results = std::make_unique<CullResults>();
        if (m_Holder == nullptr)
            m_Holder = RenderLoopHolder::Create();
        RenderLoopContext& context = *RenderLoopContext::Create(camera, *m_Results->GetRenderNodeData(), *m_Holder);
        m_Stack.SetCurrentCamera(&camera);
        context.cameraStackState = &m_Stack;
        GetRenderManager()->SetCurrentCamera(&camera);
        return context;
    }

    std::unique_ptr<CullResults> m_Results;
    RenderLoopHolder* m_Holder = nullptr;
    CameraStackRenderingState m_Stack;
};

TEST_F(MotionVectorsGLESTest, ACameraThatMovedAlongXReadsBackTheLeftwardMotionOfAPointAhead)
{
    Shader* shader = LoadShader(MotionVectorShaderJson());
    ASSERT_NE(shader, nullptr);
    m_GraphicsSettings->m_MotionVectors.m_Shader = shader->GetInstanceID();
    ASSERT_TRUE(MotionVectorsSupported()) << "the shader and two half channels on this device";
    int32_t motionPass = -1;
    ASSERT_NE(FindMotionVectorPass(shader, motionPass), nullptr);
    EXPECT_EQ(motionPass, 3);

    Camera& camera = MakeCamera();
    camera.SetDepthTextureMode(kModeDepth | kModeMotionVectors);
    // The last frame's camera stood one unit to the left: its view-projection is this one's
    // after a move of +1 along x.
    const Matrix4x4f now = CalculateNonJitteredViewProjection(camera, 2);
    Matrix4x4f shift = Matrix4x4f::identity;
    shift.Get(0, 3) = 1.0f;
    Matrix4x4f before;
    MultiplyMatrices4x4(&now, &shift, &before);
    camera.SetCurrentViewProjection(before);
    camera.StorePreviousViewProjection();

    m_Device->BeginFrame();
    RenderLoopContext& context = Context(camera);
    RenderMotionVectors(context);
    ASSERT_NE(GetMotionVectorMaterial(), nullptr);
    context.Release();
    m_Device->EndFrame();

    const int32_t offset =
        GetGlobalShaderPassContext().properties.GetTextureValueOffset(FastPropertyName("_CameraMotionVectorsTexture"));
    ASSERT_GE(offset, 0);
    RenderTexture* texture = m_Stack.GetTemporaryBuiltinRenderTexture(15, -1, -1, 0, 0, 0, 0, 1, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetGlobalShaderPassContext().properties.GetTexEnv(offset).textureID, texture->GetTextureID());
    EXPECT_EQ(texture->GetColorFormat(), 13) << "two half channels";
    EXPECT_EQ(texture->GetWidth(), kScreenWidth);
    EXPECT_EQ(texture->GetHeight(), kScreenHeight);

    // The point at depth 10 moved by 1 / (10 tan 30 x aspect) in x, not in y.
    const float aspect = float(kScreenWidth) / float(kScreenHeight);
    const float expected = -1.0f / (10.0f * std::tan(30.0f * 3.14159265f / 180.0f) * aspect);
    RenderTexture::SetActive(texture, 0, -1, 0, 0);
    FramebufferGLES& framebuffer = m_Device->GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    m_Device->GetCallLayer().BindFramebuffer(1, framebuffer.GetBoundHandle());
    auto& gl = m_Device->GetCallLayer().GL();
    ASSERT_EQ(gl.glGetError(), 0u);
    for (const RectInt& at : {RectInt{kScreenWidth / 2, kScreenHeight / 2, 1, 1}, RectInt{3, 2, 1, 1},
                              RectInt{kScreenWidth - 4, kScreenHeight - 3, 1, 1}})
    {
        SCOPED_TRACE(at.x);
        float pixel[4] = {9.0f, 9.0f, 9.0f, 9.0f};
        gl.glReadPixels(at.x, at.y, 1, 1, kGLRGBA, kGLFloat, pixel);
        ASSERT_EQ(gl.glGetError(), 0u);
        EXPECT_NEAR(pixel[0], expected, 2e-3f);
        EXPECT_NEAR(pixel[1], 0.0f, 1e-3f);
    }
    // This frame's view-projection is the camera's current one, for the next frame.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.GetCurrentViewProjection().m_Data[i], now.m_Data[i]) << i;
}
} // namespace
