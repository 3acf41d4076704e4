/*
 * Decides which depth textures a camera needs before its main loop and renders them into temporary
 * textures that the camera holds. RenderDepthTextures gathers the camera, quality, lighting and
 * device conditions into a request, lets ChooseDepthTextures decide, and runs the depth and
 * depth-normals passes chosen. The passes follow one pattern: release the old texture, take a new
 * one, set the camera up, clear, draw between two render events and bind the result for shaders.
 * The textures come from the render buffer pool, so ReleaseDepthTextures has to give them back
 * when the camera is done.
 */
#include "Runtime/Camera/RenderLoops/CameraDepthTextures.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/CameraStereo.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
// These codes go to InvokeRenderEvent as plain integers, so they have to agree with its event
// numbering.
constexpr int32_t kEventBeforeDepthTexture = 0;
constexpr int32_t kEventAfterDepthTexture = 1;
constexpr int32_t kEventBeforeDepthNormalsTexture = 2;
constexpr int32_t kEventAfterDepthNormalsTexture = 3;
constexpr int32_t kLinearColorSpaceCode = 1;
constexpr uint32_t kDynamicResolutionRequest = 0x40;
constexpr uint32_t kDepthClearAllBits = Camera::kClearColorBit | Camera::kClearDepthBit | Camera::kClearStencilBit;

// The screen-space shadows draw the replacement's objects into the depth texture through their
// shadow-caster passes: a replacement shader without any leaves nothing to draw.
bool ReplacementHasShadowCasters(const Shader& shader)
{
    // A shader without runtime data counts as having no shadow casters, and one sub-shader with a
    // caster is enough. Pass indices of -1 and 2 give true, -1 and -1 give false.
    const Qarn::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr)
        return false;
    for (const Qarn::SubShader* subShader : runtime->m_SubShaders)
    {
        if (subShader->m_ShadowCasterPassIndex >= 0)
            return true;
    }
    return false;
}

