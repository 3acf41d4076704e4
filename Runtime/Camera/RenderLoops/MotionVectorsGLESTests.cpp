// The motion-vector pass on the OpenGL ES device over Mesa, as the main device: a built-in
// motion-vector shader in GLSL ES whose camera passes write the screen-space motion of a fixed
// world point from "_PreviousVP" to "_NonJitteredVP"; after the camera moved along +x the point
// moves left, and "_CameraMotionVectorsTexture" (two half channels, the camera's size) reads back
// that motion. Objects drawn with "_ForceNoMotion" 1 write no motion.
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/RenderLoops/CameraGLESTestFixture.h"
#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Vector2.h"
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

// One pass of the built-in, drawn where the depth test always passes: the fragment is the motion
// of a point in normalised device coordinates, this frame's position (`now`, under "_NonJitteredVP")
// minus the last one's (`before`, under "_PreviousVP"), or none under "_ForceNoMotion" 1 when the
// pass reads it; `clip` is the vertex's clip position. The vertex stage takes position and normal.
std::string MotionPassJson(const std::string& tags, const std::string& now, const std::string& before,
                           const std::string& clip, bool readsForceNoMotion)
{
    const std::string forceParameter = readsForceNoMotion ? R"json(,
                     {"name": "_ForceNoMotion", "rows": 1, "columns": 1, "index": 320})json"
                                                          : "";
    const std::string forceUniform = readsForceNoMotion ? R"json(
               "uniform highp float _ForceNoMotion;",)json"
                                                        : "";
    const std::string motion = readsForceNoMotion
                                   ? "_ForceNoMotion > 0.5 ? vec2(0.0) : now.xy / now.w - before.xy / before.w"
                                   : "now.xy / now.w - before.xy / before.w";
    return R"json({"state": {"cull": 0, "zTest": 8, "zWrite": 0, "colorMask": 15}, )json" + tags + R"json(
    "variants": [{
      "channels": [[0, 0], [1, 1]], "sourceMap": 25,
      "parameters": [{"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
                     {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64},
                     {"name": "_NonJitteredVP", "rows": 4, "columns": 4, "index": 128},
                     {"name": "_PreviousVP", "rows": 4, "columns": 4, "index": 192},
                     {"name": "_PreviousM", "rows": 4, "columns": 4, "index": 256})json" +
           forceParameter + R"json(],
      "glsl": ["#version 300 es",
               "uniform highp mat4 vorun_ObjectToWorld;",
               "uniform highp mat4 vorun_MatrixVP;",
               "uniform highp mat4 _NonJitteredVP;",
               "uniform highp mat4 _PreviousVP;",
               "uniform highp mat4 _PreviousM;",)json" +
           forceUniform + R"json(
               "#ifdef VERTEX",
               "in highp vec3 in_POSITION0;",
               "in highp vec3 in_NORMAL0;",
               "out highp vec4 now;",
               "out highp vec4 before;",
               "void main()",
               "{",
               "    vec4 position = vec4(in_POSITION0, 1.0);",
               "    now = _NonJitteredVP * )json" +
           now + R"json(;",
               "    before = _PreviousVP * )json" +
           before + R"json(;",
               "    gl_Position = )json" +
           clip + R"json(;",
               "}",
               "#endif",
               "#ifdef FRAGMENT",
               "precision highp float;",
               "in highp vec4 now;",
               "in highp vec4 before;",
               "layout(location = 0) out highp vec4 SV_Target0;",
               "void main()",
               "{",
               "    SV_Target0 = vec4()json" +
           motion + R"json(, 0.0, 1.0);",
               "}",
               "#endif"]
    }]})json";
}

// Three camera passes (the shared-depth and own-depth ones follow a first) of world point
// (0, 0, 10), then the object pass of the object's vertex this frame and the last.
std::string MotionVectorShaderJson()
{
    const std::string point = "vec4(0.0, 0.0, 10.0, 1.0)";
    const std::string camera =
        MotionPassJson("", point, point, "vorun_MatrixVP * (vorun_ObjectToWorld * position)", false);
    const std::string object =
        MotionPassJson(R"("tags": {"LIGHTMODE": "MOTIONVECTORS"},)", "(vorun_ObjectToWorld * position)",
                       "(_PreviousM * position)", "now", true);
    return R"json({"name": "Hidden/Test-GLESMotionVectors", "platforms": [9], "subShaders": [{"passes": [)json" +
           camera + ", " + camera + ", " + camera + ", " + object + "]}]}";
}

