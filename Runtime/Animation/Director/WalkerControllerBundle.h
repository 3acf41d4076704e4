#pragma once
// Test-only: the description of a walking character's controller for the data writer. "Idle"
// (id 2) and "Walk" (id 3) are looping clips, the controller (id 4) plays Idle first.

// Idle moves the root, Hips and Spine's scale, Walk only Hips and Spine's scale; Speed above 0.5
// starts a fixed 0.25 s transition from Idle to Walk, the trigger Stop one of 0.1 s back. The
// parameters in order: Speed (float 0), Count (integer 3), Stop (trigger), Lean (float 0.25, which
// Idle's curve drives).
inline constexpr char kWalkerBundle[] = R"({"scenes": [{"path": "Assets/Scenes/Walk.vorun", "objects": [],
 "assets": [
  {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Idle"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [{"path": "Hips", "property": "position", "keys": [
      {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [0, 2, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "", "property": "position", "keys": [
      {"time": 0, "value": [0, 0, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [0, 0, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "Hips/Spine", "property": "scale", "keys": [
      {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "", "property": "float", "attribute": "Lean", "class": 95, "keys": [
      {"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
      {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}]}},
  {"class": "AnimationClip", "id": 3, "fields": {"m_Name": "Walk"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [{"path": "Hips", "property": "position", "keys": [
      {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 2, "value": [4, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "Hips/Spine", "property": "scale", "keys": [
      {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 2, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
  {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Walker", "m_AnimationClips": [{"ref": 2}, {"ref": 3}]},
   "controller": {"parameters": [{"name": "Speed", "type": "float", "default": 0},
                                 {"name": "Count", "type": "int", "default": 3}, {"name": "Stop", "type": "trigger"},
                                 {"name": "Lean", "type": "float", "default": 0.25}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": 0, "loop": true, "transitions": [
        {"to": "Walk", "duration": 0.25, "fixedDuration": true,
         "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]}]},
      {"name": "Walk", "clip": 1, "loop": true, "transitions": [
        {"to": "Idle", "duration": 0.1, "fixedDuration": true, "conditions": [{"parameter": "Stop", "mode": "if"}]}]}]}]}}]}]})";