void SetCameraTexture(ShaderPassContext& passContext, const char* name, RenderTexture* texture)
{
    // The scale of 1 and offset of 0 map texture coordinates onto the whole texture unchanged.
    passContext.properties.SetTextureWithScaleOffset(TexturePropertyName(FastPropertyName(name)), texture,
                                                     Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
}

// Back to the temporary pool (nothing for none); the caller forgets it.
void ReleaseTexture(RenderTexture* texture)
{
    if (texture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

// A temporary texture of the camera's pixel size, named and point-filtered.
RenderTexture* TakeCameraTexture(const Camera& camera, int32_t depthFormat, int32_t colorFormat, const char* name)
{
    // Only the size of the rectangle is used, not its position: a viewport of 640 x 360 pixels
    // gets a 640 x 360 texture wherever it lies on the target.
    const RectInt rect = camera.GetScreenViewportRectInt();
    const uint32_t flags = CameraTargets::GetUsesDynamicResolution(camera) ? kDynamicResolutionRequest : 0u;
    RenderTexture* texture = GetRenderBufferManager().GetTempBufferWithSize(
        rect.width, rect.height, depthFormat, colorFormat, flags, kLinearColorSpaceCode, 1, 0);
    // Callers store this null on the camera and leave their pass, so a failed request skips the
    // texture and doesn't stop the frame.
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    return texture;
}

// The camera set up for rendering into the texture: the set-up makes the camera's own target
// active, so the texture becomes active after it.
void SetupCameraInto(Camera& camera, ShaderPassContext& passContext, RenderTexture& texture)
{
    CameraRender::RenderingParams params;
    CameraRender::CalculateRenderingParams(camera, params);
    CameraRender::SetupRender(camera, passContext, params, 0);
    RenderTexture::SetActive(&texture, 0, -1, 0, 0);
}
} // namespace

void CameraDepthTextures::RenderDepthTextures(Camera& camera, CullResults& results, RenderNodeData& data,
                                              ShaderPassContext& passContext, uint32_t flags)
{
    // The keyword lives in the pass context and would otherwise carry over from an earlier camera;
    // it comes back on below only if the choice asks for soft particles.
    passContext.keywords.Disable(kShaderKeywordSoftParticlesOn);
    const QualitySettings* quality = GetQualitySettingsIfExists();
    DepthTextureRequest request;
    request.mode = camera.GetDepthTextureMode();
    // Soft particles need a perspective camera and the current quality level's setting; without
    // quality settings they stay off.
    request.soft = !camera.GetOrthographic() && quality != nullptr && quality->GetCurrent().softParticles;
    const int32_t path = results.sceneCullingParameters.renderingPath;
    request.deferred = path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading;
    // With depth textures the deferred loops resolve their own depth into the camera's.
    request.deferredProvidesDepth = GetGraphicsCaps().hasDepthTextures;
    // The conditions for screen-space shadows are gathered for the non-deferred paths only; a
    // deferred request keeps the member's initial value.
    if (!request.deferred)
    {
        Shader* replacement = ResolveShaderInstance(results.replacementShader);
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        // Every condition has to hold: a replacement shader, if there is one, that can cast
        // shadows, cascaded shadow maps in the current tier, the built-in shader enabled, a
        // visible directional light with shadows, and shadows enabled for cameras. The null test
        // of the settings comes before their use.
        request.screenSpaceShadows = (replacement == nullptr || ReplacementHasShadowCasters(*replacement)) &&
                                     settings != nullptr && settings->GetCurrentTierSettings().useCascadedShadowMaps &&
                                     GetBuiltinShaderIfEnabled(kBuiltinShaderScreenSpaceShadows) != nullptr &&
                                     data.visibleLights.directionalShadows && Camera::AreShadowsEnabled();
    }
    request.canRender = GetGraphicsCaps().hasNativeDepthRenderTexture && camera.IsValidToRender();
    const DepthTextureChoice choice = ChooseDepthTextures(request);
    if (choice.softParticles)
        passContext.keywords.Enable(kShaderKeywordSoftParticlesOn);
    // The soft-particle keyword is already decided here, so a camera that needs no texture still
    // leaves with the right keyword state. No target has been changed yet, so there is none to put
    // back.
    if (choice.mode == 0)
        return;
    // The mode is a bit mask, and both bits may be set: the depth texture is then rendered first
    // and the depth-normals texture after it.
    if ((choice.mode & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(camera, results, data, passContext, flags);
    if ((choice.mode & kDepthTextureModeDepthNormals) != 0)
        RenderDepthNormalsTexture(camera, results, data, passContext, flags);
    // The passes above leave their own texture active. On the OpenGL renderers the camera's target
    // is made active again here, so that later drawing doesn't land in a depth texture.
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore)
        RenderTexture::SetActive(camera.GetCurrentTargetTexture(), 0, -1, 0, 0);
}

void CameraDepthTextures::RenderDepthTexture(Camera& camera, CullResults& results, RenderNodeData& data,
                                             ShaderPassContext& passContext, uint32_t flags)
{
    // The old texture goes back before the new one is taken, which lets the pool reuse it.
    // Clearing the camera's pointer in between keeps it from naming a texture the pool may already
    // have handed to someone else.
    ReleaseTexture(camera.GetDepthTexture());
    camera.SetDepthTexture(nullptr);
    RenderTexture* texture = TakeCameraTexture(camera, kDepthFormat24, kRTFormatDepth, "Camera DepthTexture");
    camera.SetDepthTexture(texture);
    if (texture == nullptr)
        return;
    // The clear has to follow this call, since it acts on the active target and would otherwise
    // wipe whatever was active before.
    SetupCameraInto(camera, passContext, *texture);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kDepthClearAllBits, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    // Stereo set-up and its end bracket the first event and the drawing, so commands attached to
    // the before event run with the same stereo state as the pass.
    CameraStereo::SetupStereo(camera, passContext, flags, true);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeDepthTexture, passContext, data.queue);
    RenderDepthPass(data, ResolveShaderInstance(results.replacementShader), results.replacementTag, true, passContext);
    CameraStereo::EndStereo(camera, passContext, flags);
    device.SetUserBackfaceMode(false);
    // Both names are bound before the after event, so commands attached to it can already sample
    // the finished depth.
    SetCameraTexture(passContext, "_CameraDepthTexture", texture);
    SetCameraTexture(passContext, "_LastCameraDepthTexture", texture);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterDepthTexture, passContext, data.queue);
}

void CameraDepthTextures::RenderDepthNormalsTexture(Camera& camera, CullResults& results, RenderNodeData& data,
                                                    ShaderPassContext& passContext, uint32_t flags)
{
    Shader* shader = GetBuiltinShaderIfEnabled(kBuiltinShaderDepthNormals);
    if (shader == nullptr)
        return;
    ReleaseTexture(camera.GetDepthNormalsTexture());
    camera.SetDepthNormalsTexture(nullptr);
    RenderTexture* texture = TakeCameraTexture(camera, kDepthFormat24, kRTFormatARGB32, "Camera DepthNormalsTexture");
    camera.SetDepthNormalsTexture(texture);
    if (texture == nullptr)
        return;
    // The pass gets the built-in shader itself; the replacement shader of the cull results plays
    // no part here, unlike in the depth pass.
    RenderTextureWithReplacement(camera, results, data, passContext, flags, *shader, texture,
                                 "_CameraDepthNormalsTexture", ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f),
                                 "_LastCameraDepthNormalsTexture", kEventBeforeDepthNormalsTexture,
                                 kEventAfterDepthNormalsTexture);
}

