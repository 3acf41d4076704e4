// The light pre-pass's light pass: the light buffer on the first light, every light with the
// deferred-lighting material, and the fake light buffer when no light was drawn.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"
#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kBuiltinLightBuffer = 8;
constexpr int32_t kLightingMaterialPasses = 2;
constexpr int32_t kFakeLightBufferSize = 16;

// The value that stands for "no light" in each encoding: black with HDR, white without.
// RenderPrePassFinal picks its fallback texture by the same rule, so the two must change together.
ColorRGBAf LightBufferClearColor(bool hdr)
{
    return hdr ? ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

RenderTexture* MakeLightBuffer(const PrePassLightingInputs& inputs)
{
    const int32_t format = inputs.hdr ? GetGfxDevice().GetDefaultHDRRTFormat() : 0;
    RenderTexture* buffer = TakeBuiltinTexture(*inputs.context, kBuiltinLightBuffer, 0, format, 1, 0, "Light Buffer");
    if (buffer == nullptr)
        return nullptr;
    buffer->SetFilterMode(0);
    // The lights draw against the depth surface that the base pass filled. That is why the clear
    // that follows covers colour only: clearing depth or stencil would lose what the base pass
    // wrote.
    BindColorAndDepth(buffer, inputs.depthSurface);
    GetGfxDevice().Clear(Camera::kClearColorBit, LightBufferClearColor(inputs.hdr), 1.0f, 0);
    return buffer;
}

// Stands in for the light buffer in a frame without lights. It is uniform, so 16 by 16 texels are
// enough. Without a camera stack state it returns null, which the caller reports as a failure.
RenderTexture* MakeFakeLightBuffer(const PrePassLightingInputs& inputs)
{
    CameraStackRenderingState* stack = inputs.context->cameraStackState;
    if (stack == nullptr)
        return nullptr;
    RenderTexture* buffer = stack->GetTemporaryBuiltinRenderTexture(kBuiltinLightBuffer, kFakeLightBufferSize,
                                                                    kFakeLightBufferSize, 0, 0, 0, 1, 1, 0);
    if (buffer == nullptr)
        return nullptr;
    buffer->SetName("Fake Light Buffer");
    if (!buffer->IsCreated())
        buffer->CreateWithoutSurfaceReuse();
    // The clear acts on the active target, so the texture has to be created and made active first.
    RenderTexture::SetActive(buffer, 0, -1, 0, 0);
    GetGfxDevice().Clear(Camera::kClearColorBit, LightBufferClearColor(inputs.hdr), 1.0f, 0);
    return buffer;
}
} // namespace

// Without the lighting material it returns before touching any state, with no buffer, and the
// final pass then uses a builtin texture. Otherwise the result holds a real or a fake buffer, or
// has failed set.
PrePassLightingResult RenderPrePassLighting(const PrePassLightingInputs& inputs,
                                            const dynamic_array<DeferredShadowedLight>& lights)
{
    PrePassLightingResult result;
    Material* material = GetBuiltinRenderPathMaterial(kBuiltinShaderLegacyDeferred, kLightingMaterialPasses);
    if (material == nullptr)
        return result;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    RenderLoopContext& context = *inputs.context;
    if (GetGraphicsCaps().hasDepthTextures)
        SetDepthTextureGlobals(inputs.depthTextureID, inputs.normals, *context.camera);
    // From here on there is no early return: even a failed buffer leaves the loop by break, so
    // scope.End() is reached.
    DeferredLightPassScope scope(context, inputs.normals);
    DeferredLightDraw draw;
    draw.camera = context.camera;
    draw.material = material;
    draw.pass = inputs.hdr ? 1 : 0;
    draw.depthSurface = inputs.depthSurface;
    draw.lightShadowData = inputs.lightShadowData;
    draw.lightLayers = inputs.lightLayers;
    draw.hdr = inputs.hdr;
    draw.shadowCache = context.shadowCache;
    draw.leftoversReceiveShadows = inputs.leftoversReceiveShadows;
    for (const DeferredShadowedLight& entry : lights)
    {
        // The full buffer is taken only when the first light turns up, so an empty light list
        // costs just the small fake one.
        if (result.lightBuffer == nullptr)
        {
            result.lightBuffer = MakeLightBuffer(inputs);
            if (result.lightBuffer == nullptr)
            {
                // The failure flag also keeps the fake buffer from being made below, and the
                // caller then hands the frame to the forward loop.
                result.failed = true;
                break;
            }
            draw.lightBuffer = result.lightBuffer;
        }
        DrawDeferredLight(draw, entry, shared);
    }
    const float* d = inputs.lightShadowData;
    // Replaces the four values the loop set earlier: x and y stay, z and w become 1 for the final
    // pass.
    SetBuiltinVectorByName(device, "vorun_LightmapFade", Vector4f(d[0], d[1], 1.0f, 1.0f));
    if (result.lightBuffer == nullptr && !result.failed)
    {
        result.lightBuffer = MakeFakeLightBuffer(inputs);
        result.failed = result.lightBuffer == nullptr;
    }
    scope.End();
    return result;
}
