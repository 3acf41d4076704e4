/*
 * Fills cube render textures one face and mip at a time, either blending two cubes or blurring a
 * mip chain by passing it back and forth between two textures. BlendCubemaps and ConvolveCubemap
 * both fetch a cached material, set a unit-square projection through CubeQuadMatrices, apply the
 * shader pass in CubePass and draw through DrawCubemapFaceQuad. The material pointers persist
 * between calls until the clean-up callback resets them. Each draw empties the pass's property
 * sheet, so textures and floats must be set again before the next quad.
 */
#include "Runtime/Camera/RenderLoops/CubemapFilters.h"

#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kQuadDepthStep = 1.0f / 65536.0f;
constexpr int32_t kFilterPoint = 0;
constexpr int32_t kFilterTrilinear = 2;
constexpr int32_t kSampleLevelSmallMips = 7;

// Corner directions per face for corners (0, 0), (0, 1), (1, 1), (1, 0).
constexpr float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}}, {{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}}, {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}},
};
// Shares its index with the corner list in kFaceCorners: corner i takes its position from here and
// its direction from there, so reordering one table alone would turn or mirror the faces.
constexpr float kQuadCorners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

Material* g_BlendMaterial = nullptr;
Material* g_CopyMaterial = nullptr;
Material* g_BlurMaterial = nullptr;

Shader* FindHiddenShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(EngineString(name)) : nullptr;
}

// Made once from the shader; the clean-up forgets it.
Material* GetCubemapMaterial(Material*& cached, Shader* shader)
{
    // Once a material is cached the shader argument is ignored, so a null shader does no harm
    // then. With neither, the result is null.
    if (cached == nullptr && shader != nullptr)
    {
        cached = Material::CreateMaterial(shader, Material::kHideAndDontSave);
        FixedCallbackList<>& cleanup = GlobalCallbacks::Get().beforePlayerCleanup;
        // Several materials share one clean-up callback. Unregistering first keeps a single
        // registration however many of them are made.
        cleanup.Unregister(&ClearCubemapFilterMaterials);
        cleanup.Register(&ClearCubemapFilterMaterials);
    }
    return cached;
}

struct CubemapNames
{
    FastPropertyName texA{"_TexA"};
    FastPropertyName texB{"_TexB"};
    FastPropertyName value{"_value"};
    TexturePropertyName mainTex{FastPropertyName("_MainTex")};
    FastPropertyName level{"_Level"};
    FastPropertyName texel{"_Texel"};
    FastPropertyName scale{"_Scale"};
    FastPropertyName radius{"_Radius"};
};

// Built on the first call rather than at static initialisation, then shared by all the filters.
const CubemapNames& Names()
{
    static const CubemapNames s_Names;
    return s_Names;
}

int32_t CubeSize(const Texture& texture) { return texture.GetDataWidth(); }

// The ortho projection over the unit square and an identity view, flipped for targets that need it;
// the device's matrices come back when it goes.
class CubeQuadMatrices
{
  public:
    // m_Saved is built before the body runs, so it captures the caller's matrices ahead of the
    // changes below. The object must therefore outlive the quads drawn with it.
    CubeQuadMatrices(GfxDevice& device, const RenderTexture& target) : m_Saved(device)
    {
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(ortho);
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetInvertProjectionMatrix(target.ShouldInvertProjection());
    }

  private:
    DeviceMVPMatricesState m_Saved;
};

// One material pass applied once; each quad then carries its own values.
struct CubePass
{
    GfxDevice& device;
    ShaderPassContext values;
    uint32_t channels = 0;
    float z = kCubemapQuadDepth;

    CubePass(GfxDevice& gfx, Material& material) : device(gfx)
    {
        Shader* shader = material.GetShader();
        const int32_t result = material.SetPass(0, GetGlobalShaderPassContext(),
                                                shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
        // A negative SetPass result becomes an empty channel mask; a plain cast would turn it into
        // nearly all bits set.
        channels = result >= 0 ? uint32_t(result) : 0u;
    }
    void Draw(RenderTexture* target, int32_t mip, int32_t face, float depth)
    {
        DrawCubemapFaceQuad(device, values, target, mip, face, depth, channels);
    }
    // The convolution's quads step nearer each time.
    void DrawStepping(RenderTexture* target, int32_t mip, int32_t face)
    {
        Draw(target, mip, face, z);
        z -= kQuadDepthStep;
    }
};

void CopyFaces(CubePass& pass, RenderTexture* source, RenderTexture* destination, int32_t mip, uint32_t faceMask,
               float level)
{
    for (int32_t face = 0; face < 6; ++face)
    {
        // Bit n of the mask stands for face n: 63 selects all six faces, 31 leaves out face 5.
        if ((faceMask & (1u << face)) == 0)
            continue;
        // Set inside the loop because the draw of the previous face cleared the sheet.
        pass.values.properties.SetTexture(Names().mainTex, source);
        pass.values.properties.SetFloat(Names().level, level);
        pass.DrawStepping(destination, mip, face);
    }
}
} // namespace

