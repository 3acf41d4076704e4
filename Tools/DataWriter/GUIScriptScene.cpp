/*
 * Assembles the JSON text of a small project from fixed pieces, adding the caller's script class
 * and the JSON of the two GUI shaders. Objects refer to each other by numeric id, so an id and the
 * references to it must change together.
 */
#include "Tools/DataWriter/GUIScriptScene.h"

#include "Tools/DataWriter/SampleSceneShaders.h"

// The strings of script go into the text as they are, so they must hold nothing that JSON needs
// escaped, and the two pointers must not be null.
std::string GUIScriptSceneJson(const GUIScriptClass& script)
{
    // Ids count separately in the scene and in its assets: the MonoBehaviour is id 4, and its
    // m_Script points to id 4 in sharedassets0.assets, the MonoScript. m_AssemblyNames and
    // m_AssemblyTypes run in parallel, four entries each. The first std::string is needed because
    // two character pointers cannot be added.
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "MonoManager", "fields": {
      "m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll", "VorunEngine.IMGUIModule.dll", ")json" +
           std::string(script.assembly) + R"json("],
      "m_AssemblyTypes": [0, 2, 2, 0]}},
    {"class": "ScriptMapper", "fields": {"m_Shaders": {"m_ObjectToName": [
      {"first": {"file": "sharedassets0.assets", "ref": 2}, "second": "Hidden/Internal-GUITextureClip"},
      {"first": {"file": "sharedassets0.assets", "ref": 3}, "second": "Hidden/Internal-GUITextureClipText"}]}}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/GUI.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}, {"component": {"ref": 4}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -10}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.1, "g": 0.12, "b": 0.16, "a": 1}, "m_RenderingPath": 1, "m_HDR": false,
        "m_AllowMSAA": false, "near clip plane": 0.3, "far clip plane": 100}},
      {"class": "MonoBehaviour", "id": 4, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 4}}}
    ],
    "assets": [
      {"class": "Shader", "id": 2, "shader": )json" +
           SampleGUITextureClipShaderJson() + R"json(},
      {"class": "Shader", "id": 3, "shader": )json" +
           SampleGUITextureClipTextShaderJson() + R"json(},
      {"class": "MonoScript", "id": 4, "fields": {"m_Name": ")json" +
           script.name + R"json(", "m_ClassName": ")json" + script.name + R"json(",
        "m_Namespace": ")json" +
           script.nameSpace + R"json(", "m_AssemblyName": ")json" + script.assembly +
           R"json("}}
    ]
  }]
})json";
}