// The moving object: a 2 x 2 square at depth 10 in its own space, drawn with the pass applied.
void DrawSquare(const RenderNodeQueue&, uint32_t, uint32_t passResult, int32_t)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads, passResult);
    const float corners[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    for (const auto& corner : corners)
    {
        device.ImmediateNormal(0.0f, 0.0f, -1.0f);
        device.ImmediateVertex(corner[0], corner[1], 10.0f);
    }
    device.ImmediateEnd();
}

// Screen-space x motion, in normalised device coordinates, of a point at depth 10 that moved by
// `shift` along x under the fixture camera (fov 60, the screen's aspect).
float ExpectedMotionX(float shift, float aspect)
{
    return shift / (10.0f * std::tan(30.0f * 3.14159265f / 180.0f) * aspect);
}

class MotionVectorsGLESTest : public CameraGLESTest
{
  protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        Shader* shader = LoadShader(MotionVectorShaderJson());
        ASSERT_NE(shader, nullptr);
        m_GraphicsSettings->m_MotionVectors.m_Shader = shader->GetInstanceID();
        ASSERT_TRUE(MotionVectorsSupported()) << "the shader and two half channels on this device";
        int32_t motionPass = -1;
        ASSERT_NE(FindMotionVectorPass(shader, motionPass), nullptr);
        EXPECT_EQ(motionPass, 3);
    }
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
    RenderNodeData& Data()
    {
        if (m_Results == nullptr)
            m_Results = std::make_unique<CullResults>();
        return *m_Results->GetRenderNodeData();
    }
    RenderLoopContext& Context(Camera& camera)
    {
        if (m_Holder == nullptr)
            m_Holder = RenderLoopHolder::Create();
        RenderLoopContext& context = *RenderLoopContext::Create(camera, Data(), *m_Holder);
        m_Stack.SetCurrentCamera(&camera);
        context.cameraStackState = &m_Stack;
        GetRenderManager()->SetCurrentCamera(&camera);
        return context;
    }
    // One frame of the pass; the motion texture stays the active target for the reads.
    RenderTexture* RenderPass(RenderLoopContext& context)
    {
        m_Device->BeginFrame();
        RenderMotionVectors(context);
        context.Release();
        m_Device->EndFrame();
        const int32_t offset = GetGlobalShaderPassContext().properties.GetTextureValueOffset(
            FastPropertyName("_CameraMotionVectorsTexture"));
        RenderTexture* texture = m_Stack.GetTemporaryBuiltinRenderTexture(15, -1, -1, 0, 0, 0, 0, 1, 0);
        if (offset < 0 || texture == nullptr)
        {
            ADD_FAILURE() << "no motion-vector texture";
            return nullptr;
        }
        EXPECT_EQ(GetGlobalShaderPassContext().properties.GetTexEnv(offset).textureID, texture->GetTextureID());
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
        FramebufferGLES& framebuffer = m_Device->GetFramebuffer();
        framebuffer.ApplyPendingTargets();
        m_Device->GetCallLayer().BindFramebuffer(1, framebuffer.GetBoundHandle());
        EXPECT_EQ(m_Device->GetCallLayer().GL().glGetError(), 0u);
        return texture;
    }
    // The camera stood one unit to the left last frame: its previous view-projection is this one's
    // after a move of +1 along x. Returns this frame's.
    Matrix4x4f MoveCameraAlongX(Camera& camera)
    {
        const Matrix4x4f now = CalculateNonJitteredViewProjection(camera, 2);
        Matrix4x4f shift = Matrix4x4f::identity;
        shift.Get(0, 3) = 1.0f;
        Matrix4x4f before;
        MultiplyMatrices4x4(&now, &shift, &before);
        camera.SetCurrentViewProjection(before);
        camera.StorePreviousViewProjection();
        return now;
    }
    // The square as the context's one opaque object, at x this frame and `previousX` the last, with
    // that motion-vector mode.
    void AddSquare(RenderLoopContext& context, float x, float previousX, uint32_t motionVectorMode)
    {
        RenderNode& node = Data().queue.AddNode();
        node.worldBounds = AABB(Vector3f(x, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 0.1f));
        node.worldMatrix = Matrix4x4f::identity;
        node.worldMatrix.Get(0, 3) = x;
        node.secondMatrix = Matrix4x4f::identity;
        node.secondMatrix.Get(0, 3) = previousX;
        node.rendererFlags = motionVectorMode << kRendererMotionVectorsShift;
        node.drawCallback = &DrawSquare;
        RenderObjectData& object = context.opaqueObjects.Append();
        object = RenderObjectData{};
        object.shader = m_Shaders.front();
        object.nodeIndex = 0;
    }
    // The two channels of a pixel, read as floats.
    Vector2f ReadMotion(int32_t x, int32_t y)
    {
        auto& gl = m_Device->GetCallLayer().GL();
        float pixel[4] = {9.0f, 9.0f, 9.0f, 9.0f};
        gl.glReadPixels(x, y, 1, 1, kGLRGBA, kGLFloat, pixel);
        EXPECT_EQ(gl.glGetError(), 0u);
        return Vector2f(pixel[0], pixel[1]);
    }

    std::unique_ptr<CullResults> m_Results;
    RenderLoopHolder* m_Holder = nullptr;
    CameraStackRenderingState m_Stack;
    static constexpr float kAspect = float(kScreenWidth) / float(kScreenHeight);
};

