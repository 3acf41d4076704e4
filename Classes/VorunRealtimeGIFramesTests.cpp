// Realtime GI in a written scene: a white floor between a red wall (facing +x) and a white wall
// (facing -z), a directional light on both, eight light probes around a sphere that blends them,
// the walls' and floor's forward pass adding the realtime lightmap "vorun_DynamicLightmap" that the
// GI worker threads solve, and their meta pass giving albedo and emission. Booted by the
// application controller on the OpenGL ES device over Mesa in a child process (a death test);
// the GI frame update is followed frame by frame. Checked: the outputs become ready, the meta
// pass rendered the red wall's albedo, the sphere's probe light is red, a lit frame matches the
// golden TestImages/realtime-gi-lit.png, the system's debug views show its albedo, irradiance and
// input points, a six-pass skybox is captured with each face from its own pass; the light then
// turns off the red wall and a later frame, whose floor has lost the red bounce, matches
// TestImages/realtime-gi-turned.png; last, an emissive colour on the white wall brightens the
// floor without a new albedo render. Lighting converges within tens of solve passes and each
// frame's update waits for the pass the frame before queued, so the compared frames come long after.
// VORUN_REWRITE_GOLDEN=1 accepts new images.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GI/Engine/GIDebugTextures.h"
#include "Runtime/GI/Engine/GIEnvironmentCapture.h"
#include "Runtime/GI/Engine/GISystemTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Primitives/Sanitizers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr const char* kLitGolden = VORUN_SHELL_TEST_IMAGES "/realtime-gi-lit.png";
constexpr const char* kTurnedGolden = VORUN_SHELL_TEST_IMAGES "/realtime-gi-turned.png";

// Frames of the GI update: the light turns after kTurnFrame, the emissive colour is set after
// kEmissiveFrame. The PNGs compared are kSettleFrames before each change: a PNG's index and the GI
// update's frame count may differ by the frames the scene took to load.
constexpr int kTurnFrame = 60;
constexpr int kEmissiveFrame = 120;
constexpr int kLastFrame = 180;
constexpr int kSettleFrames = 10;

constexpr float kCameraPosition[3] = {3.4f, 1.7f, -1.6f};
constexpr float kCameraRotation[4] = {0.122304f, -0.379315f, 0.05066f, 0.915748f};
// The sun's travel: down onto the floor and the red wall, then down onto the floor from the other
// side, which leaves the red wall's face unlit.
constexpr float kSunOnRedWall[4] = {0.335356f, -0.527461f, 0.237929f, 0.743446f};
constexpr float kSunTurned[4] = {0.335356f, 0.527461f, -0.237929f, 0.743446f};

std::string QuaternionJson(const float (&q)[4])
{
    return R"({"x": )" + JsonNumber(q[0]) + R"(, "y": )" + JsonNumber(q[1]) + R"(, "z": )" + JsonNumber(q[2]) +
           R"(, "w": )" + JsonNumber(q[3]) + "}";
}

// The forward base pass: the material colour times the realtime lightmap (RGB9e5, read as it is)
// plus a little of the sun's direct light; the meta pass writes the colour as albedo and
// "_EmissionColor" as emission into the second UV set's lightmap space.
std::string GILitShaderJson()
{
    const std::string forward = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_WorldToObject;
uniform highp mat4 vorun_MatrixVP;
uniform highp vec4 vorun_DynamicLightmapST;
in highp vec3 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD1;
out mediump vec3 vs_NORMAL;
out highp vec2 vs_LIGHTMAP;
void main()
{
    vs_NORMAL = normalize((vec4(in_NORMAL0, 0.0) * vorun_WorldToObject).xyz);
    vs_LIGHTMAP = in_TEXCOORD1 * vorun_DynamicLightmapST.xy + vorun_DynamicLightmapST.zw;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp sampler2D vorun_DynamicLightmap;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_LIGHTMAP;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 direct = 0.25 * max(dot(normalize(vs_NORMAL), _WorldSpaceLightPos0.xyz), 0.0) * _LightColor0.rgb;
    mediump vec3 indirect = vec3(0.0);
#ifdef DYNAMICLIGHTMAP_ON
    indirect = 2.0 * texture(vorun_DynamicLightmap, vs_LIGHTMAP).rgb;
#endif
    SV_Target0 = vec4(min(_Color.rgb * (direct + indirect), vec3(1.0)), 1.0);
}
#endif
)";
    const std::string meta = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 vorun_MatrixVP;
