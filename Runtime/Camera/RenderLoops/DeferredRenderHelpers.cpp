#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>

RenderSurfaceHandle ColorSurfaceOf(const RenderTexture* texture)
{
    return texture != nullptr ? texture->GetColorSurfaceHandle() : GetGfxDevice().GetBackBufferColorSurface();
}

RenderSurfaceHandle DepthSurfaceOf(const RenderTexture* texture)
{
    return texture != nullptr ? texture->GetDepthSurfaceHandle() : GetGfxDevice().GetBackBufferDepthSurface();
}

void BindColorAndDepth(RenderTexture* color, RenderSurfaceHandle depth)
{
    const RenderSurfaceHandle surface = ColorSurfaceOf(color);
    RenderTexture::SetActiveSurfaces(1, &surface, depth, &color, 0, -1, 0, 0);
}

bool CameraRendersHDR(const RenderLoopContext& context)
{
    if (context.cameraStackState != nullptr)
        return context.cameraStackState->GetHDR();
    return context.camera->GetHDR();
}

RenderTexture* TakeBuiltinTexture(RenderLoopContext& context, int32_t builtinID, int32_t depthFormat,
                                  int32_t colorFormat, int32_t colorSpace, uint32_t flags, const char* name)
{
    if (context.cameraStackState == nullptr)
        return nullptr;
    // Sizes -1: the current camera's pixel size.
    RenderTexture* texture = context.cameraStackState->GetTemporaryBuiltinRenderTexture(
        builtinID, -1, -1, depthFormat, colorFormat, flags, colorSpace, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    if (!texture->IsCreated())
    {
        texture->SetAntiAliasing(1);
        texture->CreateWithoutSurfaceReuse();
    }
    return texture;
}

void RenderLeftoverShadowDepth(RenderLoopContext& context, RenderTexture* colorTarget,
                               const RenderObjectList& leftovers, RenderSurfaceHandle depth, bool depthTextureRequested)
{
    RenderObjectList kept;
    const RenderObjectList* objects = &leftovers;
    if (!depthTextureRequested)
    {
        const RenderNodeQueue& nodes = *context.renderNodeQueue;
        for (const RenderObjectData& object : leftovers)
        {
            const RenderNode& node = nodes.GetNode(uint32_t(object.nodeIndex));
            const Qarn::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
            const bool forwardSubShader = runtime != nullptr && runtime->m_SubShaderIndexByPath[2] != -1;
            if ((node.rendererFlags & kRendererReceiveShadows) != 0 && forwardSubShader)
                kept.Append() = object;
        }
        objects = &kept;
    }
    if (objects->empty())
        return;
    BindColorAndDepth(colorTarget, depth);
    RenderDepthPass(*objects, *context.renderNodeData, nullptr, 0, true, GetGlobalShaderPassContext());
}

void SetDepthTextureGlobals(int32_t textureID, const RenderTexture* cameraTarget, const Camera& camera)
{
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    const int32_t width = cameraTarget != nullptr ? cameraTarget->GetWidth() : camera.GetPixelWidth();
    const int32_t height = cameraTarget != nullptr ? cameraTarget->GetHeight() : camera.GetPixelHeight();
    const float texelX = width > 0 ? 1.0f / float(width) : 0.0f;
    const float texelY = height > 0 ? 1.0f / float(height) : 0.0f;
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
        shared.properties.SetTextureWithSize(TexturePropertyName(FastPropertyName(name)), textureID, width, height,
                                             texelX, texelY);
}

void LeaveEverythingOver(RenderLoopContext& context, RenderTexture* cameraTarget, RenderSurfaceHandle depth,
                         const RenderObjectList& opaqueObjects, RenderObjectList& leftovers)
{
    BindColorAndDepth(cameraTarget, depth);
    CameraTargets::Clear(*context.camera, false);
    leftovers.Clear();
    leftovers.Reserve(opaqueObjects.size());
    for (const RenderObjectData& object : opaqueObjects)
        leftovers.Append() = object;
}

Vector4f AmbientForShaders()
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf sky = settings->GetAmbientSkyColor();
    if (GetActiveColorSpace() == 1)
        sky = GammaToLinearSpace(sky);
    return Vector4f(sky.r, sky.g, sky.b, sky.a);
}

