// A camera rendered into the six faces of a cube render texture on the OpenGL ES device over Mesa,
// as the main device: the scene is a skybox sphere coloured by its direction (x, y and z mapped
// from -1..1 to 0..1 in red, green and blue), so each face shows its own axis and orientation.
// The faces, read back with glReadPixels, side by side from +x to -z, match the expected image
// TestImages/cubemap-six-faces.png; a mismatch writes the pixels beside the test's temporaries.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/RenderLoops/CameraGLESTestFixture.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ExpectedImageGLES.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <vector>

namespace CameraRenderToCubemapGLESTests
{

namespace
{
constexpr int32_t kFaceSize = 32;
constexpr int32_t kFaceCount = 6;
constexpr int32_t kTolerance = 2;

constexpr const char* kDirectionSkyShader = R"json({
  "name": "Test/DirectionSky",
  "platforms": [9],
  "subShaders": [{"passes": [{
    "state": {"cull": 0, "zTest": 4, "zWrite": 0, "colorMask": 15},
    "variants": [{
      "channels": [[0, 0], [4, 4]], "sourceMap": 17,
      "parameters": [{"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
                     {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64}],
      "glsl": ["#version 300 es",
               "uniform highp mat4 vorun_ObjectToWorld;",
               "uniform highp mat4 vorun_MatrixVP;",
               "#ifdef VERTEX",
               "in highp vec3 in_POSITION0;",
               "in highp vec3 in_TEXCOORD0;",
               "out highp vec3 direction;",
               "void main()",
               "{",
               "    direction = in_TEXCOORD0;",
               "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));",
               "}",
               "#endif",
               "#ifdef FRAGMENT",
               "precision mediump float;",
               "in highp vec3 direction;",
               "layout(location = 0) out mediump vec4 SV_Target0;",
               "void main()",
               "{",
               "    SV_Target0 = vec4(normalize(direction) * 0.5 + 0.5, 1.0);",
               "}",
               "#endif"]
    }]
  }]}]
})json";

RegisterRuntimeInitializeAndCleanup g_CameraGLESTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterRenderSettingsClass(registry);
    },
    nullptr, 1);

class RenderToCubemapGLESTest : public CameraGLESTest
{
  protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        Shader* sky = LoadShader(kDirectionSkyShader);
        ASSERT_NE(sky, nullptr);
        m_RenderSettings->SetSkyboxMaterialID(MakeMaterial(*sky).GetInstanceID());
    }
};

TEST_F(RenderToCubemapGLESTest, TheSixFacesOfADirectionColouredSkyMatchTheirExpectedImage)
{
    Camera& camera = MakeCamera(Vector3f(0.0f, 1.0f, 0.0f));
    camera.SetClearFlags(Camera::kClearSkybox);
    RenderTexture& cube = MakeTarget(kFaceSize, kFaceSize, 4);

    ASSERT_TRUE(CameraRender::RenderToCubemap(camera, &cube, 63, nullptr, nullptr, 1, 2));

    // The faces side by side in one strip, bottom row first.
    const int32_t stripWidth = kFaceSize * kFaceCount;
    std::vector<uint8_t> strip(size_t(stripWidth) * kFaceSize * 4, 0);
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        const std::vector<uint8_t> pixels = Read(cube, kFaceSize, kFaceSize, face);
        for (int32_t y = 0; y < kFaceSize; ++y)
        {
            const uint8_t* row = &pixels[size_t(y * kFaceSize * 4)];
            std::copy(row, row + kFaceSize * 4, &strip[size_t((y * stripWidth + face * kFaceSize) * 4)]);
        }
        // The face's centre looks straight along its axis.
        const uint8_t* centre = &pixels[size_t(((kFaceSize / 2) * kFaceSize + kFaceSize / 2) * 4)];
        const int32_t axis = face / 2;
        const int32_t expected = face % 2 == 0 ? 255 : 0;
        EXPECT_NEAR(centre[axis], expected, 12) << "face " << face;
    }
    EXPECT_TRUE(MatchesExpectedImageGLES("cubemap-six-faces", uint32_t(stripWidth), kFaceSize, strip, kTolerance));
}
} // namespace

} // namespace CameraRenderToCubemapGLESTests
