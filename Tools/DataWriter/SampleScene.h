#pragma once
// The sample scene the player shows: one camera clearing to a procedural skybox, a directional
// sun and an orange point light, and five mesh renderers (a checkered ground, a pyramid, a cube,
// an octahedron and a prism) with two lit materials, one of them sampling a written 2D texture.
// The shaders the engine finds by name ("Hidden/BlitCopy", "Skybox/Procedural" and the two lit
// ones) are in globalgamemanagers.assets and listed by the shader name registry.
#include <cstdint>
#include <string>
#include <vector>

// The texture file the description names, read from the description's folder.
constexpr const char* kSampleSceneTextureFile = "checker.png";

// The project description.
std::string SampleSceneDescription();
// The PNG file of the 64 x 64 checker texture, 8 x 8 cells of two colours.
std::vector<uint8_t> SampleSceneTexturePng();
// Writes "project.json" and the texture file into the folder (made when missing); false with the
// reason.
bool WriteSampleSceneProject(const std::string& folder, std::string& error);
