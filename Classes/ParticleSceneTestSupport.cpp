#include "Classes/ParticleSceneTestSupport.h"

#include "Classes/BundleBootTestSupport.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <cstdlib>

std::string ParticleSceneWithCamera(const char* path, const std::string& managers)
{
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
        "m_LocalPosition": {"x": 0, "y": 0, "z": -10}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.05, "g": 0.05, "b": 0.1, "a": 1}, "orthographic": false,
        "field of view": 60, "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false,
        "near clip plane": 0.3, "far clip plane": 100}},)json";
}

std::string VertexColourParticleShaderJson(const char* name, bool blended)
{
    const std::string tags = blended ? R"("Queue": "Transparent", "RenderType": "Transparent")"
                                     : R"("Queue": "Geometry", "RenderType": "Opaque")";
    const std::string state = blended ? R"("zWrite": 0, "zTest": 4, "cull": 0, "blend": {"src": 5, "dst": 10})"
                                      : R"("zWrite": 1, "zTest": 4, "cull": 0)";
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

int CoveredParticlePixels(const std::vector<uint8_t>& rgba, int width, int x0, int x1, int y0, int y1)
{
    constexpr int kClear[3] = {13, 13, 26};
    int covered = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* pixel = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            if (std::abs(pixel[0] - kClear[0]) + std::abs(pixel[1] - kClear[1]) + std::abs(pixel[2] - kClear[2]) > 12)
                ++covered;
        }
    return covered;
}

ParticleSystem* FindLoadedParticleSystem(const char* name)
{
    GameObject* object = FindLoadedObject<GameObject>(name);
    return object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr;
}

PlayerLoopUpdateFunction ReplaceParticleEndUpdate(PlayerLoopUpdateFunction check)
{
    PlayerLoopUpdateFunction& slot =
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateParticleSystemEndUpdateAll];
    const PlayerLoopUpdateFunction replaced = slot;
    if (slot != nullptr)
        slot = check;
    return replaced;
}
