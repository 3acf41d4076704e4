/*
 * Builds the JSON text of particle test scenes piece by piece, then helps to inspect the scene
 * once it runs. Callers join the pieces themselves: the scene opening comes first, objects such as
 * the sparks follow it, and the meshes go among the assets that the sparks refer to by id. The
 * remaining helpers count drawn pixels, find a loaded system by name and hook the player loop. The
 * text pieces hold fixed ids, so a caller's own entries must not reuse them.
 */
#include "Classes/ParticleSceneTestSupport.h"

#include "Classes/BundleBootTestSupport.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <cstdlib>

std::string ParticleSceneWithCamera(const char* path, const std::string& managers)
{
    return ParticleSceneWithCameraAt(path, managers, R"({"x": 0, "y": 0, "z": -10})");
}

// The text ends with a comma inside "objects", so the caller must add at least one object and then
// close the list, the scene, the scenes and the project with `]}]}`. `path` and `cameraPosition`
// go in unescaped: a quote or backslash in the path would break the JSON.
std::string ParticleSceneWithCameraAt(const char* path, const std::string& managers, const std::string& cameraPosition)
{
    // The separating comma is added here only when there are extra managers, so `managers` must
    // have no leading or trailing comma of its own.
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}})json" +
           (managers.empty() ? std::string() : ",\n    " + managers) + R"json(
  ],
  "scenes": [{
    "path": ")json" +
           std::string(path) + R"json(",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1},
        "m_LocalPosition": )json" +
           cameraPosition + R"json(, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.05, "g": 0.05, "b": 0.1, "a": 1}, "orthographic": false,
        "field of view": 60, "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false,
        "near clip plane": 0.3, "far clip plane": 100}},)json";
}

// Both variants share one program and differ only in tags and render state. `name` is inserted
// unescaped and must not be null.
std::string VertexColourParticleShaderJson(const char* name, bool blended)
{
    const std::string tags = blended ? R"("Queue": "Transparent", "RenderType": "Transparent")"
                                     : R"("Queue": "Geometry", "RenderType": "Opaque")";
    const std::string state = blended ? R"("zWrite": 0, "zTest": 4, "cull": 0, "blend": {"src": 5, "dst": 10})"
                                      : R"("zWrite": 1, "zTest": 4, "cull": 0)";
    // The second matrix starts at 64 because the first takes 4 x 4 floats of 4 bytes. Both stages
    // sit in one source, split by VERTEX and FRAGMENT, and the parameter names must match the
    // uniforms. `#version` has to stay the first line of the GLSL, and vs_COLOR0 has to keep its
    // name in both stages.
    return R"json({
  "name": ")json" +
           std::string(name) + R"json(",
  "subShaders": [{
    "tags": {)json" +
           tags + R"json(},
    "passes": [{
      "state": {)json" +
           state + R"json(},
      "variants": [{
        "channels": [[0, 0], [3, 3]],
        "sourceMap": 9,
        "parameters": [
          {"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
          {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64}
        ],
        "glsl": [
          "#version 300 es",
          "#ifdef VERTEX",
          "uniform highp mat4 vorun_ObjectToWorld;",
          "uniform highp mat4 vorun_MatrixVP;",
          "in highp vec4 in_POSITION0;",
          "in lowp vec4 in_COLOR0;",
          "out lowp vec4 vs_COLOR0;",
          "void main()",
          "{",
          "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));",
          "    vs_COLOR0 = in_COLOR0;",
          "}",
          "#endif",
          "#ifdef FRAGMENT",
          "precision mediump float;",
          "in lowp vec4 vs_COLOR0;",
          "layout(location = 0) out mediump vec4 SV_Target0;",
          "void main()",
          "{",
          "    SV_Target0 = vs_COLOR0;",
          "}",
          "#endif"
        ]
      }]
    }]
  }]
})json";
}