uniform highp vec4 vorun_DynamicLightmapST;
in highp vec3 in_POSITION0;
in highp vec2 in_TEXCOORD1;
void main()
{
    gl_Position = vorun_MatrixVP * vec4(in_TEXCOORD1 * vorun_DynamicLightmapST.xy + vorun_DynamicLightmapST.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 _EmissionColor;
uniform mediump vec4 vorun_MetaFragmentControl;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    if (vorun_MetaFragmentControl.x > 0.5)
        SV_Target0 = vec4(_Color.rgb, 1.0);
    else if (vorun_MetaFragmentControl.y > 0.5)
        SV_Target0 = vec4(_EmissionColor.rgb, 1.0);
    else
        SV_Target0 = vec4(0.0);
}
#endif
)";
    const auto quote = [](const std::string& program)
    {
        std::string quoted;
        for (const char c : program)
            quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
        return quoted;
    };
    // A variant's keywords select it; its program defines the lightmap keyword itself.
    const std::string lightmapped =
        "#version 300 es\n#define DYNAMICLIGHTMAP_ON 1" + forward.substr(forward.find('\n'));
    std::string variants;
    for (const char* keywords :
         {"[]", R"(["DIRECTIONAL"])", R"(["DYNAMICLIGHTMAP_ON"])", R"(["DIRECTIONAL", "DYNAMICLIGHTMAP_ON"])"})
    {
        const bool dynamic = std::string(keywords).find("DYNAMICLIGHTMAP_ON") != std::string::npos;
        variants +=
            (variants.empty() ? "" : ", ") + std::string(R"({"keywords": )") + keywords +
            R"(, "channels": [[0, 0], [1, 1], [5, 5]], "sourceMap": 35, )" +
            (dynamic ? R"("textures": [{"name": "vorun_DynamicLightmap", "index": 0, "sampler": 0, "dim": 2}], )"
                     : "") +
            R"("glsl": ")" + quote(dynamic ? lightmapped : forward) + R"("})";
    }
    return R"({"name": "Test/GI Lit", "platforms": [9],
      "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]},
                     {"name": "_EmissionColor", "type": "Color", "default": [0, 0, 0, 1]}],
      "subShaders": [{"tags": {"RenderType": "Opaque"}, "passes": [
        {"name": "FORWARD", "tags": {"LIGHTMODE": "FORWARDBASE"},
         "state": {"zTest": 4, "zWrite": 1, "cull": 2, "colorMask": 15}, "variants": [)" +
           variants + R"(]},
        {"name": "META", "tags": {"LIGHTMODE": "META"},
         "state": {"zTest": 8, "zWrite": 0, "cull": 0, "colorMask": 15},
         "variants": [{"keywords": [], "channels": [[0, 0], [5, 5]], "sourceMap": 33, "glsl": ")" +
           quote(meta) + R"("}]}]}]})";
}

// A six-sided skybox whose pass k draws the flat red (k + 1) / 8, so that a captured face shows
// which pass drew it.
std::string SixPassSkyboxShaderJson()
{
    std::string passes;
    for (int pass = 0; pass < 6; ++pass)
    {
        // JSON text: the program's line breaks are escaped.
        const std::string program = "#version 300 es\\n#ifdef VERTEX\\nuniform highp mat4 vorun_ObjectToWorld;\\n"
                                    "uniform highp mat4 vorun_MatrixVP;\\nin highp vec3 in_POSITION0;\\n"
                                    "void main() { gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * "
                                    "vec4(in_POSITION0, 1.0)); }\\n#endif\\n#ifdef FRAGMENT\\n"
                                    "uniform mediump vec4 _LightColor0;\\n"
                                    "layout(location = 0) out mediump vec4 SV_Target0;\\n"
                                    "void main() { SV_Target0 = vec4(" +
                                    JsonNumber(float(pass + 1) / 8.0f) + ", _LightColor0.g, 0.0, 1.0); }\\n#endif\\n";
        passes += (passes.empty() ? "" : ", ") +
                  std::string(R"({"state": {"zTest": 8, "zWrite": 0, "cull": 0, "colorMask": 15},
         "variants": [{"keywords": [], "channels": [[0, 0]], "sourceMap": 1, "glsl": ")") +
                  program + R"("}]})";
    }
    return R"({"name": "Test/Six Sided Sky", "platforms": [9], "subShaders": [{"tags": {"RenderType": "Background"},
      "passes": [)" +
           passes + "]}]}";
}

