#include "Tools/DataWriter/SampleScene.h"

#include "Tools/DataWriter/BuiltinResources.h"
#include "Tools/DataWriter/PaintedImage.h"
#include "Tools/DataWriter/SampleSceneDeferred.h"
#include "Tools/DataWriter/SampleSceneMeshes.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/SampleShadowedScene.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace
{
constexpr const char* kSharedAssets = "sharedassets0.assets";

// Local ids of sharedassets0.assets.
constexpr int kCheckerTexture = 2;
constexpr int kCheckerMaterial = 3;
constexpr int kPaintedMaterial = 4;
constexpr int kSkyMaterial = 5;
constexpr int kBlitShader = 6;
constexpr int kSkyboxShader = 7;
constexpr int kTexturedShader = 8;
constexpr int kPaintedShader = 9;
constexpr int kFirstMesh = 10;

// Local ids of level0.
constexpr int kSunLight = 22;

// Local ids of the splash screen's logos and shader in sharedassets0.assets (read when the splash
// begins, after graphics start, so the shader is made for the device; the halos variant's GUI layer
// draws through the same shader). The engine logo is the built-in resource file's.
constexpr int kWideLogoTexture = 30;
constexpr int kSquareLogoTexture = 31;
constexpr int kWideLogoSprite = 32;
constexpr int kSquareLogoSprite = 33;
constexpr int kGUITextureShader = 34;
// The halo shader of the variant with halos, in sharedassets0.assets.
constexpr int kHaloShader = 35;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", std::fabs(value) < 1e-7 ? 0.0 : value);
    return text;
}

std::string Ref(int id) { return R"({"ref": )" + std::to_string(id) + "}"; }
std::string Ref(const char* file, int id)
{
    return R"({"file": ")" + std::string(file) + R"(", "ref": )" + std::to_string(id) + "}";
}

std::string Vector3(double x, double y, double z)
{
    return R"({"x": )" + Number(x) + R"(, "y": )" + Number(y) + R"(, "z": )" + Number(z) + "}";
}

// Rotation by Euler angles in degrees, applied z, then x, then y.
std::string Rotation(double x, double y, double z)
{
    const double toHalfRadians = 3.14159265358979323846 / 360.0;
    const double cx = std::cos(x * toHalfRadians), sx = std::sin(x * toHalfRadians);
    const double cy = std::cos(y * toHalfRadians), sy = std::sin(y * toHalfRadians);
    const double cz = std::cos(z * toHalfRadians), sz = std::sin(z * toHalfRadians);
    const double qx = cy * sx * cz + sy * cx * sz;
    const double qy = sy * cx * cz - cy * sx * sz;
    const double qz = cy * cx * sz - sy * sx * cz;
    const double qw = cy * cx * cz + sy * sx * sz;
    return R"({"x": )" + Number(qx) + R"(, "y": )" + Number(qy) + R"(, "z": )" + Number(qz) + R"(, "w": )" +
           Number(qw) + "}";
}

std::string GameObject(int id, const std::string& name, std::initializer_list<int> components)
{
    std::string list;
    for (const int component : components)
        list += (list.empty() ? "" : ", ") + std::string(R"({"component": )") + Ref(component) + "}";
    return R"({"class": "GameObject", "id": )" + std::to_string(id) + R"(, "fields": {"m_Name": ")" + name +
           R"(", "m_IsActive": true, "m_Component": [)" + list + "]}}";
}

std::string Transform(int id, int gameObject, const std::string& position, const std::string& rotation,
                      const std::string& scale)
{
    return R"({"class": "Transform", "id": )" + std::to_string(id) + R"(, "fields": {"m_GameObject": )" +
           Ref(gameObject) + R"(, "m_LocalPosition": )" + position + R"(, "m_LocalRotation": )" + rotation +
           R"(, "m_LocalScale": )" + scale + "}}";
}

struct Placement
{
    const char* name;
    double position[3];
    double yaw;
    double scale[3];
    int mesh;
    int material;
};

