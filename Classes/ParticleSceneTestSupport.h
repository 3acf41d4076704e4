#pragma once
// Test-only: what the written particle scenes share: the project up to its camera, the shader
// that draws the particles' vertex colours, the meshes and the death sparks of the mesh particle
// scenes, the loaded systems by name, the hook of the checks after each frame's particle update
// and the covered pixels of a frame.
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include <cstdint>
#include <string>
#include <vector>

class ParticleSystem;

// The project's managers (with `managers`, entries of the list, after them) and the scene at
// `path` up to its camera (ids 1 to 3) at (0, 0, -10) looking along +z, cleared to
// (0.05, 0.05, 0.1), with its objects' list left open.
std::string ParticleSceneWithCamera(const char* path, const std::string& managers = "");
// ParticleSceneWithCamera with the camera at `cameraPosition` (a JSON object).
std::string ParticleSceneWithCameraAt(const char* path, const std::string& managers, const std::string& cameraPosition);
// The shader description `name` that draws the vertex colour: opaque and writing depth, or blended
// over what is there in the transparent queue.
std::string VertexColourParticleShaderJson(const char* name, bool blended);
// The meshes of the mesh particle scenes: "Box" (id 3, corners at ±1, with corner normals when
// asked) and "Tetrahedron" (id 5), as entries of "assets".
std::string BoxAndTetrahedronMeshesJson(bool boxNormals);
// The child "Sparks" (ids 20 to 23) of transform 11, as entries of "objects": a system that does
// not play on awake, whose burst of 5 small pale tetrahedra (mesh 5, material 2) its parent's
// deaths fire.
std::string DeathSparksObjectsJson();
// Pixels of the box [x0, x1) × [y0, y1) of an RGBA frame `width` pixels wide whose colour is away
// from the camera's clear colour as the frame holds it.
int CoveredParticlePixels(const std::vector<uint8_t>& rgba, int width, int x0, int x1, int y0, int y1);

// The particle system of the loaded game object `name`, or null.
ParticleSystem* FindLoadedParticleSystem(const char* name);
// Puts `check` into the player loop's particle end-of-update slot, which the particle module fills
// when it starts (before the first scene loads), and returns what it replaced, for `check` to call
// first. An empty slot stays empty and gives null.
PlayerLoopUpdateFunction ReplaceParticleEndUpdate(PlayerLoopUpdateFunction check);
