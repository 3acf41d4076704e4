/*
 * Builds the JSON project description of a small scene and computes, in float arithmetic, the
 * values that tweens are expected to give. TweenSceneProject joins fixed managers, camera, light
 * and director with the objects of each cube and one shared list of assets, using a material such
 * as the two material functions return. The easing curves, DampedStep and StepProgress are pure
 * functions that do not touch the scene text; StepProgress yields values that serve as the curves'
 * t. Names are inserted without escaping, so they must already be valid inside a JSON string.
 */
#include "Classes/TweenSceneTestSupport.h"

#include "Classes/BundleBootTestSupport.h"
#include "Tools/DataWriter/SampleSceneMeshes.h"
#include "Tools/DataWriter/SampleSceneShaders.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Asset ids in "sharedassets0.assets".
constexpr int kShader = 2;
constexpr int kMesh = 3;
constexpr int kMaterial = 4;
constexpr int kScript = 5;

// The separator goes in front of every entry but the first, so {7, 8} gives two entries with one
// comma between them and an empty list gives "[]".
std::string Components(std::initializer_list<int> ids)
{
    std::string list;
    for (const int id : ids)
        list += (list.empty() ? "" : ", ") + std::string("{\"component\": ") + Ref(id) + "}";
    return "[" + list + "]";
}

// Writes one cube as objects with consecutive ids: a cube with id 200 takes 200 to 203, and 204
// too when it has a body. Callers must space their cubes accordingly and stay clear of 1 and 100
// to 108, which the fixed scene objects use.
std::string CubeJson(const TweenSceneCube& cube)
{
    const int id = cube.id;
    std::string children;
    for (const int child : cube.childTransforms)
        children += (children.empty() ? "" : ", ") + Ref(child);
    const std::string components =
        cube.kinematicBody ? Components({id + 1, id + 2, id + 3, id + 4}) : Components({id + 1, id + 2, id + 3});
    // Each object begins with a comma because the cubes follow the director's behaviour, the last
    // fixed object in the list. Without cubes the list therefore still ends correctly.
    std::string json = ",\n{\"class\": \"GameObject\", \"id\": " + std::to_string(id) +
                       ", \"fields\": {\"m_Name\": \"" + cube.name +
                       "\", \"m_IsActive\": true, \"m_Component\": " + components + "}}";
    // Parent and children come from separate fields and are not checked against each other, so a
    // caller sets both sides of a link. Both hold transform ids: a child of cube 200 has
    // parentTransform 201. A root cube gets no m_Father field at all.
    json += ",\n{\"class\": \"Transform\", \"id\": " + std::to_string(id + 1) +
            ", \"fields\": {\"m_GameObject\": " + Ref(id) +
            (cube.parentTransform != 0 ? ", \"m_Father\": " + Ref(cube.parentTransform) : "") + ", \"m_Children\": [" +
            children + "], \"m_LocalPosition\": {\"x\": " + JsonNumber(cube.x) + ", \"y\": " + JsonNumber(cube.y) +
            ", \"z\": " + JsonNumber(cube.z) +
            "}, \"m_LocalRotation\": {\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 1}, "
            "\"m_LocalScale\": {\"x\": 1, \"y\": 1, \"z\": 1}}}";
    // The mesh is an asset outside the scene's own objects, so the reference names its file as
    // well as its id.
    json += ",\n{\"class\": \"MeshFilter\", \"id\": " + std::to_string(id + 2) +
            ", \"fields\": {\"m_GameObject\": " + Ref(id) + ", \"m_Mesh\": {\"file\": \"sharedassets0.assets\", " +
            "\"ref\": " + std::to_string(kMesh) + "}}}";
    json += ",\n{\"class\": \"MeshRenderer\", \"id\": " + std::to_string(id + 3) +
            ", \"fields\": {\"m_GameObject\": " + Ref(id) +
            ", \"m_Enabled\": true, \"m_CastShadows\": 0, \"m_ReceiveShadows\": 0, \"m_Materials\": "
            "[{\"file\": \"sharedassets0.assets\", \"ref\": " +
            std::to_string(kMaterial) + "}]}}";
    if (cube.kinematicBody)
        json += ",\n{\"class\": \"Rigidbody\", \"id\": " + std::to_string(id + 4) +
                ", \"fields\": {\"m_GameObject\": " + Ref(id) + ", \"m_Mass\": 1, \"m_IsKinematic\": true}}";
    return json;
}
} // namespace