int32_t SetActiveSubShaderPass(Material& material, int32_t pass, ShaderPassContext& passContext)
{
    const Shader* shader = material.GetShader();
    return shader != nullptr ? material.SetPass(pass, passContext, shader->GetActiveSubShaderIndex()) : -1;
}

const Qarn::SubShader* SubShaderAt(const Shader* shader, int32_t index)
{
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || index < 0 || size_t(index) >= runtime->m_SubShaders.size())
        return nullptr;
    return runtime->m_SubShaders[size_t(index)];
}

bool IsPassDisabled(const SharedMaterialData& material, int32_t passType)
{
    if (material.disabledPasses.empty())
        return false;
    const int32_t tag = GetLightModeTagID(passType);
    return std::find(material.disabledPasses.begin(), material.disabledPasses.end(), tag) !=
           material.disabledPasses.end();
}

bool SampleObjectProbes(const ObjectLightingContext& lighting, const RenderNode& node, int32_t probeMode,
                        LightProbeSampleResult& sample)
{
    if (probeMode < kForwardAmbientProbesBaked || probeMode >= kForwardAmbientCustomSH ||
        !SampleLightProbeWeights(lighting, node.probes.probeBounds.GetCenter(), node.probes.tetrahedronIndex, sample))
        return false;
    const uint32_t usage = (node.rendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift;
    if (node.renderer != nullptr && (usage == kLightProbeUsageBlendProbes || usage == kLightProbeUsageProxyVolume))
        node.renderer->KeepLightProbeCell(sample.cellIndex);
    return true;
}

ProbeVectors ProbeVectorsFor(const ObjectLightingContext& lighting, const RenderNode& node, int32_t probeMode,
                             const ShaderPropertySheet* customSheet, const LightProbeSampleResult* sample)
{
    ProbeVectors vectors{};
    vectors.enabled = probeMode != 0;
    if (probeMode == kForwardAmbientSceneSHNoProbes)
    {
        for (int32_t i = 0; i < kProbeVectorCount; ++i)
            vectors.values[i] = lighting.ambientConstants[i];
    }
    else if (probeMode == kForwardAmbientCustomSH)
    {
        if (customSheet != nullptr)
            SetCustomSHFromProperties(*customSheet, vectors.values);
    }
    else if (probeMode >= kForwardAmbientProbesBaked && sample != nullptr)
    {
        SphericalHarmonicsL2 sh = lighting.ambientProbe;
        SphericalHarmonicsL2 probes{};
        BlendLightProbeCoefficients(lighting, *sample, LightProbeBlendMode(probeMode), probes);
        sh.Add(probes);
        sh.GetShaderConstants(vectors.values);
    }
    return vectors;
}

Vector4f ProbeOcclusionFor(const ObjectLightingContext& lighting, const RenderNode& node, int32_t probeMode,
                           const ShaderPropertySheet* customSheet, const LightProbeSampleResult* sample,
                           bool shadowmask)
{
    const Vector4f none(1.0f, 1.0f, 1.0f, 1.0f);
    if (!shadowmask || node.lightmapIndex != 0xFFFF || probeMode < kForwardAmbientProbesBaked)
        return none;
    if (probeMode == kForwardAmbientCustomSH && customSheet != nullptr)
    {
        const int32_t index = customSheet->FindVector(FastPropertyName("vorun_ProbesOcclusion"));
        if (index >= 0)
            return customSheet->GetVector(index);
    }
    return sample != nullptr ? BlendLightProbeOcclusion(lighting, *sample) : none;
}

const ShaderPropertySheet* CustomSheetOf(const RenderNode& node, uint32_t materialIndex)
{
    const RenderNodeCustomProps* props = node.FindCustomProps(materialIndex);
    return props != nullptr ? props->sheet : nullptr;
}
