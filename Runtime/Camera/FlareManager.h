#pragma once
// The process-wide lens-flare manager: one entry per flaring light (indexed by the handle the
// light keeps) and, per camera that carries a flare layer, one brightness value per entry. Each
// render of a registered camera fades the values towards what the camera sees of each light
// (occlusion rays through the physics module) and draws the flares. No flare asset type exists
// here, so no light fills an entry and nothing is drawn; the fading works on whatever entries
// exist. Main thread; the occlusion jobs write only their own entries' values.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <map>

class Camera;
class Material;
class Matrix4x4f;
class Transform;

struct FlareEntry
{
    // Gamma space; written by the light.
    ColorRGBAf color;
    // World position, or for a directional light its forward direction.
    Vector3f position{0.0f, 0.0f, 0.0f};
    // Instance id of the flare asset.
    int32_t flare = 0;
    Transform* transform = nullptr;
    uint32_t layerBit = ~0u;
    // Layers the occlusion ray does not hit.
    uint32_t ignoreLayers = ~0u;
    float brightness = 0.0f;
    // Brightness change per second.
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool used = true;
};

// One fade step: up by `speed` (at most 1) towards a greater target, down by half of it (at
// least 0) towards a smaller one.
float FadeFlareBrightness(float value, float target, float speed);
// Whether a viewport point lies strictly inside the unit square: points on its edges are off
// screen.
bool IsFlareViewportPointOnScreen(const Vector3f& viewportPoint);

class FlareManager
{
  public:
    // The manager, created on first use.
    static FlareManager& Get();
    // The start-up registry's clean-up: frees the entries and every camera's values.
    static void Destroy();

    // The camera's values are emptied and sized to the entries, all 0; a camera added twice
    // keeps one array.
    void AddCamera(Camera& camera);
    // Nothing when the camera has no array.
    void RemoveCamera(Camera& camera);
    // The first entry not in use is reused (its values reset to 0), else one is appended.
    int32_t AddFlare();
    // The light's entry; the light frees it by clearing `used`.
    FlareEntry& GetEntry(int32_t handle) { return m_Entries[static_cast<size_t>(handle)]; }
    size_t GetEntryCount() const { return m_Entries.size(); }
    // The camera's brightness values, or null when it is not registered.
    const dynamic_array<float>* GetBrightness(const Camera& camera) const;

    // The render step of the current camera, with the camera's (or the eye's) view matrix.
    void RenderFlares(const Matrix4x4f& viewMatrix);
    // The brightness update of one render: positions refreshed from the transforms, occlusion
    // rays on job threads (automatic physics synchronisation off around them), each value faded
    // by the fade speed times `deltaTime`. Nothing when the camera is not registered.
    void UpdateBrightness(Camera& camera, float deltaTime);

  private:
    std::map<Camera*, dynamic_array<float>> m_Cameras;
    dynamic_array<FlareEntry> m_Entries;
    Material* m_Material = nullptr;
};
