/*
 * Turns a light's shadow map into a screen-space shadow mask by drawing a full-screen quad with a
 * collector material. CollectScreenSpaceShadows sets the keywords for collecting, fills a
 * temporary mask, gives the shadow map back and leaves the keywords set for drawing with the mask.
 * The light's command buffers run just before and just after that. SetCascadedShadowShaderParams
 * writes the cascade values to the device's built-in parameter block. The material and the warning
 * flag are kept between calls until the clean-up resets them.
 */
#include "Runtime/Camera/RenderLoops/ScreenSpaceShadows.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceProjections.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cmath>

namespace
{
// Lies inside the -1..100 depth range of the orthographic projections used here, so the quad is
// not clipped.
constexpr float kQuadDepth = 0.1f;
constexpr int32_t kSideBySideStereo = 1;

// Made on first use through the graphics settings and then reused for later lights and frames.
Material* g_CollectorMaterial = nullptr;
// Tells at clean-up whether the material still exists.
InstanceID g_CollectorMaterialID = kInstanceIDNone;
// Once per run: clean-up ends the run.
bool g_DisabledWarningGiven = false;

// Above the object tables' order: the material is destroyed while objects can still be looked up.
RegisterRuntimeInitializeAndCleanup g_CollectorCleanup(
    nullptr, [](void*) { CleanupScreenSpaceShadowCollector(); }, 1);

// A name without a built-in matrix index is skipped, which keeps the write inside the array.
void WriteMatrix(BuiltinParamValues& block, const char* name, const Matrix4x4f& value)
{
    const int32_t index = BuiltinMatrixIndex(name);
    if (index >= 0)
        block.matrices[index] = value;
}

void WriteVector(BuiltinParamValues& block, const char* name, const Vector4f& value)
{
    SetBuiltinVector(block, name, value);
}

// The length of the matrix's x column. The small addend keeps it above zero, because the cascade
// scales divide by it.
float FirstColumnLength(const Matrix4x4f& m) { return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]) + 1e-6f; }

// The first pass of the active sub-shader whose "ShadowmapFilter" tag has the value, or -1.
int32_t FindFilterPass(const Shader& shader, const char* value)
{
    const Qarn::RuntimeShader* runtime = shader.GetRuntimeShader();
    const int32_t active = shader.GetActiveSubShaderIndex();
    // The active index can be negative or beyond the list, so it is checked before it is used.
    if (runtime == nullptr || active < 0 || size_t(active) >= runtime->m_SubShaders.size())
        return -1;
    const int32_t tag = ShaderTagNameToID("ShadowmapFilter");
    const int32_t wanted = ShaderTagNameToID(value);
    const Qarn::SubShader& sub = *runtime->m_SubShaders[size_t(active)];
    for (size_t p = 0; p < sub.m_Passes.size(); ++p)
    {
        const auto found = sub.m_Passes[p]->m_Tags.find(tag);
        if (found != sub.m_Passes[p]->m_Tags.end() && found->second == wanted)
            return int32_t(p);
    }
    return -1;
}

// Every condition has to hold. The missing-object cases differ: without build settings shadows
// count as included, while without quality settings the level and distance are 0 and the answer is
// false.
bool SoftFilteringApplies(int32_t shadowType)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool buildShadows = build == nullptr || (build->hasShadows && build->hasSoftShadows);
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const int32_t qualityShadows = quality != nullptr ? quality->GetCurrent().shadows : 0;
    const float shadowDistance = quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    const GraphicsCaps& caps = GetGraphicsCaps();
    return buildShadows && shadowType == 2 && shadowDistance > 0.0f && !caps.hasHardShadowsOnly && qualityShadows > 1 &&
           caps.supportsSoftShadows;
}