// The five renderers: ground, pyramid, cube, octahedron and prism.
constexpr Placement kPlacements[] = {
    {"Ground", {0, 0, 0}, 0, {12, 1, 12}, 0, kCheckerMaterial},
    {"Pyramid", {0.3, 0.6, 1.4}, 15, {1.2, 1.2, 1.2}, 1, kCheckerMaterial},
    {"Cube", {-1.7, 0.5, 0.4}, 30, {1, 1, 1}, 2, kPaintedMaterial},
    {"Octahedron", {1.9, 0.75, 0.3}, 20, {0.7, 0.7, 0.7}, 3, kPaintedMaterial},
    {"Prism", {-0.4, 0.5, -1.3}, -25, {1.3, 1, 0.8}, 4, kPaintedMaterial},
};

std::string Renderer(int firstId, const Placement& placement)
{
    const int gameObject = firstId, transform = firstId + 1, filter = firstId + 2, renderer = firstId + 3;
    const std::string position = Vector3(placement.position[0], placement.position[1], placement.position[2]);
    const std::string scale = Vector3(placement.scale[0], placement.scale[1], placement.scale[2]);
    return GameObject(gameObject, placement.name, {transform, filter, renderer}) + ",\n" +
           Transform(transform, gameObject, position, Rotation(0, placement.yaw, 0), scale) + ",\n" +
           R"({"class": "MeshFilter", "id": )" + std::to_string(filter) + R"(, "fields": {"m_GameObject": )" +
           Ref(gameObject) + R"(, "m_Mesh": )" + Ref(kSharedAssets, kFirstMesh + placement.mesh) + "}},\n" +
           R"({"class": "MeshRenderer", "id": )" + std::to_string(renderer) + R"(, "fields": {"m_GameObject": )" +
           Ref(gameObject) + R"(, "m_Enabled": true, "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_Materials": [)" +
           Ref(kSharedAssets, placement.material) + "]}}";
}

std::string SceneObjects(bool withHalos)
{
    std::string objects;
    const auto add = [&objects](const std::string& object) { objects += (objects.empty() ? "" : ",\n") + object; };
    add(R"({"class": "RenderSettings", "id": 1, "fields": {"m_AmbientMode": 1,
      "m_AmbientSkyColor": {"r": 0.42, "g": 0.48, "b": 0.6, "a": 1},
      "m_AmbientEquatorColor": {"r": 0.3, "g": 0.3, "b": 0.32, "a": 1},
      "m_AmbientGroundColor": {"r": 0.16, "g": 0.15, "b": 0.14, "a": 1},
      "m_SkyboxMaterial": )" +
        Ref(kSharedAssets, kSkyMaterial) + R"(, "m_Sun": )" + Ref(kSunLight) + "}}");
    // With halos the camera also draws the GUI layer's elements over its image.
    add(withHalos ? GameObject(10, "Main Camera", {11, 12, 13}) : GameObject(10, "Main Camera", {11, 12}));
    add(Transform(11, 10, Vector3(0, 2.4, -6), Rotation(15, 0, 0), Vector3(1, 1, 1)));
    add(R"({"class": "Camera", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1, "m_ClearFlags": 1,
      "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "near clip plane": 0.3, "far clip plane": 100}})");
    if (withHalos)
        add(R"({"class": "GUILayer", "id": 13, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1}})");
    add(GameObject(20, "Sun", {21, kSunLight}));
    add(Transform(21, 20, Vector3(0, 3, 0), Rotation(50, -30, 0), Vector3(1, 1, 1)));
    add(R"({"class": "Light", "id": 22, "fields": {"m_GameObject": {"ref": 20}, "m_Type": 1, "m_Intensity": 1,
      "m_Color": {"r": 1, "g": 0.96, "b": 0.88, "a": 1}}})");
    add(GameObject(30, "Lamp", {31, 32}));
    add(Transform(31, 30, Vector3(1.2, 1.1, -0.9), Rotation(0, 0, 0), Vector3(1, 1, 1)));
    const std::string halo = withHalos ? R"(, "m_DrawHalo": true)" : "";
    add(R"({"class": "Light", "id": 32, "fields": {"m_GameObject": {"ref": 30}, "m_Type": 2, "m_Intensity": 1.6,
      "m_Range": 5, "m_RenderMode": 1, "m_Color": {"r": 1, "g": 0.55, "b": 0.2, "a": 1})" +
        halo + "}}");
    if (withHalos)
    {
        add(GameObject(90, "Blue Lamp", {91, 92}));
        add(Transform(91, 90, Vector3(-1.6, 1.7, 0.6), Rotation(0, 0, 0), Vector3(1, 1, 1)));
        add(R"({"class": "Light", "id": 92, "fields": {"m_GameObject": {"ref": 90}, "m_Type": 2, "m_Intensity": 1,
      "m_Range": 3, "m_RenderMode": 1, "m_Color": {"r": 0.3, "g": 0.55, "b": 1, "a": 1}, "m_DrawHalo": true}})");
    }
    int id = 40;
    for (const Placement& placement : kPlacements)
    {
        add(Renderer(id, placement));
        id += 10;
    }
    std::string preload;
    for (int asset : {kCheckerTexture, kCheckerMaterial, kPaintedMaterial, kSkyMaterial, kBlitShader, kSkyboxShader,
                      kTexturedShader, kPaintedShader})
        preload += (preload.empty() ? "" : ", ") + Ref(kSharedAssets, asset);
    if (withHalos)
        preload += ", " + Ref(kSharedAssets, kHaloShader) + ", " + Ref(kSharedAssets, kGUITextureShader);
    for (int mesh = 0; mesh < 5; ++mesh)
        preload += ", " + Ref(kSharedAssets, kFirstMesh + mesh);
    add(R"({"class": "PreloadData", "id": 100, "fields": {"m_Name": "Sample assets", "m_Assets": [)" + preload + "]}}");
    return objects;
}