std::string ProjectJson()
{
    const std::string none = R"({"x": 0, "y": 0, "z": 0, "w": 1})";
    const std::string wallTurn = R"({"x": 0, "y": 0, "z": -0.7071068, "w": 0.7071068})";
    const std::string backTurn = R"({"x": -0.7071068, "y": 0, "z": 0, "w": 0.7071068})";
    return R"({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "QualitySettings", "quality": {"levels": [{"name": "GI", "pixelLightCount": 4, "shadows": 0, "antiAliasing": 0, "vSyncCount": 0}]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Room.vorun",
    "objects": [
      {"class": "RenderSettings", "id": 1, "fields": {"m_AmbientMode": 3,
        "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}},
      {"class": "LightmapSettings", "id": 2, "fields": {"m_LightProbes": {"file": "sharedassets0.assets", "ref": 5},
        "m_LightmapsMode": 0}},
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10},
        "m_LocalPosition": {"x": )" +
           JsonNumber(kCameraPosition[0]) + R"(, "y": )" + JsonNumber(kCameraPosition[1]) + R"(, "z": )" +
           JsonNumber(kCameraPosition[2]) + R"(}, "m_LocalRotation": )" + QuaternionJson(kCameraRotation) + R"(,
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.05, "g": 0.05, "b": 0.05, "a": 1}, "m_RenderingPath": 1, "m_HDR": false,
        "m_AllowMSAA": false, "near clip plane": 0.3, "far clip plane": 100}},
      {"class": "GameObject", "id": 14, "fields": {"m_Name": "Sun", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 15}}, {"component": {"ref": 16}}]}},
      {"class": "Transform", "id": 15, "fields": {"m_GameObject": {"ref": 14},
        "m_LocalPosition": {"x": 1, "y": 4, "z": 1}, "m_LocalRotation": )" +
           QuaternionJson(kSunOnRedWall) + R"(}},
      {"class": "Light", "id": 16, "fields": {"m_GameObject": {"ref": 14}, "m_Enabled": 1, "m_Type": 1,
        "m_Intensity": 1.2, "m_BounceIntensity": 1, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}}},
      )" + RendererObjectsJson(20, "Floor", R"({"x": 0, "y": 0, "z": 0})", none, 1.0f, 3, 6, 0) +
           ",\n      " + RendererObjectsJson(30, "Red wall", R"({"x": 0, "y": 2, "z": 0})", wallTurn, 1.0f, 3, 7, 0) +
           ",\n      " + RendererObjectsJson(40, "White wall", R"({"x": 0, "y": 0, "z": 2})", backTurn, 1.0f, 3, 6, 0) +
           ",\n      " + RendererObjectsJson(50, "Sphere", R"({"x": 1.1, "y": 0.6, "z": 1.1})", none, 0.6f, 4, 8, 1) +
           R"(,
      {"class": "PreloadData", "id": 100, "fields": {"m_Name": "GI assets", "m_Assets": [
        {"file": "sharedassets0.assets", "ref": 3}, {"file": "sharedassets0.assets", "ref": 4},
        {"file": "sharedassets0.assets", "ref": 5}, {"file": "sharedassets0.assets", "ref": 6},
        {"file": "sharedassets0.assets", "ref": 7}, {"file": "sharedassets0.assets", "ref": 8},
        {"file": "sharedassets0.assets", "ref": 9}, {"file": "sharedassets0.assets", "ref": 10},
        {"file": "sharedassets0.assets", "ref": 11}, {"file": "sharedassets0.assets", "ref": 12}]}}
    ],
    "assets": [
      {"class": "Mesh", "id": 3, "fields": {"m_Name": "Quad"}, "mesh": {"vertices": [[0, 0, 0], [2, 0, 0], [2, 0, 2], [0, 0, 2]],
        "normals": [[0, 1, 0], [0, 1, 0], [0, 1, 0], [0, 1, 0]],
        "uv2": [[0, 0], [1, 0], [1, 1], [0, 1]], "subMeshes": [{"indices": [0, 2, 1, 0, 3, 2]}]}},
      {"class": "Mesh", "id": 4, "fields": {"m_Name": "Sphere"}, "mesh": )" +
           SphereMeshJson() + R"(},
      {"class": "LightProbes", "id": 5, "fields": {"m_Name": "Probes"}, "lightProbes": {
        "positions": [[0.4, 0.2, 0.4], [1.8, 0.2, 0.4], [0.4, 1.4, 0.4], [1.8, 1.4, 0.4],
                      [0.4, 0.2, 1.8], [1.8, 0.2, 1.8], [0.4, 1.4, 1.8], [1.8, 1.4, 1.8]],
        "colors": [[0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0]],
        "probeSets": [{"hash": "000102030405060708090a0b0c0d0e0f", "offset": 0, "size": 8}]}},
      {"class": "Material", "id": 6, "fields": {"m_Name": "White", "m_Shader": {"ref": 9}, "m_LightmapFlags": 1},
        "material": {"colors": {"_Color": [0.9, 0.9, 0.9, 1]}}},
      {"class": "Material", "id": 7, "fields": {"m_Name": "Red", "m_Shader": {"ref": 9}, "m_LightmapFlags": 1},
        "material": {"colors": {"_Color": [0.9, 0.1, 0.1, 1]}}},
      {"class": "Material", "id": 8, "fields": {"m_Name": "Probe Lit", "m_Shader": {"ref": 10}}},
      {"class": "Shader", "id": 9, "shader": )" +
           GILitShaderJson() + R"(},
      {"class": "Shader", "id": 10, "shader": )" +
           ProbeLightingShaderJson() + R"(},
      {"class": "Material", "id": 11, "fields": {"m_Name": "Six Sided Sky", "m_Shader": {"ref": 12}}},
      {"class": "Shader", "id": 12, "shader": )" +
           SixPassSkyboxShaderJson() + R"(}
    ],
    "realtimeGI": {"atlasSize": 32, "bounceScale": 1, "renderers": [{"renderer": 23, "resolution": 8},
      {"renderer": 33, "resolution": 8}, {"renderer": 43, "resolution": 8}]}
  }]
})";
}

