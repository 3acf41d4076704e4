// A camera's frame on the OpenGL ES device over Mesa, as the main device: two point lights that
// draw halos, rendered through the camera's render sequence into a render texture after a solid
// clear, then a DrawTexture overlay of a small two-colour texture in the corner, read back with
// glReadPixels against the expected image TestImages/halos-and-texture-overlay.png; a mismatch
// writes the pixels beside the test's temporaries. The halo and DrawTexture default materials stay
// with their units, as in the player.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/DrawTexture.h"
#include "Runtime/Camera/RenderLoops/CameraGLESTestFixture.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ExpectedImageGLES.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;
constexpr int32_t kTolerance = 2;

// A one-pass shader of the screen-quad vertex layout (position, colour, one texture coordinate):
// the vertex stage passes the colour and uv on, `fragment` is the body of the fragment stage's main.
std::string QuadShaderJson(const std::string& name, const std::string& head, const std::string& state,
                           const std::string& textures, const std::string& uniforms, const std::string& fragment)
{
    return R"json({"name": ")json" + name + R"json(", "platforms": [9], )json" + head +
           R"json("subShaders": [{"passes": [{"state": )json" + state + R"json(,
    "variants": [{
      "channels": [[0, 0], [3, 3], [4, 4]], "sourceMap": 25,
      "parameters": [{"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
                     {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64}],)json" +
           textures + R"json(
      "glsl": ["#version 300 es",
               "uniform highp mat4 vorun_ObjectToWorld;",
               "uniform highp mat4 vorun_MatrixVP;",
               "#ifdef VERTEX",
               "in highp vec3 in_POSITION0;",
               "in lowp vec4 in_COLOR0;",
               "in highp vec2 in_TEXCOORD0;",
               "out lowp vec4 colour;",
               "out highp vec2 uv;",
               "void main()",
               "{",
               "    colour = in_COLOR0;",
               "    uv = in_TEXCOORD0;",
               "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));",
               "}",
               "#endif",
               "#ifdef FRAGMENT",
               "precision mediump float;",)json" +
           uniforms + R"json(
               "in lowp vec4 colour;",
               "in highp vec2 uv;",
               "layout(location = 0) out mediump vec4 SV_Target0;",
               "void main()",
               "{",)json" +
           fragment + R"json(
               "}",
               "#endif"]
    }]
  }]}]
})json";
}

// The halo fans: the vertex colour, fading with the distance from the fan's centre (uv 0.5), added.
std::string HaloShaderJson()
{
    return QuadShaderJson("Hidden/Test-GLESHalo", "",
                          R"({"cull": 0, "zTest": 4, "zWrite": 0, "colorMask": 15, "blend": {"src": 1, "dst": 1}})", "",
                          "",
                          R"("    float fade = clamp(1.0 - length(uv - vec2(0.5)) * 2.0, 0.0, 1.0);",
               "    SV_Target0 = colour * fade * fade;",)");
}

// The screen quads: "_MainTex" times the vertex colour.
std::string GUITextureShaderJson()
{
    return QuadShaderJson(
        "Hidden/Internal-GUITexture",
        R"("properties": [{"name": "_MainTex", "type": "Texture", "texture": {"default": "white", "dimension": 2}}], )",
        R"({"cull": 0, "zTest": 8, "zWrite": 0, "colorMask": 15})",
        R"(
      "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}],)",
        R"(
               "uniform lowp sampler2D _MainTex;",)",
        R"(
               "    SV_Target0 = texture(_MainTex, uv) * colour;",)");
}

RegisterRuntimeInitializeAndCleanup g_HaloGLESTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterLightClass(registry);
    },
    nullptr, 1);

class CameraHalosGLESTest : public CameraGLESTest
{
  protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        Shader* halo = LoadShader(HaloShaderJson());
        ASSERT_NE(halo, nullptr);
        m_GraphicsSettings->m_LightHalo.m_Shader = halo->GetInstanceID();
        Shader* gui = LoadShader(GUITextureShaderJson());
        ASSERT_NE(gui, nullptr);
        m_Mapper->GetShaders().Add(gui->GetInstanceID(), EngineString("Hidden/Internal-GUITexture"));
    }
    // An active point light at the position that draws a halo.
    Light& MakeHaloLight(const Vector3f& position, const ColorRGBAf& color, float range)
    {
        GameObject& gameObject = Produce<GameObject>();
        gameObject.SetName("Halo light");
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Produce<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        transform.SetPosition(position);
        Light& light = Produce<Light>();
        light.Reset();
        EXPECT_TRUE(AddComponent(gameObject, light));
        light.OnCreatedOrLoaded(0);
        light.SetColor(color);
        light.SetRange(range);
        light.SetDrawHalo(true);
        gameObject.Activate();
        return light;
    }
};

TEST_F(CameraHalosGLESTest, TwoHaloLightsAndATextureOverlayMatchTheirExpectedImage)
{
    // The camera at the origin looks along +z (its view space looks down -z).
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.05f, 0.05f, 0.15f, 1.0f));
    RenderTexture& target = MakeTarget(kWidth, kHeight);
    CameraTargets::SetTargetTexture(camera, &target);
    MakeHaloLight(Vector3f(-1.5f, 0.3f, 6.0f), ColorRGBAf(1.0f, 0.6f, 0.2f, 1.0f), 4.0f);
    MakeHaloLight(Vector3f(2.0f, -0.5f, 9.0f), ColorRGBAf(0.3f, 0.6f, 1.0f, 1.0f), 6.0f);
    HaloList* halos = HaloManager::GetHaloList();
    ASSERT_NE(halos, nullptr);
    ASSERT_EQ(halos->entries.size(), 2u);

    m_Device->BeginFrame();
    CameraRender::RenderStandalone(camera, CameraRender::kRenderKeepDeviceState, nullptr, nullptr);

    // A 16 x 16 overlay 4 pixels from the top left (the GUI's pixel coordinates): an 8 x 8 texture, white with a red
    // lower-left quarter.
    RenderTexture& overlay = MakeTarget(8, 8);
    RenderTexture::SetActive(&overlay, 0, -1, 0, 0);
    m_Device->Clear(1, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    m_Device->SetScissorRect(RectInt{0, 0, 4, 4});
    m_Device->Clear(1, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->DisableScissor();
    RenderTexture::SetActive(&target, 0, -1, 0, 0);
    m_Device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    Matrix4x4f pixels;
    pixels.SetOrtho(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 100.0f);
    m_Device->SetProjectionMatrix(pixels);
    m_Device->SetViewMatrix(Matrix4x4f::identity);
    m_Device->SetWorldMatrix(Matrix4x4f::identity);
    DrawTexture(Rectf(4.0f, 4.0f, 16.0f, 16.0f), &overlay, ColorRGBA32(255, 255, 255, 255), nullptr, -1);
    m_Device->EndFrame();

    const std::vector<uint8_t> frame = Read(target, kWidth, kHeight);
    EXPECT_TRUE(MatchesExpectedImageGLES("halos-and-texture-overlay", kWidth, kHeight, frame, kTolerance));
}
} // namespace
