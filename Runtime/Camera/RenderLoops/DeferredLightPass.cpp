// The deferred light pass: per light its shader values, its stencil mark and test, and its quad or
// volume, drawn with pass 0 of the deferred shading material into the light buffer.
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceProjections.h"
#include "Runtime/Camera/RenderLoops/ShadowMapPreparation.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightShaderData.h"
#include "Runtime/Lighting/LightmapBindings.h"
#include "Runtime/Lighting/ShadowKeywords.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>

namespace
{
constexpr int32_t kEventBeforeLighting = 6;
constexpr int32_t kEventAfterLighting = 7;
constexpr int32_t kLightPass = 0;
constexpr float kReceiverBoundsGrowth = 0.01f;
constexpr int32_t kStencilLit = 128;
// Holds bit 64 on top of kStencilLit, so a test against it accepts fewer pixels than one against
// 128 alone.
constexpr int32_t kStencilLitNoLightmap = 192;
constexpr int32_t kStencilVolumeMark = 0x10;
constexpr float kFineSphereScreenHeight = 0.25f;
// Compare functions and stencil operations of the device's state records.
constexpr uint8_t kCompareGreater = 5;
constexpr uint8_t kCompareEqual = 3;
constexpr uint8_t kCompareLessEqual = 4;
constexpr uint8_t kCompareNotEqual = 6;
constexpr uint8_t kCompareAlways = 8;
constexpr uint8_t kStencilKeep = 0;
constexpr uint8_t kStencilZero = 1;
constexpr uint8_t kStencilInvert = 5;
constexpr uint8_t kBlendZero = 0;
constexpr uint8_t kBlendOne = 1;
constexpr int32_t kCullNone = 0;
constexpr int32_t kCullFront = 1;
constexpr int32_t kCullBack = 2;

// Only these two types have a volume mesh; all others are drawn as quads.
bool IsLocalLight(const SharedLightData& light) { return light.m_Type == kLightSpot || light.m_Type == kLightPoint; }

void SetRasterAndDepth(GfxDevice& device, int32_t cullMode, uint8_t depthFunc)
{
    GfxRasterState raster{};
    raster.cullMode = cullMode;
    raster.depthClip = 1;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth{};
    // Light geometry must not change the depth buffer, because the lights after it are tested
    // against the same scene depth.
    depth.depthWrite = 0;
    depth.depthFunc = depthFunc;
    device.SetDepthState(device.CreateDepthState(depth));
}

void SetColorWrites(GfxDevice& device, bool on)
{
    GfxBlendState blend{};
    for (GfxBlendTarget& target : blend.targets)
    {
        // A zero mask on every target leaves a draw with only its stencil effect, which is what
        // the volume mark needs.
        target.writeMask = on ? 0xF : 0;
        target.srcBlend = kBlendOne;
        target.dstBlend = kBlendZero;
        target.srcBlendAlpha = kBlendOne;
        target.dstBlendAlpha = kBlendZero;
    }
    device.SetBlendState(device.CreateBlendState(blend));
}

struct LightValues
{
    FastPropertyName lightPos{"_LightPos"};
    FastPropertyName lightDir{"_LightDir"};
    FastPropertyName lightColor{"_LightColor"};
    FastPropertyName lightAsQuad{"_LightAsQuad"};
    FastPropertyName attenuation{"_LightTextureB0"};
    FastPropertyName shadowData{"_LightShadowData"};
    FastPropertyName srcBlend{"_SrcBlend"};
    FastPropertyName dstBlend{"_DstBlend"};
};
// The names are built on the first call and then shared, so no property name is looked up during
// static initialisation.
const LightValues& LightNames()
{
    static const LightValues s_Names;
    return s_Names;
}

} // namespace

