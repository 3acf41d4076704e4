#pragma once
// Test-only: what the written particle scenes share: the project up to its camera and the shader
// that draws the particles' vertex colours.
#include <string>

// The project's managers and the scene at `path` up to its camera (ids 1 to 3) at (0, 0, -10)
// looking along +z, cleared to (0.05, 0.05, 0.1), with its objects' list left open.
std::string ParticleSceneWithCamera(const char* path);
// ParticleSceneWithCamera with more managers (JSON objects, each followed by a comma) and the
// camera at `cameraPosition` (a JSON object).
std::string ParticleSceneWithCameraAt(const char* path, const std::string& managers, const std::string& cameraPosition);
// The shader description `name` that draws the vertex colour: opaque and writing depth, or blended
// over what is there in the transparent queue.
std::string VertexColourParticleShaderJson(const char* name, bool blended);
// Before the first scene loads, places `check` right after the particle module's end of update in
// the player loop: it then runs after every frame's particle update.
void CheckAfterEachParticleUpdate(void (*check)());