TEST_F(MotionVectorsGLESTest, ACameraThatMovedAlongXReadsBackTheLeftwardMotionOfAPointAhead)
{
    Camera& camera = MakeCamera();
    camera.SetDepthTextureMode(kModeDepth | kModeMotionVectors);
    const Matrix4x4f now = MoveCameraAlongX(camera);

    RenderTexture* texture = RenderPass(Context(camera));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetColorFormat(), 13) << "two half channels";
    EXPECT_EQ(texture->GetWidth(), kScreenWidth);
    EXPECT_EQ(texture->GetHeight(), kScreenHeight);
    const float expected = -ExpectedMotionX(1.0f, kAspect);
    for (const Vector2f& at :
         {Vector2f(kScreenWidth / 2, kScreenHeight / 2), Vector2f(3, 2), Vector2f(kScreenWidth - 4, kScreenHeight - 3)})
    {
        SCOPED_TRACE(at.x);
        const Vector2f motion = ReadMotion(int32_t(at.x), int32_t(at.y));
        EXPECT_NEAR(motion.x, expected, 2e-3f);
        EXPECT_NEAR(motion.y, 0.0f, 1e-3f);
    }
    // This frame's view-projection is the camera's current one, for the next frame.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.GetCurrentViewProjection().m_Data[i], now.m_Data[i]) << i;
}

TEST_F(MotionVectorsGLESTest, AnObjectThatMovedRightReadsBackItsMotionWhereItIsDrawnAndTheStillCameraElsewhere)
{
    Camera& camera = MakeCamera();
    camera.SetDepthTextureMode(kModeDepth | kModeMotionVectors);
    camera.SetCurrentViewProjection(CalculateNonJitteredViewProjection(camera, 2));
    camera.StorePreviousViewProjection();

    // A 2 x 2 square at depth 10, half a unit right of where it was last frame.
    RenderLoopContext& context = Context(camera);
    AddSquare(context, 0.5f, 0.0f, 1);

    RenderTexture* texture = RenderPass(context);
    ASSERT_NE(texture, nullptr);
    // The square covers the middle of the screen (x in [-0.5, 1.5] at depth 10); the corner sees
    // only the still camera.
    const Vector2f inside = ReadMotion(kScreenWidth / 2, kScreenHeight / 2);
    EXPECT_NEAR(inside.x, ExpectedMotionX(0.5f, kAspect), 2e-3f) << "moved right: positive";
    EXPECT_NEAR(inside.y, 0.0f, 1e-3f);
    const Vector2f outside = ReadMotion(3, 2);
    EXPECT_NEAR(outside.x, 0.0f, 1e-3f);
    EXPECT_NEAR(outside.y, 0.0f, 1e-3f);
}
// A still object of mode 2 is drawn although it did not move, with "_ForceNoMotion" 1: no motion
// where it is drawn, while the moved camera's motion shows around it.
TEST_F(MotionVectorsGLESTest, AStillObjectThatForcesNoMotionReadsBackNoneWhereItIsDrawn)
{
    Camera& camera = MakeCamera();
    camera.SetDepthTextureMode(kModeDepth | kModeMotionVectors);
    MoveCameraAlongX(camera);
    RenderLoopContext& context = Context(camera);
    AddSquare(context, 0.0f, 0.0f, 2);

    RenderTexture* texture = RenderPass(context);
    ASSERT_NE(texture, nullptr);
    const Vector2f inside = ReadMotion(kScreenWidth / 2, kScreenHeight / 2);
    EXPECT_NEAR(inside.x, 0.0f, 1e-3f);
    EXPECT_NEAR(inside.y, 0.0f, 1e-3f);
    const Vector2f outside = ReadMotion(3, 2);
    EXPECT_NEAR(outside.x, -ExpectedMotionX(1.0f, kAspect), 2e-3f) << "the camera's motion";
    EXPECT_NEAR(outside.y, 0.0f, 1e-3f);
}
} // namespace