// Keeps instance ids, not pointers: a mesh that has been unloaded no longer resolves and is
// fetched again, where a kept pointer would dangle. The table is changed without a lock, so calls
// have to stay on one thread. A name outside the table gives null.
Mesh* GetBuiltinVolumeMesh(const char* name)
{
    struct Cached
    {
        const char* name;
        InstanceID id;
    };
    static Cached s_Meshes[] = {{"Cube.fbx", kInstanceIDNone},
                                {"pyramid.fbx", kInstanceIDNone},
                                {"icosphere.fbx", kInstanceIDNone},
                                {"icosahedron.fbx", kInstanceIDNone}};
    for (Cached& cached : s_Meshes)
    {
        if (std::strcmp(cached.name, name) != 0)
            continue;
        Object* object = ResolvePPtr(cached.id);
        if (object != nullptr && object->Is(Mesh::GetClassType()))
            return static_cast<Mesh*>(object);
        BuiltinResourceManager& manager = GetBuiltinResourceManager();
        // Asking for the id first lets an absent mesh return null without a resource request.
        if (manager.FindInstanceID(Mesh::GetClassType(), name) == kInstanceIDNone)
            return nullptr;
        object = manager.GetResource(Mesh::GetClassType(), name);
        cached.id = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
        return object != nullptr ? static_cast<Mesh*>(object) : nullptr;
    }
    return nullptr;
}

// Bit 4 ends set where geometry lies inside the volume: exactly one of its faces fails the depth
// test there and inverts it.
int32_t DrawLightStencilMask(GfxDevice& device, ShaderPassContext& passContext, Material& material,
                             int32_t excludedBits, int32_t reference)
{
    const int32_t channels = SetActiveSubShaderPass(material, kLightPass, passContext);
    // Follows the pass setup so that these states override the pass's own. Both faces are drawn in
    // one go. Geometry in front of the volume fails behind both faces and is inverted twice, back
    // to 0; geometry behind it fails neither; geometry inside fails only the back face and keeps
    // the mark. A back face cut off by the far plane would leave geometry inside unmarked.
    SetColorWrites(device, false);
    SetRasterAndDepth(device, kCullNone, kCompareLessEqual);
    const GfxStencilState state =
        MakeTwoSidedStencilState(0xFF, kStencilVolumeMark, excludedBits != 0 ? kCompareNotEqual : kCompareAlways,
                                 kStencilKeep, kStencilKeep, kStencilInvert);
    device.SetStencilState(device.CreateStencilState(state), reference | excludedBits);
    return channels;
}

void RestoreLightBlendState(GfxDevice& device) { SetColorWrites(device, true); }

void SetLightRasterAndDepth(GfxDevice& device, bool insideVolume)
{
    // From inside, the near plane can cut away the front faces, so the back faces are drawn
    // instead. The greater test then passes where scene geometry lies nearer than the back of the
    // volume.
    SetRasterAndDepth(device, insideVolume ? kCullFront : kCullBack,
                      insideVolume ? kCompareGreater : kCompareLessEqual);
}

