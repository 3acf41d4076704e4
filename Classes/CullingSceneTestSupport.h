#pragma once
// Test-only: the project of the culling and forward-lighting boots: 2,000 mesh renderers of one box
// mesh on five layers (x over [-100, 96], z over [5, 102.5], y in [-3, 3]), a camera looking down +z from the origin
// and five lights (the sun, directional and the main light; "Point A" at (0, 0, 20); "Point B" at (30, 0, 60); "Spot A"
// at
// (-20, 0, 30); "Spot Behind" at (0, 0, -15), turned to look back).
#include "Runtime/Math/Color.h"

class Camera;
class ScopedTemporaryDirectory;

#include <cstdint>
#include <string>

constexpr int kCullingSceneRendererCount = 2000;
constexpr float kCullingSceneFar = 80.0f;
// Layer 3 is left out of the camera's culling mask.
constexpr uint32_t kCullingSceneMask = ~(1u << 3);
// The sun's colour and intensity; the other lights are white at intensity 1.
constexpr ColorRGBAf kCullingSceneSunColor{1.0f, 0.5f, 0.25f, 1.0f};
constexpr float kCullingSceneSunIntensity = 0.8f;

// The data writer's project description.
std::string MakeCullingSceneProject();
// Writes the project's bundle into the folder, boots it on the GL ES device, brings the renderer
// scene up to date and returns the camera "Main"; without it the process ends with status 3.
// The folder must outlive the run.
Camera& BootCullingSceneOrExit(const ScopedTemporaryDirectory& folder);