void ClearCubemapFilterMaterials()
{
    g_BlendMaterial = nullptr;
    g_CopyMaterial = nullptr;
    g_BlurMaterial = nullptr;
}

Material* GetCubemapFilterMaterial(CubemapFilterMaterial which)
{
    switch (which)
    {
    case kCubemapBlendMaterial: return g_BlendMaterial;
    case kCubemapCopyMaterial: return g_CopyMaterial;
    case kCubemapBlurMaterial: return g_BlurMaterial;
    }
    return nullptr;
}

void DrawCubemapFaceQuad(GfxDevice& device, ShaderPassContext& context, RenderTexture* target, int32_t mip,
                         int32_t face, float z, uint32_t channels)
{
    RenderTexture::SetActive(target, mip, face, 0, 0);
    if (device.GetRenderer() == kGfxRendererMetal)
        device.Clear(1, ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    // The device receives the properties before the sheet is emptied. Swapping these two lines
    // would draw the quad without its texture and level.
    device.SetShaderPropertiesCopied(context.properties);
    context.properties.Clear(true);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int32_t i = 0; i < 4; ++i)
    {
        const float* direction = kFaceCorners[face][i];
        // The direction comes before the vertex it belongs to. Interpolated over the quad it stays
        // on one cube side: for face 0, x remains 1 while y and z run between 1 and -1.
        device.ImmediateTexCoordAll(direction[0], direction[1], direction[2]);
        device.ImmediateVertex(kQuadCorners[i][0], kQuadCorners[i][1], z);
    }
    device.ImmediateEnd();
}

bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* target, float blend)
{
    Material* material = GetCubemapMaterial(g_BlendMaterial, FindHiddenShader("Hidden/CubeBlend"));
    if (material == nullptr)
        return false;
    // A null target still counts as success, since the result only reports whether the material
    // could be had.
    if (target == nullptr)
        return true;
    // The inputs go into the material before CubePass applies it; only the level changes from quad
    // to quad.
    material->SetTexture(Names().texA, a != nullptr ? a->GetInstanceID() : kInstanceIDNone);
    material->SetTexture(Names().texB, b != nullptr ? b->GetInstanceID() : kInstanceIDNone);
    material->SetFloat(Names().value, std::clamp(blend, 0.0f, 1.0f));
    GfxDevice& device = GetGfxDevice();
    {
        CubeQuadMatrices matrices(device, *target);
        CubePass pass(device, *material);
        // One mip is enough when the target has no others or generates them itself. Otherwise the
        // loop halves the size down to 1, so a cube of 8 gets mips 0 to 3.
        const bool onlyFirstMip = !target->GetMipMap() || target->GetAutoGenerateMips();
        for (int32_t mip = 0, size = CubeSize(*target); size >= 1; ++mip, size /= 2)
        {
            for (int32_t face = 0; face < 6; ++face)
            {
                pass.values.properties.SetFloat(Names().level, float(mip));
                pass.Draw(target, mip, face, kCubemapQuadDepth);
            }
            if (onlyFirstMip)
                break;
        }
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    }
    return true;
}

float GetConvolutionSampleLevel(int32_t mip, int32_t size)
{
    // Ends up as the edge length of the mip: size 128 at mip 3 gives 64, 32, 16. The early return
    // below covers mips of 1 x 1 and smaller.
    int32_t half = size / 2;
    for (int32_t m = 1; m < mip; ++m)
        half /= 2;
    if (half < 2)
        return float(kSampleLevelSmallMips);
    const float r = float(mip) / 6.0f;
    const float p = std::pow(r, 1.9f) * 2.0f * float(size);
    // Finds the power of two at or below p and interpolates towards the next. Mip 1 of 128 gives p
    // = 8.51, so k = 3 and the level is 2 + 0.51 / 8 = 2.063. From 512 upwards k stays at 8 and
    // the line is extended: p = 2048 gives 7 + 1792 / 256 = 14.
    for (int32_t k = 8; k >= 0; --k)
    {
        const float low = std::ldexp(1.0f, k);
        if (low <= p)
            return float(k - 1) + (p - low) / (std::ldexp(1.0f, k + 1) - low);
    }
    return -1.0f;
}