std::string Material(int id, const char* name, int shader, const std::string& extra, const std::string& material)
{
    return R"({"class": "Material", "id": )" + std::to_string(id) + R"(, "fields": {"m_Name": ")" + name +
           R"(", "m_Shader": )" + Ref(shader) + extra + R"(}, "material": )" + material + "}";
}

std::string Shader(int id, const std::string& description)
{
    return R"({"class": "Shader", "id": )" + std::to_string(id) + R"(, "shader": )" + description + "}";
}

std::string SceneAssets(bool withHalos)
{
    const std::string checker =
        R"(, "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": )" +
        Ref(kCheckerTexture) + R"(, "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}]})";
    std::string assets =
        R"({"class": "Texture2D", "id": 2, "fields": {"m_Name": "Checker"},
      "texture": {"image": ")" +
        std::string(kSampleSceneTextureFile) + R"(", "mips": true, "filterMode": 2, "wrap": 0}},
)" + Material(kCheckerMaterial, "Checker Lit", kTexturedShader, checker, R"({"colors": {"_Color": [1, 1, 1, 1]}})") +
        ",\n" +
        Material(kPaintedMaterial, "Painted Lit", kPaintedShader, "",
                 R"({"colors": {"_Color": [0.86, 0.36, 0.24, 1]}})") +
        ",\n" +
        Material(kSkyMaterial, "Sky", kSkyboxShader, "",
                 R"({"colors": {"_SkyTint": [0.3, 0.5, 0.85, 1], "_GroundColor": [0.37, 0.35, 0.34, 1]},
                     "floats": {"_SunSize": 4}})");
    assets += ",\n" + Shader(kBlitShader, SampleBlitCopyShaderJson()) + ",\n" +
              Shader(kSkyboxShader, SampleSkyboxShaderJson()) + ",\n" +
              Shader(kTexturedShader, SampleLitShaderJson("Sample/Lit Textured", true)) + ",\n" +
              Shader(kPaintedShader, SampleLitShaderJson("Sample/Lit Color", false));
    if (withHalos)
        assets += ",\n" + Shader(kHaloShader, SampleHaloShaderJson()) + ",\n" +
                  Shader(kGUITextureShader, SampleGUITextureShaderJson());
    const std::string meshes[] = {SamplePlaneMeshJson(3.0f), SamplePyramidMeshJson(), SampleCubeMeshJson(),
                                  SampleOctahedronMeshJson(), SamplePrismMeshJson()};
    for (int mesh = 0; mesh < 5; ++mesh)
        assets += ",\n" + std::string(R"({"class": "Mesh", "id": )") + std::to_string(kFirstMesh + mesh) +
                  R"(, "fields": {"m_Name": ")" + kPlacements[mesh].name + R"("}, "mesh": )" + meshes[mesh] + "}";
    return assets;
}

