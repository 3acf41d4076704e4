// Deferred reflections: the reflections texture, the sky pass, each probe's quad or volume, and
// the composite into the light buffer.
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceProjections.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/ReflectionProbeData.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int32_t kEventBeforeReflections = 21;
constexpr int32_t kEventAfterReflections = 22;
constexpr int32_t kBuiltinReflections = 14;
constexpr uint32_t kTemporaryDynamicResolution = 0x40;
constexpr int32_t kReflectionTextureDimensionCube = 4;
constexpr int32_t kReflectionPass = 0;
constexpr int32_t kCompositePass = 1;
constexpr int32_t kReflectionStencilLit = 128;
constexpr int32_t kReflectionStencilVolumeMark = 0x10;
constexpr uint8_t kReflectionCompareEqual = 3;
constexpr uint8_t kReflectionCompareAlways = 8;
constexpr uint8_t kReflectionStencilKeep = 0;
constexpr uint8_t kReflectionStencilZero = 1;
// Blend factors of "_SrcBlend" / "_DstBlend".
constexpr float kReflectionBlendZero = 0.0f;
constexpr float kReflectionBlendOne = 1.0f;
constexpr float kBlendDestinationColor = 2.0f;
constexpr float kBlendSourceAlpha = 5.0f;
constexpr float kBlendOneMinusSourceAlpha = 10.0f;

struct ReflectionNames
{
    FastPropertyName lightAsQuad{"_LightAsQuad"};
    FastPropertyName srcBlend{"_SrcBlend"};
    FastPropertyName dstBlend{"_DstBlend"};
    FastPropertyName reflections{"_CameraReflectionsTexture"};
};
const ReflectionNames& GetNames()
{
    static const ReflectionNames s_Names;
    return s_Names;
}

void SetSpecCube(GfxDevice& device, int32_t textureID, const Vector4f& decode, const Vector4f& boxMin,
                 const Vector4f& boxMax, const Vector4f& position0, const Vector4f& position1)
{
    int32_t texture = -1;
    if (FindBuiltinTexture("vorun_SpecCube0", texture))
        WriteDeviceTexture(device.GetBuiltinParamValuesForWrite(), texture, textureID, kReflectionTextureDimensionCube);
    SetBuiltinVectorByName(device, "vorun_SpecCube0_HDR", decode);
    SetBuiltinVectorByName(device, "vorun_SpecCube0_BoxMin", boxMin);
    SetBuiltinVectorByName(device, "vorun_SpecCube0_BoxMax", boxMax);
    SetBuiltinVectorByName(device, "vorun_SpecCube0_ProbePosition", position0);
    SetBuiltinVectorByName(device, "vorun_SpecCube1_ProbePosition", position1);
}

void SetStencil(GfxDevice& device, uint8_t readMask, uint8_t writeMask, uint8_t operation, int32_t reference)
{
    const GfxStencilState state =
        MakeTwoSidedStencilState(readMask, writeMask, kReflectionCompareEqual, operation, operation, operation);
    device.SetStencilState(device.CreateStencilState(state), reference);
}

void SetDepthTest(GfxDevice& device, uint8_t function)
{
    GfxDepthState depth{};
    depth.depthFunc = function;
    device.SetDepthState(device.CreateDepthState(depth));
}

void DrawFullScreen(GfxDevice& device, Camera& camera, int32_t channels)
{
    DrawFullScreenQuadWithRays(device, camera, channels, Rectf(0.0f, 0.0f, 1.0f, 1.0f), camera.GetNear() * 1.001f);
}

Vector3f HalfExtents(const ReflectionProbeComponent& probe)
{
    return Vector3f(std::fabs(probe.boxSize.x), std::fabs(probe.boxSize.y), std::fabs(probe.boxSize.z)) * 0.5f;
}

Vector3f BoxCenter(const ReflectionProbeComponent& probe) { return probe.GetPosition() + probe.boxOffset; }