// Needs entry.light and the shared light behind it to be non-null; PrepareDeferredShadowedLights
// adds no others. Values and keywords have to be set before the pass is applied, and the raster,
// depth and stencil states after it.
void DrawDeferredLight(const DeferredLightDraw& draw, const DeferredShadowedLight& entry,
                       ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *draw.camera;
    Material& material = *draw.material;
    const VisibleLight& visible = *entry.light;
    const SharedLightData& light = *visible.light;

    SetupLightTypeKeywords(light, passContext);
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Without quality settings the light is treated as under shadowmask mode 0.
    SetupLightShadowMaskKeywords(quality == nullptr || quality->GetCurrent().shadowmaskMode == 0, visible, passContext);
    SetBuiltinMatrixByName(device, "vorun_WorldToLight", GetDeferredLightCookieMatrix(visible));
    SetLightCookieTexture(visible, material);
    const bool asQuad = IsDeferredLightDrawnAsQuad(visible);
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    const Vector3f direction = light.m_LocalToWorld.GetAxisZ();
    const float range = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
    // The w component is the inverse squared range. A range of 10 gives 0.01, so a point 5 units
    // away has a squared distance of 25 that scales to 0.25, and one at the full range scales to
    // 1.
    passContext.properties.SetVector(LightNames().lightPos,
                                     Vector4f(position.x, position.y, position.z, 1.0f / (range * range)));
    passContext.properties.SetVector(LightNames().lightDir, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    const ColorRGBAf& color = light.m_FinalColor;
    passContext.properties.SetVector(LightNames().lightColor, Vector4f(color.r, color.g, color.b, color.a));
    passContext.properties.SetFloat(LightNames().lightAsQuad, asQuad ? 1.0f : 0.0f);
    if (Texture2D* attenuation = GetBuiltinAttenuationTexture())
        material.SetTexture(LightNames().attenuation, attenuation->GetInstanceID());
    // A non-null result is a temporary buffer this function has to release, but only after the
    // light is drawn with it.
    RenderTexture* ownedShadowMap = SetDeferredLightShadows(draw, entry, passContext);

    RenderTexture* lightBuffer = draw.lightBuffer;
    // Without a light buffer the light goes straight to the back buffer.
    RenderSurfaceHandle color0 =
        lightBuffer != nullptr ? lightBuffer->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    // Comes after the shadow setup, so a target change made there is put right before drawing.
    // Lights that find both surfaces already bound skip the rebind.
    if (device.GetActiveRenderColorSurface(0).object != color0.object ||
        device.GetActiveRenderDepthSurface().object != draw.depthSurface.object)
        RenderTexture::SetActiveSurfaces(1, &color0, draw.depthSurface, &lightBuffer, 0, -1, 0, 0);

    const bool stencilVolume = UsesDeferredLightStencilVolume(visible);
    const int32_t excluded = LightExcludedLayerStencilBits(visible.cullingMask, *draw.lightLayers);
    const bool invertedCulling = device.GetUserBackfaceMode();
    // With backface mode on, the quad could be culled by its winding, so culling is forced off for
    // it.
    if (asQuad && invertedCulling)
        device.SetForceCullMode(kCullNone);
    {
        // The block bounds the matrix change: the saved matrices come back at its end, so a quad's
        // orthographic projection does not reach the next light. Volumes keep the camera's
        // matrices.
        DeviceMVPMatricesState savedMatrices(device);
        if (asQuad)
            LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetFar());
        const uint8_t savedCommandBuffer = passContext.executingCommandBuffer;
        passContext.executingCommandBuffer = 0;
        // A stencil volume is drawn twice with the same mesh: first without colour to mark the
        // pixels inside, then below to light the marked ones.
        if (stencilVolume)
        {
            const int32_t maskChannels =
                DrawLightStencilMask(device, passContext, material, excluded, kStencilLitNoLightmap);
            DrawLightGeometry(device, camera, visible, false, maskChannels);
            // The mark turned colour writes off, and the lit draw needs them on again.
            RestoreLightBlendState(device);
        }

        const float* d = draw.lightShadowData;
        const bool baked = visible.bakeKind != 0;
        // The last two values go to exactly one place: a light with a bake kind other than 0 gets
        // them here and zeros in the shadow data below, while a realtime light gets the reverse.
        SetBuiltinVectorByName(device, "vorun_LightmapFade",
                               Vector4f(d[0], d[1], baked ? d[2] : 0.0f, baked ? d[3] : 0.0f));
        // The x component is what the shadow strength leaves over: a strength of 0.75 gives 0.25.
        passContext.properties.SetVector(LightNames().shadowData, Vector4f(1.0f - light.m_Shadows.m_Strength, d[1],
                                                                           baked ? 0.0f : d[2], baked ? 0.0f : d[3]));
        if (draw.setBlendFactors)
        {
            // Set before the pass is applied, so that the pass picks up this light's factors. For
            // HDR both are one, which adds the light to the buffer.
            material.SetFloat(LightNames().srcBlend, draw.hdr ? 1.0f : 2.0f);
            material.SetFloat(LightNames().dstBlend, draw.hdr ? 1.0f : 0.0f);
        }
        const int32_t channels = SetActiveSubShaderPass(material, draw.pass, passContext);
        // A result of -1 means there is no applied pass to draw with, so the lit draw is left out.
        if (channels != -1)
        {
            const DeferredLightStencil stencil = GetDeferredLightStencil(visible.bakeKind, excluded, stencilVolume);
            // For a volume all three outcomes write zero through a mask of bit 4 alone. The lit
            // draw thus wipes the mark as it goes, and the next light starts with a clear bit.
            // Quads and unmarked volumes leave the stencil as it is.
            const GfxStencilState state =
                stencilVolume ? MakeTwoSidedStencilState(uint8_t(stencil.readMask), uint8_t(stencil.writeMask),
                                                         kCompareEqual, kStencilZero, kStencilZero, kStencilZero)
                              : MakeTwoSidedStencilState(uint8_t(stencil.readMask), uint8_t(stencil.writeMask),
                                                         kCompareEqual, kStencilKeep, kStencilKeep, kStencilKeep);
            device.SetStencilState(device.CreateStencilState(state), stencil.reference);
            // True for a volume the camera may be inside of. Volumes crossing both planes are
            // quads already, and those crossing neither are seen from outside.
            const bool nearOnly = IsLocalLight(light) && visible.crossesNearPlane && !visible.crossesFarPlane;
            SetLightRasterAndDepth(device, nearOnly);
            DrawLightGeometry(device, camera, visible, asQuad, channels);
        }
        passContext.executingCommandBuffer = savedCommandBuffer;
    }
    // Runs for volumes as well, though only a quad can have forced a mode above.
    device.SetForceCullMode(-1);
    if (ownedShadowMap != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(ownedShadowMap);
}
bool IsDeferredLightDrawnAsQuad(const VisibleLight& light)
{
    if (light.light == nullptr || !IsLocalLight(*light.light))
        return true;
    // With both planes crossed, the front faces can be cut by the near plane and the back faces by
    // the far plane, so neither side covers the light reliably.
    return light.crossesNearPlane && light.crossesFarPlane;
}

bool UsesDeferredLightStencilVolume(const VisibleLight& light)
{
    return light.light != nullptr && IsLocalLight(*light.light) && !light.crossesNearPlane && !light.crossesFarPlane &&
           light.bakeKind == 0;
}

// For a realtime volume light that excludes layer bit 8, the reference is 128 + 16 = 144 and the
// read mask 8 + 128 + 16 = 152. A stencil of 144 passes, 152 fails on the layer bit, and 208
// passes because bit 64 is not read. Bake kind 1 starts from 192 and so needs bit 64 as well.
DeferredLightStencil GetDeferredLightStencil(int32_t bakeKind, int32_t excludedLayerBits, bool stencilVolume)
{
    DeferredLightStencil stencil;
    stencil.reference = bakeKind == 1 ? kStencilLitNoLightmap : kStencilLit;
    // The excluded bits are in the read mask but not in the reference, so they have to be 0 in a
    // pixel for the light to reach it.
    stencil.readMask = excludedLayerBits | stencil.reference;
    stencil.writeMask = 0xFF;
    if (stencilVolume)
    {
        stencil.reference |= kStencilVolumeMark;
        stencil.readMask |= kStencilVolumeMark;
        stencil.writeMask = kStencilVolumeMark;
    }
    return stencil;
}

// The products apply from right to left: world to light space first, then the projection or scale,
// and the shift by a half last.
Matrix4x4f GetDeferredLightCookieMatrix(const VisibleLight& visible)
{
    const SharedLightData& light = *visible.light;
    Matrix4x4f result = Matrix4x4f::identity;
    switch (light.m_Type)
    {
    case kLightPoint: result = light.m_WorldToLocal; break;
    case kLightDirectional:
    {
        // With a cookie size of 10, light-space x from -5 to 5 maps to 0 to 1, and the cookie
        // repeats or clamps beyond that as its texture does. The zero z scale drops the depth
        // along the light.
        const float s = 1.0f / light.m_CookieSize;
        Matrix4x4f scale;
        result.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        scale.SetScale(Vector3f(s, s, 0.0f));
        result *= scale;
        result *= light.m_WorldToLocal;
        break;
    }
    case kLightSpot:
    {
        Matrix4x4f scale, projection;
        // The shift is applied before the divide by w, so it adds half of w, and a point on the
        // cone's axis lands at 0.5 after the divide.
        result.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        projection.SetPerspective(light.m_SpotAngle, 1.0f, 0.0f, light.m_Range);
        result *= scale;
        result *= projection;
        result *= light.m_WorldToLocal;
        break;
    }
    default: break;
    }
    return result;
}

const char* GetDeferredLightVolumeMeshName(const VisibleLight& light)
{
    if (light.light == nullptr)
        return nullptr;
    if (light.light->m_Type == kLightSpot)
        return "pyramid.fbx";
    // The finer sphere is used only above the threshold; a height of exactly 0.25 still gets the
    // coarser mesh.
    if (light.light->m_Type == kLightPoint)
        return light.screenRects[0].height > kFineSphereScreenHeight ? "icosphere.fbx" : "icosahedron.fbx";
    return nullptr;
}

void DrawLightGeometry(GfxDevice& device, Camera& camera, const VisibleLight& visible, bool asQuad, int32_t channels)
{
    const SharedLightData& light = *visible.light;
    const char* meshName = asQuad ? nullptr : GetDeferredLightVolumeMeshName(visible);
    Mesh* mesh = meshName != nullptr ? GetBuiltinVolumeMesh(meshName) : nullptr;
    if (mesh == nullptr)
    {
        // A volume whose mesh is missing is lit over its screen rectangle instead.
        const float depth = camera.GetNear() * 1.001f;
        // The quad lies just beyond the near plane, at 0.3003 for a near distance of 0.3, so that
        // it is not clipped away.
        DrawFullScreenQuadWithRays(device, camera, channels, visible.screenRects[0], depth);
        return;
    }
    const float range = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
    Matrix4x4f world;
    if (light.m_Type == kLightSpot)
    {
        // The cotangent relates the cone's length to its half width: a range of 10 with a
        // cotangent of 2 scales the pyramid to 5 sideways and 10 along the light. The light's own
        // matrix then turns and places it.
        const float side = range / light.m_SpotCotangent;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(side, side, range));
        world = light.m_LocalToWorld;
        world *= scale;
    }
    else
    {
        Matrix4x4f scale;
        // Only the position is taken from the light, so its rotation and scale do not alter a
        // point light's volume.
        world.SetTranslate(light.m_LocalToWorld.GetPosition());
        scale.SetScale(Vector3f(range, range, range));
        world *= scale;
    }
    DrawMeshWithMatrix(uint32_t(channels), *mesh, -1, world);
}