// The splash and the halos' GUI layer draw screen textures through the GUI texture shader.
std::string ShaderNames(bool withGUITexture)
{
    const std::pair<int, const char*> shaders[] = {{kBlitShader, "Hidden/BlitCopy"},
                                                   {kSkyboxShader, "Skybox/Procedural"},
                                                   {kTexturedShader, "Sample/Lit Textured"},
                                                   {kPaintedShader, "Sample/Lit Color"}};
    std::string list;
    for (const auto& [id, name] : shaders)
        list += (list.empty() ? "" : ", ") + std::string(R"({"first": )") + Ref(kSharedAssets, id) +
                R"(, "second": ")" + name + R"("})";
    if (withGUITexture)
        list +=
            R"(, {"first": )" + Ref(kSharedAssets, kGUITextureShader) + R"(, "second": "Hidden/Internal-GUITexture"})";
    return list;
}

std::string SplashTexture(int id, const char* name, const char* file)
{
    return TextureObjectJson(id, name, file, R"("mips": false, "filterMode": 1, "wrap": 1)");
}

// The splash settings: two logos of 2 s with the engine logo below, on a dark background
// lightened a little by the overlay.
std::string SplashPlayerSettings()
{
    return R"({"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": true, "m_ShowVorunSplashLogo": true,
    "m_SplashScreenLogoStyle": 1, "m_SplashScreenAnimation": 0, "m_SplashScreenOverlayOpacity": 1,
    "m_SplashScreenBackgroundColor": {"r": 0.12, "g": 0.16, "b": 0.3, "a": 1},
    "m_SplashScreenLogos": [{"logo": )" +
           Ref(kSharedAssets, kWideLogoSprite) + R"(, "duration": 2}, {"logo": )" +
           Ref(kSharedAssets, kSquareLogoSprite) + R"(, "duration": 2}]}})";
}

std::string SplashSceneAssets()
{
    return SplashTexture(kWideLogoTexture, "Wide Logo", kSampleSplashWideLogoFile) + ",\n" +
           SplashTexture(kSquareLogoTexture, "Square Logo", kSampleSplashSquareLogoFile) + ",\n" +
           WholeTextureSpriteJson(kWideLogoSprite, "Wide Logo", kWideLogoTexture, kSampleSplashWideLogoSize[0],
                                  kSampleSplashWideLogoSize[1]) +
           ",\n" +
           WholeTextureSpriteJson(kSquareLogoSprite, "Square Logo", kSquareLogoTexture, kSampleSplashSquareLogoSize[0],
                                  kSampleSplashSquareLogoSize[1]) +
           ",\n" + Shader(kGUITextureShader, SampleGUITextureShaderJson());
}

} // namespace

std::string SampleSceneDescription(bool withSplash, bool withHalos)
{
    const std::string playerSettings =
        withSplash ? SplashPlayerSettings()
                   : R"({"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}})";
    return R"({
"managers": [
  )" + playerSettings +
           R"(,
  {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
  {"class": "MonoManager", "fields": {"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll"],
                                      "m_AssemblyTypes": [0, 2]}},
  {"class": "QualitySettings", "quality": {"levels": [{"name": "Sample", "pixelLightCount": 4, "shadows": 0,
                                                       "antiAliasing": 0, "vSyncCount": 0}]}},
  {"class": "ScriptMapper", "fields": {"m_Shaders": {"m_ObjectToName": [)" +
           ShaderNames(withSplash || withHalos) + R"(]}}})" +
           (withHalos ? R"(,
  {"class": "GraphicsSettings", "fields": {"m_LightHalo": {"m_Mode": 1, "m_Shader": )" +
                            Ref(kSharedAssets, kHaloShader) + "}}}"
                      : std::string()) +
           R"(
],
"scenes": [{"path": "Assets/Scenes/Sample.vorun", "objects": [
)" + SceneObjects(withHalos) +
           R"(
], "assets": [
)" + SceneAssets(withHalos) +
           (withSplash ? ",\n" + SplashSceneAssets() : std::string()) +
           R"(
]}]
}
)";
}