void DrawProbe(const DeferredReflectionsInputs& inputs, const ReflectionProbeManager& manager,
               const ReflectionProbeComponent& probe, const Vector3f& viewDirection, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *inputs.context->camera;
    Material& material = *inputs.material;
    const Vector3f extents = HalfExtents(probe);
    const Vector3f center = BoxCenter(probe);
    const float blend = probe.blendDistance;
    const Vector3f reach = extents + Vector3f(blend, blend, blend);
    Matrix4x4f volume, scale;
    volume.SetTranslate(center);
    scale.SetScale(reach * 2.0f);
    volume *= scale;

    const Texture* texture = manager.GetProbeTexture(probe);
    const Vector3f position = probe.GetPosition();
    SetSpecCube(device, texture != nullptr ? texture->GetTextureID() : 0, manager.GetProbeDecodeValues(probe),
                Vector4f(center.x - extents.x, center.y - extents.y, center.z - extents.z, 1.0f),
                Vector4f(center.x + extents.x, center.y + extents.y, center.z + extents.z, 1.0f),
                Vector4f(position.x, position.y, position.z, probe.boxProjection ? 1.0f : 0.0f),
                Vector4f(0.0f, 0.0f, 0.0f, std::max(blend, 0.001f)));
    const ReflectionVolumeCrossing crossing = GetReflectionVolumeCrossing(
        center, reach, inputs.context->cameraPosition, viewDirection, camera.GetNear(), camera.GetFar());

    DeviceMVPMatricesState savedMatrices(device);
    if (crossing.nearPlane && crossing.farPlane)
    {
        LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetFar());
        passContext.properties.SetFloat(GetNames().lightAsQuad, 1.0f);
        const int32_t channels = SetActiveSubShaderPass(material, kReflectionPass, passContext);
        if (device.GetUserBackfaceMode())
            device.SetForceCullMode(0);
        if (channels != -1)
            DrawFullScreen(device, camera, channels);
        device.SetForceCullMode(-1);
        return;
    }
    passContext.properties.SetFloat(GetNames().lightAsQuad, 0.0f);
    Mesh* cube = GetBuiltinVolumeMesh("Cube.fbx");
    if (cube == nullptr)
        return;
    const bool masked = !crossing.nearPlane && !crossing.farPlane;
    if (masked)
    {
        const int32_t maskChannels = DrawLightStencilMask(device, passContext, material, 0, kReflectionStencilLit);
        if (maskChannels != -1)
            DrawMeshWithMatrix(uint32_t(maskChannels), *cube, -1, volume);
        RestoreLightBlendState(device);
    }
    const int32_t channels = SetActiveSubShaderPass(material, kReflectionPass, passContext);
    if (channels == -1)
        return;
    if (crossing.nearPlane)
        SetLightRasterAndDepth(device, true);
    if (masked)
        SetStencil(device, kReflectionStencilLit | kReflectionStencilVolumeMark, kReflectionStencilVolumeMark,
                   kReflectionStencilZero, kReflectionStencilLit | kReflectionStencilVolumeMark);
    else
        SetStencil(device, kReflectionStencilLit, 0xFF, kReflectionStencilKeep, kReflectionStencilLit);
    DrawMeshWithMatrix(uint32_t(channels), *cube, -1, volume);
}
} // namespace

bool CompareReflectionProbes(const ReflectionProbeComponent* a, const ReflectionProbeComponent* b)
{
    const int32_t importanceA = a != nullptr ? a->importance : 1;
    const int32_t importanceB = b != nullptr ? b->importance : 1;
    if (importanceA != importanceB)
        return importanceA < importanceB;
    const float sizeA = a != nullptr ? SqrMagnitude(HalfExtents(*a)) : 0.0f;
    const float sizeB = b != nullptr ? SqrMagnitude(HalfExtents(*b)) : 0.0f;
    return sizeA > sizeB;
}

ReflectionVolumeCrossing GetReflectionVolumeCrossing(const Vector3f& center, const Vector3f& reach,
                                                     const Vector3f& cameraPosition, const Vector3f& viewDirection,
                                                     float nearPlane, float farPlane)
{
    const float radius = Magnitude(reach);
    const float distance = Dot(center, viewDirection) - Dot(cameraPosition, viewDirection);
    return ReflectionVolumeCrossing{distance - radius <= nearPlane * 1.001f, distance + radius >= farPlane * 0.999f};
}