Texture* SetLightCookieTexture(const VisibleLight& visible, Material& material)
{
    static const FastPropertyName s_Cookie("_LightTexture0");
    InstanceID id = visible.light->m_HasCookie ? visible.light->m_Cookie : kInstanceIDNone;
    if (id == kInstanceIDNone)
    {
        const RenderSettings* settings = GetRenderSettings();
        id = settings != nullptr ? settings->GetSpotCookieID() : kInstanceIDNone;
    }
    // Set even when no cookie was found, because all lights share the material and the previous
    // light's cookie would otherwise stay on it.
    material.SetTexture(s_Cookie, id);
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Texture::GetClassType()) ? static_cast<Texture*>(object) : nullptr;
}

// The entries point into lights.lights, so that array must neither go away nor grow until the
// lights are drawn.
void PrepareDeferredShadowedLights(dynamic_array<DeferredShadowedLight>& out, const VisibleLights& lights,
                                   CullResults& cullResults, const ShadowMapCache* cache, MinMaxAABB& receiverBounds)
{
    out.clear();
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const bool shadows = quality != nullptr && quality->GetCurrent().shadows != 0;
    // Grows the caller's bounds in place, so 0 to 1 becomes -0.01 to 1.01, and a second call with
    // the same bounds would grow them again. Empty bounds are left alone so that they stay empty.
    if (!IsEmptyShadowBounds(receiverBounds))
    {
        const Vector3f growth(kReceiverBoundsGrowth, kReceiverBoundsGrowth, kReceiverBoundsGrowth);
        receiverBounds.m_Min = receiverBounds.m_Min - growth;
        receiverBounds.m_Max = receiverBounds.m_Max + growth;
    }
    auto add = [&](const VisibleLight& light)
    {
        DeferredShadowedLight& entry = out.emplace_back();
        entry.light = &light;
        if (cache != nullptr)
            entry.cachedShadow = cache->Find(light.light->m_OwnerInstanceID);
        // A cached shadow map takes precedence. A new one is prepared only for a light with a
        // shadow index, and only while the quality settings have shadows on.
        if (entry.cachedShadow == nullptr && light.shadowIndex != -1 && shadows)
            entry.shadowJob = PrepareShadowMap(cullResults, light, receiverBounds);
    };
    const size_t onScreenEnd = lights.GetGroupStart(kOffScreenSpotLights);
    // The main light, when there is one, sits at index 0. Otherwise the value is one that no index
    // reaches, and light 0 is handled like the others.
    const size_t mainIndex = lights.mainLightFlag != 0 ? 0 : size_t(-1);
    for (size_t i = 0; i < onScreenEnd && i < lights.lights.size(); ++i)
    {
        const VisibleLight& light = lights.lights[i];
        if (i == mainIndex || light.light == nullptr || light.inView == 0)
            continue;
        add(light);
    }
    // Appended without the in-view test the other lights have to pass.
    if (mainIndex == 0 && !lights.lights.empty() && lights.lights[0].light != nullptr)
        add(lights.lights[0]);
}

