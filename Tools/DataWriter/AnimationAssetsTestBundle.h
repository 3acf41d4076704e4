#pragma once
// Test-only: the description of a bundle whose first scene's assets are a looping clip of three
// bones (a position, a rotation and a scale curve with Hermite keys, an "OnFloat" event at 0.5 s
// with float 1.5) at local id 2, the generic avatar of those bones at 3 and a controller at 4
// with two states playing the clip and transitions on a float parameter; the bones' transform
// hierarchy below a "Rig" game object (ids 10 to 17: each game object, then its transform).
inline constexpr char kAnimationAssetsBundle[] = R"({"scenes": [{"path": "Assets/Scenes/Walk.vorun", "objects": [],
 "assets": [
  {"class": "GameObject", "id": 10, "fields": {"m_Name": "Rig", "m_Component": [{"component": {"ref": 11}}]}},
  {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}, "m_Children": [{"ref": 13}]}},
  {"class": "GameObject", "id": 12, "fields": {"m_Name": "Hips", "m_Component": [{"component": {"ref": 13}}]}},
  {"class": "Transform", "id": 13, "fields": {"m_GameObject": {"ref": 12}, "m_Children": [{"ref": 15}], "m_Father": {"ref": 11}}},
  {"class": "GameObject", "id": 14, "fields": {"m_Name": "Spine", "m_Component": [{"component": {"ref": 15}}]}},
  {"class": "Transform", "id": 15, "fields": {"m_GameObject": {"ref": 14}, "m_Children": [{"ref": 17}], "m_Father": {"ref": 13}}},
  {"class": "GameObject", "id": 16, "fields": {"m_Name": "Head", "m_Component": [{"component": {"ref": 17}}]}},
  {"class": "Transform", "id": 17, "fields": {"m_GameObject": {"ref": 16}, "m_Children": [], "m_Father": {"ref": 15}}},
  {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Walk"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [
      {"path": "Hips", "property": "position", "keys": [
        {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [2, 0, 0]},
        {"time": 1, "value": [1.5, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
      {"path": "Hips/Spine", "property": "rotation", "keys": [
        {"time": 0, "value": [0, 0, 0, 1], "inTangent": [0, 0, 0, 0], "outTangent": [0, 0.5, 0, 0]},
        {"time": 1, "value": [0, 0.3826834, 0, 0.9238795], "inTangent": [0, 0.2, 0, -0.1], "outTangent": [0, 0, 0, 0]}]},
      {"path": "Hips/Spine/Head", "property": "scale", "keys": [
        {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0.5, 0, 0]},
        {"time": 1, "value": [2, 1, 1], "inTangent": [1, 0, 0], "outTangent": [0, 0, 0]}]}],
    "events": [{"time": 0.5, "function": "OnFloat", "data": "step", "float": 1.5, "int": 3}]}},
  {"class": "Avatar", "id": 3, "fields": {"m_Name": "Rig"}, "avatar": {"bones": [
    {"path": "Hips", "position": [0, 1, 0]},
    {"path": "Hips/Spine", "position": [0, 0.4, 0], "rotation": [0.5, 0.5, 0.5, 0.5]},
    {"path": "Hips/Spine/Head", "position": [0, 0.5, 0], "scale": [2, 2, 2]}]}},
  {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Walker", "m_AnimationClips": [{"ref": 2}]},
   "controller": {"parameters": [{"name": "Speed", "type": "float", "default": 0.5}, {"name": "Jump", "type": "trigger"}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": 0, "loop": true, "transitions": [
        {"to": "Walk", "duration": 0.25, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]},
      {"name": "Walk", "clip": 0, "speed": 2, "writeDefaults": false, "transitions": [
        {"to": "Idle", "exitTime": 0.75, "offset": 0.5, "fixedDuration": true,
         "conditions": [{"parameter": "Jump", "mode": "if"}]}]}]}]}}]}]})";