// What the frame hook saw, reported after the run.
struct GIFrameLog
{
    int frames = 0;
    int readyFrame = -1;
    bool irradianceRGB9e5 = false;
    bool redAlbedoRendered = false;
    std::array<float, 3> probeLight{};
    bool emissiveApplied = false;
    size_t albedoRendersAfterEmissive = 0;
    std::vector<std::string> problems;
};
GIFrameLog g_Log;
PlayerLoopUpdateFunction g_GIUpdate = nullptr;

Transform* FindTransform(const char* name)
{
    GameObject* object = FindLoadedObject<GameObject>(name);
    Vorun::Component* component =
        object != nullptr ? GameObject::QueryComponentByType(*object, Transform::GetClassType()) : nullptr;
    return static_cast<Transform*>(component);
}

MeshRenderer* FindRenderer(const char* name)
{
    GameObject* object = FindLoadedObject<GameObject>(name);
    Vorun::Component* component =
        object != nullptr ? GameObject::QueryComponentByType(*object, MeshRenderer::GetClassType()) : nullptr;
    return static_cast<MeshRenderer*>(component);
}

// Any texel of a loaded system's rendered albedo that is the red wall's colour.
bool HasRedAlbedo(EnlightenRuntimeManager& manager)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return false;
    for (const EnlightenSystemInformation& system : settings->GetEnlightenSceneMapping().m_Systems)
    {
        RadiosityData* data = manager.GetDataStore().FindSystemData(system.radiositySystemHash);
        int32_t width = 0, height = 0;
        const uint8_t* albedo = data != nullptr ? data->PeekAlbedoTextureData() : nullptr;
        if (albedo == nullptr || !data->GetTextureSize(width, height))
            continue;
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        {
            if (albedo[i * 4] > 200 && albedo[i * 4 + 1] < 60 && albedo[i * 4 + 3] == 255)
                return true;
        }
    }
    return false;
}

