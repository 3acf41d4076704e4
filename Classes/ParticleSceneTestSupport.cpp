#include "Classes/ParticleSceneTestSupport.h"

#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
PlayerLoopUpdateFunction g_EndUpdateAll = nullptr;
void (*g_Check)() = nullptr;

void EndUpdateAllThenCheck()
{
    g_EndUpdateAll();
    g_Check();
}

// The particle module installs its update when it starts, after the run is prepared.
void HookParticleUpdate()
{
    PlayerLoopUpdateFunction& slot =
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateParticleSystemEndUpdateAll];
    g_EndUpdateAll = slot;
    if (slot != nullptr)
        slot = &EndUpdateAllThenCheck;
}
} // namespace

void CheckAfterEachParticleUpdate(void (*check)())
{
    g_Check = check;
    GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&HookParticleUpdate);
}

std::string ParticleSceneWithCamera(const char* path)
{
    return ParticleSceneWithCameraAt(path, "", R"({"x": 0, "y": 0, "z": -10})");
}

std::string ParticleSceneWithCameraAt(const char* path, const std::string& managers, const std::string& cameraPosition)
{
    return R"json({
  "managers": [)json" +
           managers + R"json(
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}}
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