// True only for an explicitly set projection whose last row is not (0, 0, 0, 1). An orthographic
// matrix has that row, so it gives false; a perspective one has a non-zero entry in the third
// column and gives true.
bool UsesInverseProjection(Camera& camera)
{
    if (camera.IsImplicitProjectionMatrix())
        return false;
    const Matrix4x4f& p = camera.GetProjectionMatrix();
    return !(p.Get(3, 0) == 0.0f && p.Get(3, 1) == 0.0f && p.Get(3, 2) == 0.0f && p.Get(3, 3) == 1.0f);
}

} // namespace

// Looks for the most specific pass first and falls back step by step. Soft with inverse projection
// tries its own pass, then plain "PCF_SOFT", then pass 0. Hard with inverse projection goes
// straight from its own pass to 0, and plain hard shadows search for nothing.
int32_t ChooseScreenSpaceShadowPass(const Shader& shader, bool soft, bool inverseProjection)
{
    int32_t pass = -1;
    if (soft && inverseProjection)
    {
        pass = FindFilterPass(shader, "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS");
        if (pass == -1)
            pass = FindFilterPass(shader, "PCF_SOFT");
    }
    else if (soft)
        pass = FindFilterPass(shader, "PCF_SOFT");
    else if (inverseProjection)
        pass = FindFilterPass(shader, "HardShadow_FORCE_INV_PROJECTION_IN_PS");
    // Not found (-1) becomes 0, so the result is never negative and pass 0 must be able to stand
    // in for each case.
    return pass < 1 ? 0 : pass;
}

namespace
{

// Plays the light's command buffers for one event with an empty node queue. The executing flag is
// put back to its earlier value rather than to 0, so a call made during another command buffer
// does not clear it too early.
void RunLightEvent(SharedLightData& light, int32_t event, ShaderPassContext& passContext)
{
    RenderNodeQueue queue{MemLabelId(kMemTempJobAlloc)};
    const uint8_t executing = passContext.executingCommandBuffer;
    passContext.executingCommandBuffer = 1;
    light.m_CommandBuffers.ExecuteEvent(event, ~0u, passContext, queue);
    passContext.executingCommandBuffer = executing;
}

// Needs shadows to be on and projection setting 1. The else branch matters because the keyword
// could still be set from an earlier light.
void SetSplitSpheresKeyword(ShaderPassContext& passContext, int32_t shadowType, int32_t shadowProjection)
{
    if (shadowType != 0 && shadowProjection == 1)
        passContext.keywords.Enable(kShaderKeywordShadowsSplitSpheres);
    else
        passContext.keywords.Disable(kShaderKeywordShadowsSplitSpheres);
}

// The camera-space rays to the far plane through the viewport corners (0, 0), (1, 0), (1, 1),
// (0, 1); for a stereo eye from the eye's projection.
void CornerRays(Camera& camera, GfxDevice& device, bool stereo, int32_t eye, Vector3f rays[4])
{
    const float farPlane = camera.GetProjectionFar();
    const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    if (!stereo)
    {
        // Camera space looks along negative z. Flipping z after the world-to-camera step gives
        // rays with positive depth, as in the stereo branches.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f toCamera = flip;
        toCamera *= camera.GetWorldToCameraMatrix();
        for (int32_t i = 0; i < 4; ++i)
            rays[i] =
                toCamera.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], farPlane)));
        return;
    }
    if (camera.IsImplicitProjectionMatrix())
    {
        // Half the height of the far plane: a field of view of 90 degrees with far 100 gives y =
        // 100, and an aspect of 2 gives x = 200. Both eyes get the same rays here.
        const float y = farPlane * std::tan(camera.GetFov() * 0.5f * 3.14159265f / 180.0f);
        const float x = y * camera.GetAspect();
        for (int32_t i = 0; i < 4; ++i)
            rays[i] = Vector3f(corners[i][0] == 0.0f ? -x : x, corners[i][1] == 0.0f ? -y : y, farPlane);
        return;
    }
    // With an explicit projection the corners are taken back through the inverse of the eye's
    // matrix.
    Matrix4x4f projection;
    device.GetStereoMatrix(eye, kShaderMatProj, projection);
    Matrix4x4f inverse;
    InvertMatrix4x4General(projection, inverse);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Viewport 0..1 becomes clip space -1..1.
        const float cx = corners[i][0] * 2.0f - 1.0f;
        const float cy = corners[i][1] * 2.0f - 1.0f;
        const float cz = 0.95f;
        const float px = inverse[0] * cx + inverse[4] * cy + inverse[8] * cz + inverse[12];
        const float py = inverse[1] * cx + inverse[5] * cy + inverse[9] * cz + inverse[13];
        const float pz = inverse[2] * cx + inverse[6] * cy + inverse[10] * cz + inverse[14];
        const float pw = inverse[3] * cx + inverse[7] * cy + inverse[11] * cz + inverse[15];
        // A w near zero yields the zero vector, which then also skips the scaling below, so
        // neither division can hit zero.
        Vector3f p = std::fabs(pw) <= 1e-7f ? Vector3f(0.0f, 0.0f, 0.0f) : Vector3f(px / pw, py / pw, pz / pw);
        p.z = std::fabs(p.z);
        // Stretches the point along its ray until its depth is the far plane: z 5 with far 100 is
        // multiplied by 20.
        rays[i] = p.z > 0.0f ? p * (farPlane / p.z) : p;
    }
}