// The system's debug views: the albedo the meta pass rendered, the irradiance from the atlas and
// the input points' light, named and sized by their types.
void CheckDebugTextures(EnlightenRuntimeManager& manager)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr || settings->GetEnlightenSceneMapping().m_Systems.empty())
    {
        g_Log.problems.push_back("no GI system for the debug views");
        return;
    }
    const Hash128 system = settings->GetEnlightenSceneMapping().m_Systems[0].inputSystemHash;
    for (const int32_t type : {kGITextureAlbedo, kGITextureIrradiance, kGITextureInputWorkspace})
    {
        int32_t width = 0, height = 0;
        const bool sized = GetDebugTextureSize(manager, system, type, width, height);
        Object* object = LookUpRegistered(CreateDebugTexture(manager, system, type));
        Texture2D* texture =
            object != nullptr && object->Is(Texture2D::GetClassType()) ? static_cast<Texture2D*>(object) : nullptr;
        const std::string name = "Vorun GI (" + std::to_string(width) + "x" + std::to_string(height) + ")" +
                                 GetGITextureTypeInfo(type, manager.IsIrradianceRGB9E5()).nameSuffix;
        if (!sized || texture == nullptr || name != texture->GetName() || texture->GetDataWidth() != width)
        {
            g_Log.problems.push_back("no debug view of type " + std::to_string(type) + " named " + name);
            continue;
        }
        // Somewhere in each view there is light or colour.
        bool lit = false;
        for (int32_t y = 0; y < height && !lit; ++y)
            for (int32_t x = 0; x < width && !lit; ++x)
                lit = texture->GetPixel(0, x, y).r > 0.05f;
        if (!lit)
            g_Log.problems.push_back("the debug view " + name + " is black");
        DestroySingleObject(texture);
    }
}

// The environment captured from a six-pass skybox, each face drawn by its own pass, and the
// environment hash following the skybox. The scene's flat ambient is put back before the next frame.
void CheckSkyboxCapture()
{
    RenderSettings* render = GetRenderSettings();
    Material* sky = FindLoadedObject<Material>("Six Sided Sky");
    if (render == nullptr || sky == nullptr)
    {
        g_Log.problems.push_back("no render settings or skybox material");
        return;
    }
    const Hash128 flat = HashGIEnvironment();
    const int32_t mode = render->GetAmbientMode();
    render->SetAmbientMode(0);
    render->SetSkyboxMaterialID(sky->GetInstanceID());
    std::vector<float> texels(8 * 8 * 6 * 4, -1.0f);
    const bool captured = CaptureGIEnvironment(8, texels.data());
    const Hash128 skybox = HashGIEnvironment();
    render->SetSkyboxMaterialID(kInstanceIDNone);
    render->SetAmbientMode(mode);
    if (!captured || skybox == flat || skybox == Hash128())
    {
        g_Log.problems.push_back("the skybox was not captured or its hash did not change");
        return;
    }
    // Faces +X, -X, +Y, -Y, +Z, -Z are drawn by passes 2, 3, 4, 5, 0, 1; every texel of a face,
    // corners included, shows its pass. The passes write the light's green, which the capture
    // leaves black.
    constexpr int kFacePass[6] = {2, 3, 4, 5, 0, 1};
    for (int face = 0; face < 6; ++face)
    {
        const float expected = GammaToLinearSpace(float(kFacePass[face] + 1) / 8.0f);
        for (int texel = 0; texel < 8 * 8; ++texel)
        {
            const float* rgba = &texels[size_t(face * 8 * 8 + texel) * 4];
            if (std::fabs(rgba[0] - expected) > 0.02f || rgba[1] > 0.02f || rgba[2] > 0.02f)
            {
                g_Log.problems.push_back("the skybox's face " + std::to_string(face) + " has red " +
                                         std::to_string(rgba[0]) + " at texel " + std::to_string(texel) +
                                         ", not that of pass " + std::to_string(kFacePass[face]));
                break;
            }
        }
    }
}

