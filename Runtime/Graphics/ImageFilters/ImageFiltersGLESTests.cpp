// A blit through a material and a grab pass on the OpenGL ES device over Mesa, as the main device:
// the quad's matrices, texture coordinates and "_MainTex" reach a GLSL ES program written by the
// data writer, and the grab copies the target's pixels; both read back with glReadPixels.
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersBlit.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/TestRenderTextures.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/GrabPass/GrabPass.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Side in pixels shared by the render targets, the camera's rectangle and the read buffer; the
// expected texture coordinates are derived from it too, so changing it here moves all of them
// together.
constexpr int32_t kSize = 16;
// Largest difference per channel, in steps of 255, that still counts as equal. One half has no
// exact 8-bit value (127.5), and the shader works in reduced precision.
constexpr int32_t kTolerance = 2;

// "_MainTex" times "_Tint" over the quad, and u (after "_MainTex_ST") written into blue so that
// the texture coordinates and the blit's scale and offset show.
constexpr const char* kTintShader = R"json({
  "name": "Test/BlitTint",
  "platforms": [9],
  "properties": [{"name": "_Tint", "type": "Color", "default": [1, 1, 1, 1]},
                 {"name": "_MainTex", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [{"passes": [{
    "state": {"cull": 0, "zTest": 8, "zWrite": 0, "colorMask": 15},
    "variants": [{
      "channels": [[0, 0], [4, 4]], "sourceMap": 17,
      "parameters": [{"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
                     {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64},
                     {"name": "_Tint", "index": 128},
                     {"name": "_MainTex_ST", "index": 144}],
      "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}],
      "glsl": ["#version 300 es",
               "uniform highp mat4 vorun_ObjectToWorld;",
               "uniform highp mat4 vorun_MatrixVP;",
               "uniform highp vec4 _MainTex_ST;",
               "#ifdef VERTEX",
               "in highp vec4 in_POSITION0;",
               "in highp vec2 in_TEXCOORD0;",
               "out highp vec2 uv;",
               "void main()",
               "{",
               "    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;",
               "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));",
               "}",
               "#endif",
               "#ifdef FRAGMENT",
               "precision mediump float;",
               "uniform lowp vec4 _Tint;",
               "uniform lowp sampler2D _MainTex;",
               "in highp vec2 uv;",
               "layout(location = 0) out mediump vec4 SV_Target0;",
               "void main()",
               "{",
               "    vec4 texel = texture(_MainTex, uv) * _Tint;",
               "    SV_Target0 = vec4(texel.rg, uv.x, texel.a);",
               "}",
               "#endif"]
    }]
  }]}]
})json";

// The camera being rendered: the whole target.
class TargetCamera : public CameraState
{
  public:
    int32_t GetPixelWidth() const override { return kSize; }
    int32_t GetPixelHeight() const override { return kSize; }
    bool IsRendering() const override { return true; }
    // In pixels, 0 to 16, while the eye viewport below is in fractions of the target, 0 to 1.
    Rectf GetScreenViewportRect() const override { return Rectf(0.0f, 0.0f, float(kSize), float(kSize)); }
    Rectf GetEyeViewportRect(int32_t) const override { return Rectf(0.0f, 0.0f, 1.0f, 1.0f); }
};

// Holds the device, the render manager, and one shader and material for a test. The globals made
// in SetUp are taken down in TearDown, so a test starts without state from the one before.
class ImageFiltersGLESTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        CreateGlobalShaderPassContext();
        m_Device = CreateMainGfxDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        CreateRenderManager();
        // The manager is given the address of a member, which stays valid because TearDown
        // destroys the manager before the fixture goes away.
        GetRenderManager()->SetCurrentCamera(&m_Camera);
        InstallGrabPasses();

        // The shader takes the path of stored data: the JSON is parsed, built into bytes, and
        // those bytes are then read into an empty Shader object.
        DescriptionDocument document;
        std::string error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(document.Parse(kTintShader, "tint.json", error)) << error;
        ASSERT_TRUE(BuildShaderObject(document.Root(), bytes, error)) << error;
        m_Shader = static_cast<Shader*>(
            Object::Produce(nullptr, Shader::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        const InMemoryTransfer::Bytes stored(bytes.begin(), bytes.end());
        // A lambda cannot capture a member by name, so the pointer is copied to a local first.
        Shader* shader = m_Shader;
        InMemoryTransfer::ReadStreamOf(
            stored, [shader](auto& transfer) { TransferObjectRoot(*shader, transfer); }, kTransferOptionFileData);
        // These calls follow the read because they work on the data it filled in; the material is
        // made only after them, from a shader that reports itself supported.
        m_Shader->OnCreatedOrLoadedOnLoadingThread();
        m_Shader->OnCreatedOrLoaded(0);
        ASSERT_TRUE(m_Shader->IsSupported());
        m_Material = Material::CreateMaterial(m_Shader, 0);
    }
    // Also runs when an ASSERT in SetUp has failed, hence the null checks: a shader description
    // that does not parse leaves both the shader and the material null.
    void TearDown() override
    {
        ReleaseGrabTextures();
        // The function is not part of the fixture, so it is cleared here rather than left set for
        // later tests.
        Qarn::SetGrabPassFunction(nullptr);
        // Read leaves its texture active, so the target is unbound before the textures are
        // destroyed below.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        GetRenderBufferManager().Cleanup();
        RenderBufferManager::Destroy();
        // The material goes before the shader it was created from.
        if (m_Material != nullptr)
        {
            m_Material->CleanupOnMainThread();
            DestroySingleObject(m_Material);
        }
        if (m_Shader != nullptr)
        {
            m_Shader->CleanupOnMainThread();
            DestroySingleObject(m_Shader);
        }
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        DestroyRenderManager();
        if (m_Device != nullptr)
            DestroyMainGfxDeviceGLES();
        DestroyGlobalShaderPassContext();
    }

    // The texture is destroyed in TearDown through m_Objects, so the reference holds for the whole
    // test and the caller must not delete it.
    RenderTexture& MakeTarget()
    {
        RenderTexture& texture = ProduceTestRenderTexture(m_Objects, kSize, kSize);
        EXPECT_TRUE(texture.CreateWithoutSurfaceReuse());
        return texture;
    }
    // The texture's pixels, read with glReadPixels.
    std::vector<uint8_t> Read(RenderTexture* texture)
    {
        // Changes the active target and does not restore it; a caller that depends on the target
        // has to set it again.
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
        // Four bytes per pixel, 16 * 16 * 4 = 1024 in all. A failed capture is reported, but the
        // buffer is still returned.
        EXPECT_TRUE(m_Device->CaptureScreenshot(RectInt{0, 0, kSize, kSize}, pixels.data()));
        return pixels;
    }
    static bool Near(const uint8_t* pixel, int32_t r, int32_t g, int32_t b, int32_t a)
    {
        // The bytes widen to int before the subtraction, so a difference may be negative. The
        // bound is inclusive: 126 to 130 pass for 128.
        return std::abs(pixel[0] - r) <= kTolerance && std::abs(pixel[1] - g) <= kTolerance &&
               std::abs(pixel[2] - b) <= kTolerance && std::abs(pixel[3] - a) <= kTolerance;
    }

    GfxDeviceGLES* m_Device = nullptr;
    TargetCamera m_Camera;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(ImageFiltersGLESTest, ABlitThroughAMaterialAndAGrabReadBackOnMesa)
{
    RenderTexture& source = MakeTarget();
    RenderTexture& destination = MakeTarget();
    RenderTexture::SetActive(&source, 0, -1, 0, 0);
    m_Device->Clear(1, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    // Red becomes 1.0 * 0.5 and green 0.5 * 1.0, so both are expected near 128, one through the
    // tint and the other through the source texture.
    m_Material->SetColor(FastPropertyName("_Tint"), ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f));

    ShaderPassContext& context = GetGlobalShaderPassContext();
    ImageFilters::BlitWithMaterial(context, &source, &destination, 0, *m_Material, -1, ImageFilters::kBlitSetTarget, -1,
                                   Vector2f(0.5f, 1.0f), Vector2f(0.25f, 0.0f));
    // Has to come before Read, which would itself make the destination active and hide what the
    // blit left bound.
    ASSERT_EQ(RenderTexture::GetActive(0), &destination);
    const std::vector<uint8_t> blitted = Read(&destination);
    // At texel centres u runs from 0.5/16 to 15.5/16, then is halved and moved by a quarter.
    for (int32_t y = 0; y < kSize; ++y)
    {
        for (int32_t x = 0; x < kSize; ++x)
        {
            // The first column gives 0.03125 * 0.5 + 0.25 = 0.265625, or 68 in blue; the last
            // gives 0.734375, or 187. Neighbouring columns differ by about 8, well over the
            // tolerance, so a shift by one texel shows. The value depends on x alone, so the order
            // of the rows does not matter.
            const float u = (float(x) + 0.5f) / float(kSize) * 0.5f + 0.25f;
            const int32_t blue = int32_t(u * 255.0f + 0.5f);
            const uint8_t* pixel = &blitted[size_t((y * kSize + x) * 4)];
            ASSERT_TRUE(Near(pixel, 128, 128, blue, 255))
                << x << "," << y << ": " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]) << " "
                << int(pixel[3]);
        }
    }

    // A grab pass while the destination is active copies it into "_GrabTexture".
    RenderTexture::SetActive(&destination, 0, -1, 0, 0);
    Qarn::Pass grab(Qarn::kPassGrab);
    EXPECT_EQ(grab.ApplyPass(0, nullptr, context, nullptr, 0), -1);
    // A negative offset means that the grab put no texture of that name into the context's
    // properties.
    const int32_t offset = context.properties.GetTextureValueOffset(GetGrabTextureName());
    ASSERT_GE(offset, 0);
    // The properties hold an ID and not a pointer, so the texture is looked up; its type is
    // checked before the cast below.
    Texture* grabbed = Texture::FindTextureByID(TextureID(context.properties.GetTexEnv(offset).textureID));
    ASSERT_NE(grabbed, nullptr);
    ASSERT_TRUE(grabbed->Is(RenderTexture::GetClassType()));
    // Compared byte for byte, without the tolerance, since a grab copies pixels and does no
    // shading arithmetic.
    EXPECT_EQ(Read(static_cast<RenderTexture*>(grabbed)), blitted);
}
} // namespace