// Draws the quad with the corner rays in texture coordinate 1. Without stereo it is one quad; in
// side-by-side stereo it is one quad per eye, each with its own eye mask; in modes 2 and 3 a
// single quad carries the rays of both eyes.
void DrawCollectorQuads(Camera& camera, GfxDevice& device, int32_t channels)
{
    const int32_t mode = device.GetSinglePassStereo();
    const bool stereo = mode != 0;
    const int32_t eyes = stereo ? 2 : 1;
    Vector3f rays[2][4];
    // The loop below overwrites the eye matrices, so they are saved here and restored after
    // drawing.
    device.SaveStereoMatrices();
    for (int32_t eye = 0; eye < eyes; ++eye)
    {
        // Has to run before this eye's projection is replaced, since the rays may be read from it.
        CornerRays(camera, device, stereo, eye, rays[eye]);
        if (stereo)
        {
            Matrix4x4f ortho;
            ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
            device.SetStereoMatrix(eye, kShaderMatProj, ortho);
            device.SetStereoMatrix(eye, kShaderMatView, Matrix4x4f::identity);
        }
        device.SetWorldMatrix(Matrix4x4f::identity);
    }
    const bool sideBySide = mode == kSideBySideStereo;
    const int32_t quads = sideBySide ? 2 : 1;
    const int32_t savedEyeMask = device.GetStereoEyeMask();
    const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int32_t quad = 0; quad < quads; ++quad)
    {
        // Side by side, each eye reads its own half of the texture: u runs 0 to 0.5 for quad 0 and
        // 0.5 to 1 for quad 1. The vertex positions stay 0..1 for both.
        const float offset = sideBySide ? 0.5f * float(quad) : 0.0f;
        const float width = sideBySide ? 0.5f : 1.0f;
        if (sideBySide)
            device.SetStereoEyeMask(1 << quad);
        // Outside side-by-side mode coordinate 1 holds the rays of eye 0.
        const Vector3f* eyeRays = rays[sideBySide ? quad : 0];
        device.ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
        for (int32_t i = 0; i < 4; ++i)
        {
            device.ImmediateTexCoord(0, offset + corners[i][0] * width, corners[i][1], 0.0f);
            device.ImmediateTexCoord(1, eyeRays[i].x, eyeRays[i].y, eyeRays[i].z);
            // One quad serves both eyes here, so the second eye's rays travel in an extra
            // coordinate.
            if (mode == 2 || mode == 3)
                device.ImmediateTexCoord(2, rays[1][i].x, rays[1][i].y, rays[1][i].z);
            device.ImmediateVertex(corners[i][0], corners[i][1], kQuadDepth);
        }
        device.ImmediateEnd();
    }
    if (sideBySide)
        device.SetStereoEyeMask(savedEyeMask);
    device.RestoreStereoMatrices();
}
} // namespace