// Wireframe and matrices are saved in the initialiser list, before the body overwrites them. The
// event goes out last, so its receivers already see the state set here.
DeferredLightPassScope::DeferredLightPassScope(RenderLoopContext& context, RenderTexture* normals)
    : m_Context(context), m_Wireframe(GetGfxDevice().GetWireframe()), m_Matrices(GetGfxDevice())
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    if (normals != nullptr)
    {
        normals->SetAsShaderTexture(FastPropertyName("_CameraNormalsTexture"), passContext.properties);
        normals->SetAsShaderTexture(FastPropertyName("_LastCameraNormalsTexture"), passContext.properties);
    }
    device.SetWireframe(false);
    device.SetBackfaceMode(false);
    device.SetWorldMatrix(Matrix4x4f::identity);
    CameraRenderEvents::InvokeRenderEvent(*context.camera, kEventBeforeLighting, passContext, *context.renderNodeQueue);
}

DeferredLightPassScope::~DeferredLightPassScope() { GetGfxDevice().SetWireframe(m_Wireframe); }

// The destructor does not call this, so the caller has to, after the last light. The
// after-lighting event then still runs with the scope's matrices and wireframe setting.
void DeferredLightPassScope::End()
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    ClearShadowKeywords(passContext);
    GfxStencilState off{};
    device.SetStencilState(device.CreateStencilState(off), 0);
    CameraRenderEvents::InvokeRenderEvent(*m_Context.camera, kEventAfterLighting, passContext,
                                          *m_Context.renderNodeQueue);
}

// One draw description serves all lights and only the entry changes. The context, gbuffer and
// depthSurface pointers must be set, as they are dereferenced unchecked; target 2 is bound as the
// normals and target 3 takes the light.
void RenderDeferredLights(const DeferredLightPassInputs& inputs, const dynamic_array<DeferredShadowedLight>& lights)
{
    DeferredLightPassScope scope(*inputs.context, inputs.gbuffer[2]);
    DeferredLightDraw draw;
    draw.camera = inputs.context->camera;
    draw.material = inputs.material;
    draw.pass = kLightPass;
    draw.lightBuffer = inputs.gbuffer[3];
    draw.depthSurface = *inputs.depthSurface;
    draw.lightShadowData = inputs.lightShadowData;
    draw.lightLayers = inputs.lightLayers;
    draw.setBlendFactors = true;
    draw.hdr = inputs.hdr;
    draw.shadowCache = inputs.context->shadowCache;
    draw.leftoversReceiveShadows = inputs.leftoversReceiveShadows;
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    for (const DeferredShadowedLight& entry : lights)
        DrawDeferredLight(draw, entry, passContext);
    scope.End();
}