RenderTexture* RenderDeferredReflections(const DeferredReflectionsInputs& inputs)
{
    RenderLoopContext& context = *inputs.context;
    Camera& camera = *context.camera;
    if (context.cameraStackState == nullptr)
        return nullptr;
    const RenderTexture* target = inputs.cameraTarget;
    const bool dynamic = target != nullptr && target->GetUseDynamicScale() && GetGraphicsCaps().hasDynamicResolution;
    RenderTexture* texture = context.cameraStackState->GetTemporaryBuiltinRenderTexture(
        kBuiltinReflections, -1, -1, 0, GetCameraTargetColorFormat(inputs.hdr, true, false),
        dynamic ? kTemporaryDynamicResolution : 0u, 0, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Deferred Reflections");
    if (!texture->IsCreated())
    {
        texture->SetAntiAliasing(1);
        texture->CreateWithoutSurfaceReuse();
    }
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, *inputs.depthSurface, &texture, 0, -1, 0, 0);
    device.Clear(Camera::kClearColorBit, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetBackfaceMode(false);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeReflections, passContext, *context.renderNodeQueue);

    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    Vector3f viewDirection(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    const float length = Magnitude(viewDirection);
    viewDirection = length > 1e-5f ? viewDirection / length : Vector3f(0.0f, 0.0f, 0.0f);
    GfxStencilState off{};
    const DeviceStencilState* stencilOff = device.CreateStencilState(off);
    device.SetStencilState(stencilOff, 0);

    Material& material = *inputs.material;
    const float infinity = std::numeric_limits<float>::infinity();
    const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    const InstanceID sky = manager != nullptr ? manager->GetDefaultReflectionTexture() : kInstanceIDNone;
    const Object* skyObject = ResolvePPtr(sky);
    const Texture* skyTexture = skyObject != nullptr && skyObject->Is(Texture::GetClassType())
                                    ? static_cast<const Texture*>(skyObject)
                                    : nullptr;
    SetSpecCube(device, skyTexture != nullptr ? skyTexture->GetTextureID() : 0,
                manager != nullptr ? manager->GetDefaultDecodeValues() : Vector4f(1.0f, 1.0f, 0.0f, 0.0f),
                Vector4f(-infinity, -infinity, -infinity, 1.0f), Vector4f(infinity, infinity, infinity, 1.0f),
                Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    passContext.properties.SetFloat(GetNames().lightAsQuad, 1.0f);
    material.SetFloat(GetNames().srcBlend, kReflectionBlendOne);
    material.SetFloat(GetNames().dstBlend, kReflectionBlendZero);
    if (inputs.ambientConstants != nullptr)
        SetProbeVectorsToDevice(device.GetBuiltinParamValuesForWrite(), passContext, inputs.ambientConstants, true);
    if (skyTexture != nullptr)
    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetFar());
        const int32_t channels = SetActiveSubShaderPass(material, kReflectionPass, passContext);
        if (channels != -1)
        {
            SetDepthTest(device, kReflectionCompareAlways);
            SetStencil(device, 0x80, 0xFF, kReflectionStencilKeep, kReflectionStencilLit);
            DrawFullScreen(device, camera, channels);
        }
    }

    if (manager != nullptr)
    {
        dynamic_array<const ReflectionProbeComponent*> probes{MemLabelId(kMemTempAlloc)};
        for (const ReflectionProbeComponent* probe : manager->GetEnabledProbes())
            probes.push_back(probe);
        std::stable_sort(probes.begin(), probes.end(), &CompareReflectionProbes);
        material.SetFloat(GetNames().srcBlend, kBlendSourceAlpha);
        material.SetFloat(GetNames().dstBlend, kBlendOneMinusSourceAlpha);
        for (const ReflectionProbeComponent* probe : probes)
        {
            if (probe != nullptr)
                DrawProbe(inputs, *manager, *probe, viewDirection, passContext);
        }
    }
    device.SetStencilState(stencilOff, 0);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterReflections, passContext, *context.renderNodeQueue);
    return texture;
}

void CompositeDeferredReflections(const DeferredReflectionsInputs& inputs, RenderTexture* reflections,
                                  RenderTexture* lightBuffer)
{
    Material& material = *inputs.material;
    if (reflections == nullptr || material.GetPassCount() <= kCompositePass)
        return;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    Camera& camera = *inputs.context->camera;
    material.SetFloat(GetNames().srcBlend, inputs.hdr ? kReflectionBlendOne : kBlendDestinationColor);
    material.SetFloat(GetNames().dstBlend, inputs.hdr ? kReflectionBlendOne : kReflectionBlendZero);
    reflections->SetAsShaderTexture(GetNames().reflections, passContext.properties);
    passContext.properties.SetFloat(GetNames().lightAsQuad, 1.0f);
    RenderTexture* target = lightBuffer;
    const RenderSurfaceHandle color =
        target != nullptr ? target->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    RenderTexture::SetActiveSurfaces(1, &color, *inputs.depthSurface, &target, 0, -1, 0, 0);
    device.ResetActiveTargetsContentState();
    DeviceMVPMatricesState savedMatrices(device);
    LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetFar());
    const int32_t channels = SetActiveSubShaderPass(material, kCompositePass, passContext);
    if (channels != -1)
        DrawFullScreen(device, camera, channels);
}