// Writes the matrices of cascades 1 to 3; the first is only read, as the reference for the scales.
void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[4], int32_t cascadeCount,
                                   const float splitDistances[5], const Vector4f splitSpheres[4],
                                   ShaderPassContext& passContext)
{
    BuiltinParamValues& block = GetGfxDevice().GetBuiltinParamValuesForWrite();
    WriteMatrix(block, "vorun_WorldToShadow1", worldToShadow[1]);
    WriteMatrix(block, "vorun_WorldToShadow2", worldToShadow[2]);
    WriteMatrix(block, "vorun_WorldToShadow3", worldToShadow[3]);
    // Five distances bound four cascades, so near and far are the same list shifted by one: 0, 10,
    // 30, 70, 150 gives near (0, 10, 30, 70) and far (10, 30, 70, 150).
    WriteVector(block, "_LightSplitsNear",
                Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    WriteVector(block, "_LightSplitsFar",
                Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    const char* sphereNames[4] = {"vorun_ShadowSplitSpheres0", "vorun_ShadowSplitSpheres1", "vorun_ShadowSplitSpheres2",
                                  "vorun_ShadowSplitSpheres3"};
    for (int32_t i = 0; i < 4; ++i)
        WriteVector(block, sphereNames[i], splitSpheres[i]);
    // Gathers the w of the four spheres into one vector.
    WriteVector(block, "vorun_ShadowSplitSqRadii",
                Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    // Scales are relative to cascade 0: column lengths of 0.1 and 0.05 give cascade 1 a scale of
    // about 2.
    const float first = FirstColumnLength(worldToShadow[0]);
    WriteVector(block, "vorun_ShadowCascadeScales",
                Vector4f(1.0f, first / FirstColumnLength(worldToShadow[1]), first / FirstColumnLength(worldToShadow[2]),
                         first / FirstColumnLength(worldToShadow[3])));
    // The matrices were stored straight into the block, so the change is marked by hand once the
    // values are in.
    block.changed = 1;
    if (cascadeCount <= 1)
        passContext.keywords.Enable(kShaderKeywordShadowsSingleCascade);
    else
        passContext.keywords.Disable(kShaderKeywordShadowsSingleCascade);
}

// Takes over the shadow map: it is released on both ways out, so the caller must not use it
// afterwards. The returned mask is a temporary buffer that is not released here, and it is null
// when the collector is disabled or no buffer was obtained.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, SharedLightData& light, RenderTexture* shadowMap,
                                         int32_t shadowType, int32_t shadowProjection, ShaderPassContext& passContext,
                                         uint32_t activationFlags)
{
    // No camera of this player culls both eyes at once, so the shadow map always goes back.
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    BuiltinShaderSettings* entry =
        settings != nullptr ? &settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows) : nullptr;
    if (entry != nullptr && entry->IsEnabled())
    {
        // Fills the shared pointer in place; the ID is noted next so that clean-up can check the
        // object.
        entry->GetOrCreateMaterial(g_CollectorMaterial, 1);
        if (g_CollectorMaterial != nullptr)
            g_CollectorMaterialID = g_CollectorMaterial->GetInstanceID();
    }
    if (entry == nullptr || !entry->IsEnabled() || g_CollectorMaterial == nullptr)
    {
        if (!g_DisabledWarningGiven)
            WarningString("Screenspace cascaded shadow map support is disabled in graphics settings");
        // Set even when the warning was already given, so the message appears once until clean-up
        // resets it.
        g_DisabledWarningGiven = true;
        GetRenderBufferManager().ReleaseTempBuffer(shadowMap);
        return nullptr;
    }

    // Keywords for the collecting pass itself, which reads the depth shadow map and not a screen
    // mask. Soft is off here because filtering is chosen by pass; it is set from the shadow type
    // after the draw.
    passContext.keywords.Enable(kShaderKeywordShadowsDepth);
    passContext.keywords.Disable(kShaderKeywordShadowsScreen);
    passContext.keywords.Disable(kShaderKeywordShadowsCube);
    passContext.keywords.Disable(kShaderKeywordShadowsSoft);
    SetSplitSpheresKeyword(passContext, shadowType, shadowProjection);

    GfxDevice& device = GetGfxDevice();
    RenderTexture* mask = GetRenderBufferManager().GetTempBufferWithSize(-1, -1, 0, kRTFormatARGB32, 0u, 0, 1, 0);
    // Without a mask the drawing and both light events are skipped, but the release and the final
    // keywords below still happen.
    if (mask != nullptr)
    {
        mask->SetName("Screenspace ShadowMap");
        RenderTexture::SetActive(mask, 0, -1, 0, activationFlags);
        device.Clear(Camera::kClearColorBit, ColorRGBAf(1.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0);
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);

        FastPropertyName shadowMapName;
        shadowMapName.Init("_ShadowMapTexture");
        // Textures go on the material before SetPass applies it.
        g_CollectorMaterial->SetTexture(shadowMapName,
                                        shadowMap != nullptr ? shadowMap->GetInstanceID() : kInstanceIDNone);
        if (passContext.keywords.IsEnabled(kShaderKeywordStereoCubemapRenderOn))
        {
            FastPropertyName worldName;
            worldName.Init("_ODSWorldTexture");
            const RenderTexture* world = camera.GetWorldPositionTexture();
            g_CollectorMaterial->SetTexture(worldName, world != nullptr ? world->GetInstanceID() : kInstanceIDNone);
        }
        // The mask is already active and cleared, so what these commands draw lands in it ahead of
        // the collector quad.
        RunLightEvent(light, kLightEventBeforeScreenspaceMask, passContext);

        Shader* shader = g_CollectorMaterial->GetShader();
        const int32_t pass =
            ChooseScreenSpaceShadowPass(*shader, SoftFilteringApplies(shadowType), UsesInverseProjection(camera));
        const int32_t channels = g_CollectorMaterial->SetPass(pass, passContext, shader->GetActiveSubShaderIndex());
        // A negative result means the pass could not be set; the mask then keeps its clear colour
        // and whatever the light event drew.
        if (channels >= 0)
            DrawCollectorQuads(camera, device, channels);
    }
    // Only now, as the quads above sample the shadow map.
    GetRenderBufferManager().ReleaseTempBuffer(shadowMap);

    // From here on the keywords describe the drawing that follows, which reads the screen mask
    // instead of the depth map.
    if (shadowType == 2)
        passContext.keywords.Enable(kShaderKeywordShadowsSoft);
    else
        passContext.keywords.Disable(kShaderKeywordShadowsSoft);
    SetSplitSpheresKeyword(passContext, shadowType, shadowProjection);
    passContext.keywords.Enable(kShaderKeywordShadowsScreen);
    passContext.keywords.Disable(kShaderKeywordShadowsDepth);
    passContext.keywords.Disable(kShaderKeywordShadowsCube);
    // Runs last, so the light's commands see the final keywords.
    if (mask != nullptr)
        RunLightEvent(light, kLightEventAfterScreenspaceMask, passContext);
    return mask;
}

void CleanupScreenSpaceShadowCollector()
{
    // The object may have been destroyed elsewhere, leaving the pointer stale. It is destroyed
    // only if its ID still resolves to the same object.
    if (g_CollectorMaterial != nullptr && ResolvePPtr(g_CollectorMaterialID) == g_CollectorMaterial)
        DestroySingleObject(g_CollectorMaterial);
    g_CollectorMaterial = nullptr;
    g_CollectorMaterialID = kInstanceIDNone;
    // With all three values reset, a later run creates the material afresh and can warn again.
    g_DisabledWarningGiven = false;
}
