// A six-sided skybox on the OpenGL ES device over Mesa, as the main device: six passes, each
// sampling its own texture, a render texture cleared to a solid colour, so that every pixel shows
// which face drew it. Drawn by a camera into the six faces of a cube render texture and into two
// 2D views looking at opposite corners of the sky (each corner shows three faces). The reads match
// TestImages/six-sided-sky-cube-faces.png and TestImages/six-sided-sky-corners.png; a mismatch
// writes the pixels beside the test's temporaries.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/CameraGLESTestFixture.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ExpectedImageGLES.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SkyboxGLESTests
{

namespace
{
constexpr int32_t kFaceSize = 32;
constexpr int32_t kFaceCount = 6;
constexpr int32_t kTolerance = 2;

// The texture of each pass, in pass order (+z, -z, +x, -x, +y, -y), and its colour.
constexpr const char* kFaceTextures[kFaceCount] = {"_FrontTex", "_BackTex", "_LeftTex",
                                                   "_RightTex", "_UpTex",   "_DownTex"};
constexpr uint8_t kFaceColours[kFaceCount][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                 {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

std::string SixSidedSkyShaderJson()
{
    std::string properties;
    std::string passes;
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        const std::string name = kFaceTextures[face];
        const std::string separator = face == 0 ? "" : ", ";
        properties += separator + R"({"name": ")" + name +
                      R"(", "type": "Texture", "texture": {"default": "grey", "dimension": 2}})";
        passes += separator + R"json({
    "state": {"cull": 0, "zTest": 4, "zWrite": 0, "colorMask": 15},
    "variants": [{
      "channels": [[0, 0], [4, 4]], "sourceMap": 17,
      "parameters": [{"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
                     {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64}],
      "textures": [{"name": ")json" +
                  name + R"json(", "index": 0, "sampler": 0, "dim": 2}],
      "glsl": ["#version 300 es",
               "uniform highp mat4 vorun_ObjectToWorld;",
               "uniform highp mat4 vorun_MatrixVP;",
               "#ifdef VERTEX",
               "in highp vec3 in_POSITION0;",
               "in highp vec2 in_TEXCOORD0;",
               "out highp vec2 uv;",
               "void main()",
               "{",
               "    uv = in_TEXCOORD0;",
               "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));",
               "}",
               "#endif",
               "#ifdef FRAGMENT",
               "precision mediump float;",
               "uniform lowp sampler2D )json" +
                  name + R"json(;",
               "in highp vec2 uv;",
               "layout(location = 0) out mediump vec4 SV_Target0;",
               "void main()",
               "{",
               "    SV_Target0 = texture()json" +
                  name + R"json(, uv);",
               "}",
               "#endif"]
    }]
  })json";
    }
    return R"json({"name": "Test/SixSidedSky", "platforms": [9], "properties": [)json" + properties +
           R"json(], "subShaders": [{"passes": [)json" + passes + "]}]}";
}

RegisterRuntimeInitializeAndCleanup g_SkyboxGLESTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterRenderSettingsClass(registry);
    },
    nullptr, 1);

class SixSidedSkyGLESTest : public CameraGLESTest
{
  protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        Shader* sky = LoadShader(SixSidedSkyShaderJson());
        ASSERT_NE(sky, nullptr);
        Material& material = MakeMaterial(*sky);
        ASSERT_EQ(material.GetPassCount(), kFaceCount);
        for (int32_t face = 0; face < kFaceCount; ++face)
        {
            RenderTexture& texture = MakeTarget(4, 4);
            RenderTexture::SetActive(&texture, 0, -1, 0, 0);
            const uint8_t* c = kFaceColours[face];
            m_Device->Clear(1, ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f), 1.0f, 0);
            material.SetTexture(FastPropertyName(kFaceTextures[face]), texture.GetInstanceID());
        }
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_RenderSettings->SetSkyboxMaterialID(material.GetInstanceID());
    }

    // Pixels are the face's colour within the tolerance.
    static void ExpectFaceColour(const uint8_t* pixel, int32_t face, const char* where)
    {
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], kFaceColours[face][c], kTolerance) << where << ", face " << face << ", channel " << c;
    }
};