TweenSceneMaterial SampleLitColorMaterial(float r, float g, float b)
{
    return {SampleLitShaderJson("Sample/Lit Color", false), {r, g, b, 1.0f}};
}

TweenSceneMaterial AlphaBlendedColorMaterial(float r, float g, float b, float a)
{
    const std::string variants = UnlitColorVariantsJson();
    // The literals end at the opening bracket of the variants array and resume at its closing one,
    // so the spliced text supplies only the array's elements.
    const std::string shader = R"({"name": "Test/Alpha Color", "platforms": [9],
  "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]}],
  "subShaders": [{"tags": {"RenderType": "Transparent", "Queue": "Transparent"}, "passes": [{"name": "FORWARD",
    "tags": {"LIGHTMODE": "FORWARDBASE"},
    "state": {"zTest": 4, "zWrite": 0, "cull": 2, "colorMask": 15, "blend": {"src": 5, "dst": 10}},
    "variants": [)" + variants +
                               R"(]}]}]})";
    return {shader, {r, g, b, a}};
}

std::string TweenSceneProject(const char* scene, const char* assembly, const char* className,
                              const TweenSceneMaterial& material, const std::vector<TweenSceneCube>& cubes)
{
    std::string objects;
    for (const TweenSceneCube& cube : cubes)
        objects += CubeJson(cube);
    const std::string color = "[" + JsonNumber(material.color[0]) + ", " + JsonNumber(material.color[1]) + ", " +
                              JsonNumber(material.color[2]) + ", " + JsonNumber(material.color[3]) + "]";
    // Wrapping the first literal in std::string makes each + a string concatenation; a literal and
    // a const char* cannot be added. The assembly name is inserted twice, in the assembly list and
    // in the script asset, and must match in both. It is the fifth name, paired with the fifth
    // entry of m_AssemblyTypes, so the two arrays have to grow together.
    return std::string(R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "MonoManager", "fields": {
      "m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll", "VorunEngine.PhysicsModule.dll",
                          "PluginScripts.dll", ")json") +
           assembly + R"json("],
      "m_AssemblyTypes": [0, 2, 2, 0, 0]}},
    {"class": "TimeManager", "fields": {"Fixed Timestep": 0.02}},
    {"class": "QualitySettings",
     "quality": {"levels": [{"name": "Tweens", "pixelLightCount": 1, "shadows": 0, "antiAliasing": 0, "vSyncCount": 0}]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/)json" +
           scene + R"json(.vorun",
    "objects": [
      {"class": "RenderSettings", "id": 1, "fields": {"m_AmbientMode": 3,
        "m_AmbientSkyColor": {"r": 0.3, "g": 0.3, "b": 0.3, "a": 1}}},
      {"class": "GameObject", "id": 100, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 101}}, {"component": {"ref": 102}}]}},
      {"class": "Transform", "id": 101, "fields": {"m_GameObject": {"ref": 100},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -14}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 102, "fields": {"m_GameObject": {"ref": 100}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.1, "g": 0.12, "b": 0.16, "a": 1}, "field of view": 60,
        "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "near clip plane": 0.3, "far clip plane": 100}},
      {"class": "GameObject", "id": 103, "fields": {"m_Name": "Sun", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 104}}, {"component": {"ref": 105}}]}},
      {"class": "Transform", "id": 104, "fields": {"m_GameObject": {"ref": 103},
        "m_LocalRotation": {"x": 0.2588190, "y": 0, "z": 0, "w": 0.9659258}}},
      {"class": "Light", "id": 105, "fields": {"m_GameObject": {"ref": 103}, "m_Enabled": 1, "m_Type": 1,
        "m_Intensity": 1, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}}},
      {"class": "GameObject", "id": 106, "fields": {"m_Name": "Director", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 107}}, {"component": {"ref": 108}}]}},
      {"class": "Transform", "id": 107, "fields": {"m_GameObject": {"ref": 106}}},
      {"class": "MonoBehaviour", "id": 108, "fields": {"m_GameObject": {"ref": 106}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": )json" +
           std::to_string(kScript) + R"json(}}})json" + objects + R"json(
    ],
    "assets": [
      {"class": "Shader", "id": )json" +
           std::to_string(kShader) + R"json(, "shader": )json" + material.shaderJson + R"json(},
      {"class": "Mesh", "id": )json" +
           std::to_string(kMesh) + R"json(, "fields": {"m_Name": "Cube"}, "mesh": )json" + SampleCubeMeshJson() +
           R"json(},
      {"class": "Material", "id": )json" +
           std::to_string(kMaterial) + R"json(, "fields": {"m_Name": "Tweened", "m_Shader": {"ref": )json" +
           std::to_string(kShader) + R"json(}},
       "material": {"colors": {"_Color": )json" +
           color + R"json(}}},
      {"class": "MonoScript", "id": )json" +
           std::to_string(kScript) + R"json(, "fields": {"m_Name": ")json" + className +
           R"json(", "m_ClassName": ")json" + className + R"json(", "m_Namespace": "Game", "m_AssemblyName": ")json" +
           assembly + R"json("}}
    ]
  }]
})json";
}