// Runs in place of the GI frame update of every frame, around it.
void FollowGIFrame()
{
    EnlightenRuntimeManager* manager = GetRealtimeGIManager();
    // The solve pass the last update queued, which ran beside the rest of that frame, is finished
    // before this update queues the next: one pass a frame however fast the worker runs, so that
    // the frames compared come out the same on a loaded machine.
    if (manager != nullptr && manager->GetUpdateManager() != nullptr)
        manager->GetUpdateManager()->Flush();
    g_GIUpdate();
    manager = GetRealtimeGIManager();
    if (manager == nullptr)
        return;
    const int frame = ++g_Log.frames;
    if (g_Log.readyFrame < 0 && manager->GetSystemCount() > 0 && manager->AreOutputsReady())
        g_Log.readyFrame = frame;
    if (frame == kTurnFrame)
    {
        g_Log.irradianceRGB9e5 = manager->IsIrradianceRGB9E5();
        g_Log.redAlbedoRendered = HasRedAlbedo(*manager);
        // The probe light's constant term per channel, averaged over the probes.
        const std::vector<float>& probes = manager->GetProbeOutputBuffer();
        const size_t count = probes.size() / EnlightenRuntimeManager::kFloatsPerProbe;
        for (size_t p = 0; p < count; ++p)
            for (size_t c = 0; c < 3; ++c)
                g_Log.probeLight[c] += probes[p * EnlightenRuntimeManager::kFloatsPerProbe + c * 9] / float(count);
        CheckDebugTextures(*manager);
        CheckSkyboxCapture();
        Transform* sun = FindTransform("Sun");
        if (sun == nullptr)
            g_Log.problems.push_back("no sun to turn");
        else
            sun->SetRotation(Quaternionf(kSunTurned[0], kSunTurned[1], kSunTurned[2], kSunTurned[3]));
    }
    if (frame == kEmissiveFrame)
    {
        MeshRenderer* wall = FindRenderer("White wall");
        g_Log.emissiveApplied = wall != nullptr && manager->SetRendererEmissiveColour(*wall, ColorRGBAf(1, 1, 1, 1));
    }
    if (frame > kEmissiveFrame)
        g_Log.albedoRendersAfterEmissive += manager->GetAlbedoRenderQueue().size();
}

void HookGIUpdate()
{
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateEnlightenRuntimeUpdate];
    g_GIUpdate = slot;
    if (slot != nullptr)
        slot = &FollowGIFrame;
}

// The projection of a world point into the 160 x 240 frame (row 0 at the top), by the camera's
// placement and its vertical field of view of 60 degrees.
void PixelOf(const std::array<float, 3>& world, size_t& x, size_t& y)
{
    const Quaternionf rotation(kCameraRotation[0], kCameraRotation[1], kCameraRotation[2], kCameraRotation[3]);
    const Vector3f local =
        RotateVectorByQuat(Inverse(rotation), Vector3f(world[0] - kCameraPosition[0], world[1] - kCameraPosition[1],
                                                       world[2] - kCameraPosition[2]));
    const float tanHalf = std::tan(0.5235988f);
    const float u = 0.5f + 0.5f * (local.x / local.z) / (tanHalf * 160.0f / 240.0f);
    const float v = 0.5f - 0.5f * (local.y / local.z) / tanHalf;
    x = size_t(std::clamp(u, 0.0f, 0.999f) * 160.0f);
    y = size_t(std::clamp(v, 0.0f, 0.999f) * 240.0f);
}

std::array<int, 3> PixelAt(const std::vector<uint8_t>& rgba, const std::array<float, 3>& world)
{
    size_t x = 0, y = 0;
    PixelOf(world, x, y);
    const size_t at = (y * 160 + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

std::string Text(const std::array<int, 3>& c)
{
    return std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]);
}

bool ReadFrame(const std::string& folder, int index, std::string& path, std::vector<uint8_t>& pixels,
               std::vector<std::string>& problems)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", index);
    path = folder + name;
    uint32_t width = 0, height = 0;
    if (ReadPNG(path, width, height, pixels) && width == 160 && height == 240)
        return true;
    problems.push_back(path + " is not a 160 x 240 PNG");
    return false;
}

void RunRealtimeGIFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, ProjectJson());
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&HookGIUpdate);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), kLastFrame + 2);
    std::vector<std::string>& problems = g_Log.problems;
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (g_Log.frames < kLastFrame)
        problems.push_back("the GI update ran " + std::to_string(g_Log.frames) + " frames");
    if (g_Log.readyFrame < 0 || g_Log.readyFrame >= kTurnFrame / 2)
        problems.push_back("the outputs were ready at frame " + std::to_string(g_Log.readyFrame));
    if (!g_Log.irradianceRGB9e5)
        problems.push_back("the irradiance is not RGB9e5, which the forward pass reads as it is");
    if (!g_Log.redAlbedoRendered)
        problems.push_back("the meta pass rendered no red albedo");
    const std::array<float, 3>& probe = g_Log.probeLight;
    if (!(probe[0] > 1.15f * probe[1] && probe[0] > 1.15f * probe[2] && probe[1] > 0.0f))
        problems.push_back("the probe light is not reddish: " + std::to_string(probe[0]) + ", " +
                           std::to_string(probe[1]) + ", " + std::to_string(probe[2]));
    if (!g_Log.emissiveApplied)
        problems.push_back("the white wall's emissive colour was not applied");
    if (g_Log.albedoRendersAfterEmissive != 0)
        problems.push_back("the emissive colour asked for an albedo render");

    // The floor beside the red wall, in the middle of the room and beside the white wall.
    const std::array<float, 3> besideRed{0.15f, 0.0f, 1.0f}, middle{1.3f, 0.0f, 0.5f}, besideWhite{1.3f, 0.0f, 1.85f};
    std::string lit, turned, emissive;
    std::vector<uint8_t> litPixels, turnedPixels, emissivePixels;
    if (ReadFrame(frames, kTurnFrame - kSettleFrames, lit, litPixels, problems) &&
        ReadFrame(frames, kEmissiveFrame - kSettleFrames, turned, turnedPixels, problems) &&
        ReadFrame(frames, kLastFrame - kSettleFrames, emissive, emissivePixels, problems))
    {
        const std::array<int, 3> red = PixelAt(litPixels, besideRed), plain = PixelAt(litPixels, middle);
        if (!(red[0] > red[1] + 12 && red[0] - red[1] > plain[0] - plain[1] + 8))
            problems.push_back("the floor beside the red wall has no red bounce: " + Text(red) + " against " +
                               Text(plain));
        const std::array<int, 3> faded = PixelAt(turnedPixels, besideRed);
        if (!(faded[0] - faded[1] < red[0] - red[1] - 8))
            problems.push_back("the red bounce did not fade: " + Text(faded) + " after " + Text(red));
        const std::array<int, 3> before = PixelAt(turnedPixels, besideWhite),
                                 after = PixelAt(emissivePixels, besideWhite);
        if (!(after[1] > before[1] + 8))
            problems.push_back("the emissive wall did not light the floor: " + Text(after) + " after " + Text(before));
        if (const ::testing::AssertionResult matches = MatchesGoldenImage(lit, kLitGolden); !matches)
            problems.push_back(matches.message());
        if (const ::testing::AssertionResult matches = MatchesGoldenImage(turned, kTurnedGolden); !matches)
            problems.push_back(matches.message());
    }
    ReportProblemsAndExit(problems, "realtime GI frames checked");
}

TEST(VorunRealtimeGIFrames, BounceLightFollowsTheSunAndTheEmissiveWallAndMatchesTheGoldens)
{
    const char* rewrite = std::getenv("VORUN_REWRITE_GOLDEN");
    const bool rewriting = rewrite != nullptr && std::string(rewrite) == "1";
    if (!rewriting && !(std::filesystem::exists(kLitGolden) && std::filesystem::exists(kTurnedGolden)))
        GTEST_SKIP() << "no golden images: run with VORUN_REWRITE_GOLDEN=1 to write them";
    // Mesa is not instrumented, and TSan cannot see the order llvmpipe's rasteriser threads keep
    // among themselves: under TSan the child draws without them.
    if (VORUN_THREAD_SANITIZER)
        setenv("LP_NUM_THREADS", "0", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunRealtimeGIFrames(), testing::ExitedWithCode(0), "realtime GI frames checked\n$");
}
} // namespace