// Images side by side in one strip, bottom row first.
void PlaceInStrip(std::vector<uint8_t>& strip, int32_t stripWidth, int32_t column, int32_t width, int32_t height,
                  const std::vector<uint8_t>& pixels)
{
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = &pixels[size_t(y) * size_t(width) * 4];
        std::copy(row, row + size_t(width) * 4, &strip[(size_t(y) * size_t(stripWidth) + size_t(column)) * 4]);
    }
}

TEST_F(SixSidedSkyGLESTest, EveryFaceOfACubeTargetShowsItsOwnTexture)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kClearSkybox);
    RenderTexture& cube = MakeTarget(kFaceSize, kFaceSize, 4);

    ASSERT_TRUE(CameraRender::RenderToCubemap(camera, &cube, 63, nullptr, nullptr, 1, 2));

    // Cube faces +x, -x, +y, -y, +z, -z are drawn by passes 2, 3, 4, 5, 0, 1.
    constexpr int32_t kPassOfCubeFace[kFaceCount] = {2, 3, 4, 5, 0, 1};
    const int32_t stripWidth = kFaceSize * kFaceCount;
    std::vector<uint8_t> strip(size_t(stripWidth) * kFaceSize * 4, 0);
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        const std::vector<uint8_t> pixels = Read(cube, kFaceSize, kFaceSize, face);
        PlaceInStrip(strip, stripWidth, face * kFaceSize, kFaceSize, kFaceSize, pixels);
        for (const int32_t at : {0, (kFaceSize / 2) * kFaceSize + kFaceSize / 2, kFaceSize * kFaceSize - 1})
            ExpectFaceColour(&pixels[size_t(at) * 4], kPassOfCubeFace[face], "cube face");
    }
    EXPECT_TRUE(
        MatchesExpectedImageGLES("six-sided-sky-cube-faces", uint32_t(stripWidth), kFaceSize, strip, kTolerance));
}

TEST_F(SixSidedSkyGLESTest, TwoViewsOfOppositeCornersShowAllSixTextures)
{
    constexpr int32_t kViewSize = 48;
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kClearSkybox);
    camera.SetFov(100.0f);
    RenderTexture& target = MakeTarget(kViewSize, kViewSize);
    CameraTargets::SetTargetTexture(camera, &target);
    Transform& transform = *camera.GetGameObject().QueryComponent<Transform>();

    struct View
    {
        Vector3f direction;
        // The faces seen, and where: left middle, right middle, top middle or bottom middle.
        int32_t left, right, vertical;
        bool up;
    };
    // Looking at (1, 1, 1) with y up: +z on the left, +x on the right, +y above. Looking at
    // (-1, -1, -1): -z on the left, -x on the right, -y below.
    const View views[] = {{Vector3f(1.0f, 1.0f, 1.0f), 0, 2, 4, true}, {Vector3f(-1.0f, -1.0f, -1.0f), 1, 3, 5, false}};
    const int32_t stripWidth = kViewSize * 2;
    std::vector<uint8_t> strip(size_t(stripWidth) * kViewSize * 4, 0);
    for (size_t v = 0; v < std::size(views); ++v)
    {
        Quaternionf rotation;
        ASSERT_TRUE(LookRotationToQuaternion(views[v].direction, Vector3f(0.0f, 1.0f, 0.0f), &rotation));
        transform.SetRotation(rotation);
        m_Device->BeginFrame();
        CameraRender::RenderStandalone(camera, CameraRender::kRenderKeepDeviceState, nullptr, nullptr);
        m_Device->EndFrame();
        const std::vector<uint8_t> pixels = Read(target, kViewSize, kViewSize);
        PlaceInStrip(strip, stripWidth, int32_t(v) * kViewSize, kViewSize, kViewSize, pixels);
        const auto at = [&](int32_t x, int32_t y) { return &pixels[(size_t(y) * kViewSize + size_t(x)) * 4]; };
        ExpectFaceColour(at(2, kViewSize / 2), views[v].left, "left");
        ExpectFaceColour(at(kViewSize - 3, kViewSize / 2), views[v].right, "right");
        ExpectFaceColour(at(kViewSize / 2, views[v].up ? kViewSize - 3 : 2), views[v].vertical, "vertical");
    }
    EXPECT_TRUE(MatchesExpectedImageGLES("six-sided-sky-corners", uint32_t(stripWidth), kViewSize, strip, kTolerance));
}
} // namespace

} // namespace SkyboxGLESTests