std::string BoxAndTetrahedronMeshesJson(bool boxNormals)
{
    // One normal for each of the box's eight corners, in vertex order; 0.577 is about 1/√3, which
    // makes them unit length. The piece carries its own trailing comma, so leaving it out keeps
    // the JSON valid. The tetrahedron has no normals in either case.
    const std::string normals = boxNormals ? R"json(
        "normals": [[-0.577, -0.577, -0.577], [0.577, -0.577, -0.577], [0.577, 0.577, -0.577], [-0.577, 0.577, -0.577],
                    [-0.577, -0.577, 0.577], [0.577, -0.577, 0.577], [0.577, 0.577, 0.577], [-0.577, 0.577, 0.577]],)json"
                                           : "";
    // The box has 12 triangles and the tetrahedron 4. Each is wound so that (b - a) x (c - a)
    // points outwards; keep that order when editing indices. There is no comma after the last
    // entry, so the caller adds one before further assets.
    return R"json(
      {"class": "Mesh", "id": 3, "fields": {"m_Name": "Box"}, "mesh": {
        "vertices": [[-1, -1, -1], [1, -1, -1], [1, 1, -1], [-1, 1, -1], [-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]],)json" +
           normals + R"json(
        "subMeshes": [{"indices": [0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 6, 2, 3, 7, 6,
                                   0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5]}]}},
      {"class": "Mesh", "id": 5, "fields": {"m_Name": "Tetrahedron"}, "mesh": {
        "vertices": [[0, 1.2, 0], [-1, -0.6, -0.8], [1, -0.6, -0.8], [0, -0.6, 1.2]],
        "subMeshes": [{"indices": [0, 2, 1, 0, 3, 2, 0, 1, 3, 1, 2, 3]}]}})json";
}

// Needs a transform with id 11 among the caller's objects, and mesh 5 and material 2 in
// sharedassets0.assets.
std::string DeathSparksObjectsJson()
{
    // The emission rate is 0, so the particles come from the single burst at time 0. The fixed
    // seed keeps runs repeatable. At speed 1.5 for 0.4 seconds a spark travels about 0.6 units.
    return R"json(
      {"class": "GameObject", "id": 20, "fields": {"m_Name": "Sparks", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 21}}, {"component": {"ref": 22}}, {"component": {"ref": 23}}]}},
      {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20},
        "m_LocalPosition": {"x": 0, "y": 0, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}, "m_Father": {"ref": 11}}},
      {"class": "ParticleSystem", "id": 22, "fields": {"m_GameObject": {"ref": 20},
        "playOnAwake": false, "autoRandomSeed": false, "randomSeed": 22,
        "InitialModule": {"startLifetime": {"minMaxState": 0, "scalar": 0.4, "minScalar": 0.4},
                          "startSpeed": {"minMaxState": 0, "scalar": 1.5, "minScalar": 1.5},
                          "startSize": {"minMaxState": 0, "scalar": 0.12, "minScalar": 0.12},
                          "startColor": {"minMaxState": 0, "maxColor": {"r": 1, "g": 1, "b": 0.6, "a": 1}}},
        "ShapeModule": {"enabled": true, "type": 0},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 0, "minScalar": 0}, "m_BurstCount": 1,
            "m_Bursts": [{"time": 0, "countCurve": {"minMaxState": 0, "scalar": 5, "minScalar": 5},
                          "cycleCount": 1, "repeatInterval": 1}]}}},
      {"class": "ParticleSystemRenderer", "id": 23, "fields": {"m_GameObject": {"ref": 20}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_RenderMode": 4, "m_EnableGPUInstancing": false,
        "m_Mesh": {"file": "sharedassets0.assets", "ref": 5},
        "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}]}})json";
}

int CoveredParticlePixels(const std::vector<uint8_t>& rgba, int width, int x0, int x1, int y0, int y1)
{
    // The camera's clear colour in bytes: 0.05 x 255 is 12.75, stored as 13, and 0.1 x 255 is
    // 25.5, stored as 26.
    constexpr int kClear[3] = {13, 13, 26};
    int covered = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // Four bytes a pixel, rows packed without padding. Nothing checks the box against the
            // frame, so it must lie inside it; an empty box counts 0.
            const uint8_t* pixel = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Differences are summed over the three channels, alpha left out: (17, 17, 30) is 12
            // away and still counts as clear, (17, 17, 31) is 13 away and counts as covered.
            if (std::abs(pixel[0] - kClear[0]) + std::abs(pixel[1] - kClear[1]) + std::abs(pixel[2] - kClear[2]) > 12)
                ++covered;
        }
    return covered;
}

ParticleSystem* FindLoadedParticleSystem(const char* name)
{
    GameObject* object = FindLoadedObject<GameObject>(name);
    // Null covers both a missing object and an object without a particle system.
    return object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr;
}

PlayerLoopUpdateFunction ReplaceParticleEndUpdate(PlayerLoopUpdateFunction check)
{
    // A reference, so the assignment below changes the player loop's own table. Passing the
    // returned function back in later restores it. Installing the same `check` twice would return
    // `check` itself, and calling that first would recurse without end.
    PlayerLoopUpdateFunction& slot =
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateParticleSystemEndUpdateAll];
    const PlayerLoopUpdateFunction replaced = slot;
    if (slot != nullptr)
        slot = check;
    return replaced;
}