namespace
{
uint32_t WideLogoPixel(double u, double v)
{
    if (v < 0.2 || v > 0.8)
        return 0;
    constexpr uint32_t kBars[3] = {0xE8583CFFu, 0xF2C14EFFu, 0x4EA5D9FFu};
    const double bar = u * 3.0;
    const int index = std::min(int(bar), 2);
    return bar - index < 0.85 ? kBars[index] : 0;
}

uint32_t SquareLogoPixel(double u, double v)
{
    const double r = std::hypot(u - 0.5, v - 0.5);
    return r > 0.28 && r < 0.45 ? 0x9BD770FFu : 0;
}

} // namespace

std::vector<uint8_t> SampleSceneTexturePng()
{
    constexpr int kSize = 64;
    constexpr int kCell = 8;
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const bool light = ((x / kCell) + (y / kCell)) % 2 == 0;
            const uint8_t rgba[4] = {uint8_t(light ? 232 : 46), uint8_t(light ? 226 : 128), uint8_t(light ? 208 : 138),
                                     255};
            std::memcpy(&pixels[(size_t(y) * kSize + x) * 4], rgba, 4);
        }
    }
    return EncodePng(kSize, kSize, pixels);
}

std::vector<uint8_t> SampleSplashImagePng(const char* file)
{
    const std::string name(file);
    if (name == kSampleSplashWideLogoFile)
        return PaintPng(kSampleSplashWideLogoSize[0], kSampleSplashWideLogoSize[1], &WideLogoPixel);
    if (name == kSampleSplashSquareLogoFile)
        return PaintPng(kSampleSplashSquareLogoSize[0], kSampleSplashSquareLogoSize[1], &SquareLogoPixel);
    return {};
}

bool WriteSampleSceneProject(const std::string& folder, std::string& error, SampleSceneVariant variant)
{
    struct stat info;
    if (mkdir(folder.c_str(), 0755) != 0 &&
        (errno != EEXIST || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
    {
        error = folder + ": " + std::strerror(errno == EEXIST ? ENOTDIR : errno);
        return false;
    }
    const bool withSplash = variant == SampleSceneVariant::Splash;
    const bool hdr = variant == SampleSceneVariant::DeferredHDR || variant == SampleSceneVariant::LightPrePassHDR;
    const std::string description =
        variant == SampleSceneVariant::Deferred || variant == SampleSceneVariant::DeferredHDR
            ? SampleDeferredSceneDescription(SampleShadowedSceneDescription(), hdr)
        : variant == SampleSceneVariant::LightPrePass || variant == SampleSceneVariant::LightPrePassHDR
            ? SampleLightPrePassSceneDescription(SampleShadowedSceneDescription(), hdr)
        : variant == SampleSceneVariant::Shadowed
            ? SampleShadowedSceneDescription()
            : SampleSceneDescription(withSplash, variant == SampleSceneVariant::Halos);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"project.json", std::vector<uint8_t>(description.begin(), description.end())},
        {kSampleSceneTextureFile, SampleSceneTexturePng()}};
    if (withSplash)
    {
        for (const char* image : {kSampleSplashWideLogoFile, kSampleSplashSquareLogoFile})
            files.push_back({image, SampleSplashImagePng(image)});
    }
    for (const auto& [name, bytes] : files)
    {
        const std::string path = folder + "/" + name;
        if (bytes.empty())
        {
            error = path + ": the image could not be encoded";
            return false;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
        {
            error = path + ": cannot be written";
            return false;
        }
    }
    return true;
}