void CameraDepthTextures::RenderWorldPositionTexture(Camera& camera, CullResults& results, RenderNodeData& data,
                                                     ShaderPassContext& passContext, uint32_t flags)
{
    // The camera remembers the shader by instance ID, so the lookup by name runs only when that ID
    // no longer resolves to a shader.
    Shader* shader = ResolveShaderInstance(camera.GetWorldPositionShader());
    if (shader == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        shader = mapper != nullptr ? mapper->FindShader(EngineString("Hidden/Internal-ODSWorldTexture")) : nullptr;
        if (shader == nullptr)
        {
            ErrorString("Unable to find ODSWorldTexture shader");
            // "Diffuse" stands in after the error is logged, so the pass can still draw something.
            // If that is not found either, or there is no script mapper, the shader stays null and
            // the function stops after releasing the old texture.
            shader = mapper != nullptr ? mapper->FindShader(EngineString("Diffuse")) : nullptr;
        }
        camera.SetWorldPositionShader(shader != nullptr ? shader->GetInstanceID() : kInstanceIDNone);
    }
    ReleaseTexture(camera.GetWorldPositionTexture());
    camera.SetWorldPositionTexture(nullptr);
    if (shader == nullptr)
        return;
    RenderTexture* texture = TakeCameraTexture(camera, kDepthFormat24, kRTFormatARGBFloat, "Camera ODSWorldTexture");
    camera.SetWorldPositionTexture(texture);
    if (texture == nullptr)
        return;
    // The same property name is passed twice, as this texture has no separate "last" binding, and
    // the depth-normals events are raised around this pass as well.
    RenderTextureWithReplacement(camera, results, data, passContext, flags, *shader, texture, "_CameraODSWorldTexture",
                                 ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), "_CameraODSWorldTexture",
                                 kEventBeforeDepthNormalsTexture, kEventAfterDepthNormalsTexture);
}

void CameraDepthTextures::RenderTextureWithReplacement(Camera& camera, CullResults& results, RenderNodeData& data,
                                                       ShaderPassContext& passContext, uint32_t flags, Shader& shader,
                                                       RenderTexture* target, const char* property,
                                                       const ColorRGBAf& clearColor, const char* lastProperty,
                                                       int32_t beforeEvent, int32_t afterEvent)
{
    // The target has to be non-null, as it is dereferenced here; both callers in this file return
    // before the call when the pool gave them none.
    SetupCameraInto(camera, passContext, *target);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kDepthClearAllBits, clearColor, 1.0f, 0);
    CameraStereo::SetupStereo(camera, passContext, flags, false);
    CameraRenderEvents::InvokeRenderEvent(camera, beforeEvent, passContext, data.queue);
    RenderReplacementPass(data, shader, "RenderType", passContext);
    CameraStereo::EndStereo(camera, passContext, flags);
    device.SetUserBackfaceMode(false);
    // Binding waits until the drawing is over, so the texture isn't offered for sampling while it
    // is still being rendered into, and it comes before the after event, whose commands may read
    // it.
    SetCameraTexture(passContext, property, target);
    SetCameraTexture(passContext, lastProperty, target);
    CameraRenderEvents::InvokeRenderEvent(camera, afterEvent, passContext, data.queue);
}

void CameraDepthTextures::ReleaseDepthTextures(Camera& camera)
{
    // Each pointer is cleared right after its release, so a second call finds nulls and returns
    // nothing to the pool twice.
    ReleaseTexture(camera.GetDepthTexture());
    camera.SetDepthTexture(nullptr);
    ReleaseTexture(camera.GetDepthNormalsTexture());
    camera.SetDepthNormalsTexture(nullptr);
    ReleaseTexture(camera.GetWorldPositionTexture());
    camera.SetWorldPositionTexture(nullptr);
}

RenderTexture* CameraDepthTextures::GetRenderTexture(const Camera& camera, int32_t kind)
{
    switch (kind)
    {
    case 1: return RenderTexture::GetActive(0);
    case 2: return camera.GetCurrentTargetTexture();
    case 3: return camera.GetDepthTexture();
    case 4: return camera.GetDepthNormalsTexture();
    default:
    {
        // Without a render manager or a current camera stack the result is null, so callers have
        // to check it.
        const RenderManager* manager = GetRenderManager();
        const CameraStackRenderingState* state = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
        return state != nullptr ? state->GetBuiltinRenderTexture(kind) : nullptr;
    }
    }
}