// Only this curve clamps t: from 2 to 6, t = 1.5 gives 6. The others use t as it is given.
float EaseLinear(float s, float e, float t)
{
    const float d = e - s;
    return d * std::min(std::max(t, 0.0f), 1.0f) + s;
}

// Evaluated as (d * t) * t; another grouping can change the last bits of the result. From 2 to 6,
// t = 0.5 gives 3.
float EaseQuadraticIn(float s, float e, float t)
{
    const float d = e - s;
    return d * t * t + s;
}

float EaseQuadraticInOut(float s, float e, float t)
{
    const float d = e - s;
    const float w = t + t;
    // w runs from 0 to 2 and selects the half of the curve. From 0 to 8, t = 0.25 gives w = 0.5
    // and the result 1; t = 0.75 gives v = 0.5 and 7. Both branches meet at 4 when w is 1.
    if (w < 1.0f)
        return (d * 0.5f) * w * w + s;
    const float v = w - 1.0f;
    return (d * -0.5f) * (v * (v - 2.0f) - 1.0f) + s;
}

// v rises from -1 to 0, so its cube plus 1 rises from 0 to 1, quickly at first: from 0 to 8, t =
// 0.5 gives 7.
float EaseCubicOut(float s, float e, float t)
{
    const float d = e - s;
    const float v = t - 1.0f;
    return d * (v * (v * v) + 1.0f) + s;
}

// The cosine falls from 1 to -1 as t goes from 0 to 1, which makes the factor on d rise from 0 to
// 1.
float EaseSineInOut(float s, float e, float t)
{
    const float d = e - s;
    return (d * -0.5f) * (cosf(t * std::numbers::pi_v<float>) - 1.0f) + s;
}

float DampedStep(float current, float target, float smoothing, float dt)
{
    // The lower bound keeps the division finite when smoothing is 0. With smoothing 0.2 and dt
    // 0.02, x is 0.2, and a step from 0 towards 10 lands at about 0.17.
    const float x = 2.0f * dt / std::max(smoothing, 0.0001f);
    const float f = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float result = target + (current - target) * (1.0f + x) * f;
    // The side from which the target is approached decides the comparison. When current already
    // equals target, the second one holds and the target is returned.
    const bool passed = target > current ? result >= target : result <= target;
    return passed ? target : result;
}

// Elapsed time is stored before the step's own time is added, so the first progress is 0 and the
// last time has no effect: three times of 0.02 over 0.1 give about 0, 0.2 and 0.4. Steps past the
// duration give values above 1, and no steps give an empty list.
std::vector<float> StepProgress(const std::vector<float>& stepTimes, float duration)
{
    std::vector<float> progress;
    float elapsed = 0.0f;
    for (const float time : stepTimes)
    {
        progress.push_back(elapsed / duration);
        elapsed += time;
    }
    return progress;
}