int32_t ConvolveCubemap(RenderTexture* a, RenderTexture* b, uint32_t flags, uint32_t faceMask, int32_t firstMip,
                        int32_t lastMip, bool finish)
{
    if (a == nullptr || b == nullptr)
        return -1;
    Shader* copyShader = FindHiddenShader("Hidden/CubeCopy");
    Shader* blurShader = FindHiddenShader("Hidden/CubeBlur");
    // A shader is needed only while its material has not been made; a cached material is enough by
    // itself.
    if ((g_CopyMaterial == nullptr && copyShader == nullptr) || (g_BlurMaterial == nullptr && blurShader == nullptr))
        return -1;
    Material& blur = *GetCubemapMaterial(g_BlurMaterial, blurShader);
    Material& copy = *GetCubemapMaterial(g_CopyMaterial, copyShader);

    a->SetFilterMode(kFilterPoint);
    b->SetFilterMode(kFilterPoint);
    GfxDevice& device = GetGfxDevice();
    // Opens a frame only when the caller has none, and closes only the one opened here.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    int32_t result = 0;
    {
        CubeQuadMatrices matrices(device, *b);
        const int32_t size = CubeSize(*a);
        // As unsigned, -1 becomes the largest value, so the loop then ends when half reaches 0.
        const uint32_t last = uint32_t(lastMip);
        bool reachedLast = false;
        int32_t half = size / 2;
        // One over the edge length of mip m, doubled as the mip halves: a cube of 8 uses 0.25, 0.5
        // and 1 for mips 1 to 3.
        float texel = half >= 1 ? 1.0f / float(half) : 0.0f;
        {
            CubePass blurPass(device, blur);
            CubePass copyPass(device, copy);
            for (int32_t m = 1; half > 0 && uint32_t(m) <= last; ++m, half /= 2, texel *= 2.0f)
            {
                if (m < firstMip)
                {
                    // An even first mip reads the odd mip before it from b. This copy puts that
                    // mip there from a, unless bit 0 of the flags is set. With firstMip 2, mip 1
                    // is copied and then blurred into mip 2 of a.
                    if (a != b && m == firstMip - 1 && (m & 1) != 0 && (flags & 1u) == 0)
                        CopyFaces(copyPass, a, b, m, faceMask, float(m));
                }
                else
                {
                    for (int32_t face = 0; face < 6; ++face)
                    {
                        if ((faceMask & (1u << face)) == 0)
                            continue;
                        ShaderPropertySheet& values = blurPass.values.properties;
                        values.SetFloat(Names().texel, texel);
                        values.SetFloat(Names().scale, 1.0f);
                        values.SetFloat(Names().radius, 3.0f);
                        values.SetFloat(Names().level, float(m - 1));
                        const bool even = (m & 1) == 0;
                        // Source and destination swap with each mip: a's mip 0 goes to b's mip 1,
                        // that to a's mip 2, that to b's mip 3. With two distinct textures, a pass
                        // never samples the one it draws into.
                        values.SetTexture(Names().mainTex, even ? b : a);
                        blurPass.DrawStepping(even ? a : b, m, face);
                    }
                }
                // Overwritten on each round, so it tells whether the last mip visited was the 1 x
                // 1 one.
                reachedLast = half == 1;
            }
        }
        if (reachedLast && finish)
        {
            CubePass copyPass(device, copy);
            for (int32_t m = 0, s = size; s > 0; ++m, s /= 2)
            {
                // The odd mips from firstMip on were blurred into b already. Copying the others
                // completes the chain in b before it is sampled below.
                if (m < firstMip || (m & 1) == 0)
                    CopyFaces(copyPass, a, b, m, faceMask, float(m));
            }
            b->SetFilterMode(kFilterTrilinear);
            // Rewrites a from mip 1 down, reading b at the computed level; b is trilinear by now
            // because these levels are mostly fractional. Mip 0 of a is left as it was.
            for (int32_t m = 1, s = size / 2; s > 0; ++m, s /= 2)
                CopyFaces(copyPass, b, a, m, faceMask, GetConvolutionSampleLevel(m, size));
            result = (faceMask & (1u << 5)) != 0 ? 1 : 0;
        }
        else if (a != b && size / 2 >= 1)
        {
            CubePass copyPass(device, copy);
            // Brings the odd mips from b back to a, which holds the even ones already. Stepping m
            // by 2 divides the edge by 4: a cube of 8 visits mip 1 at 4 and mip 3 at 1.
            for (int32_t m = 1, s = size / 2; s > 0; m += 2, s /= 4)
            {
                if (m < firstMip || uint32_t(m) > last)
                    continue;
                CopyFaces(copyPass, b, a, m, faceMask, float(m));
                if ((faceMask & (1u << 5)) != 0 && s == 1)
                    result = 1;
            }
        }
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    }
    // Until a call returns 1, a keeps the point filter set at the start.
    if (result == 1)
        a->SetFilterMode(kFilterTrilinear);
    if (beganFrame)
        device.EndFrame();
    return result;
}
