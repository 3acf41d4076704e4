#pragma once
// A light-probe proxy volume: samples the current light probes on a grid of up to 32 x 32 x 32
// inside a box around its game object (and its children's renderers), packs each sample's
// spherical harmonics and occlusion into a double-buffered volume texture and describes it to the
// render loops. The engine registers no class for it and nothing makes one; code that makes one
// adds it to the probe-volume manager and removes it before destroying it. Main thread; the probe
// sampling fans out to jobs that the update waits for.
#include "Runtime/Lighting/ProbeVolumes/LightProbeProxyVolumeSample.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class GameObject;
class Texture3D;
class Transform;

class ProbeProxyVolume
{
  public:
    enum BoundsMode : int32_t
    {
        kBoundsAutomaticLocal = 0,
        kBoundsAutomaticWorld = 1,
        kBoundsCustom = 2,
    };
    enum RefreshMode : int32_t
    {
        kRefreshAutomatic = 0,
        kRefreshEveryFrame = 1,
        kRefreshOnRequest = 2,
    };
    static constexpr uint32_t kMaxResolution = 32;
    static constexpr uint32_t kProbesPerBatch = 64;

    explicit ProbeProxyVolume(GameObject& gameObject);
    // Destroys the volume's textures.
    ~ProbeProxyVolume();
    ProbeProxyVolume(const ProbeProxyVolume&) = delete;
    ProbeProxyVolume& operator=(const ProbeProxyVolume&) = delete;

    GameObject& GetGameObject() const { return m_GameObject; }

    void SetBoundsMode(int32_t mode) { m_BoundsMode = mode; }
    void SetResolutionMode(int32_t mode) { m_ResolutionMode = mode; }
    void SetRefreshMode(int32_t mode) { m_RefreshMode = mode; }
    int32_t GetRefreshMode() const { return m_RefreshMode; }
    void SetCustomResolution(uint32_t x, uint32_t y, uint32_t z);
    void SetProbeDensity(float density) { m_ProbeDensity = density; }
    // (+inf, +inf, +inf) asks the next update to fit it to the renderers.
    void SetCustomSize(const Vector3f& size) { m_CustomSize = size; }
    const Vector3f& GetCustomSize() const { return m_CustomSize; }
    void SetCustomOrigin(const Vector3f& origin) { m_CustomOrigin = origin; }
    const Vector3f& GetCustomOrigin() const { return m_CustomOrigin; }
    // 0 puts the outer probes on the box faces; nonzero puts probes at cell centres.
    void SetPositionMode(int32_t mode) { m_PositionMode = mode; }
    // Asks for a recomputation at the next update.
    void SetDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }

    const Vector3f& GetBoxCenter() const { return m_BoxCenter; }
    const Vector3f& GetBoxExtents() const { return m_BoxExtents; }
    uint32_t GetResolution(int32_t axis) const { return m_Resolution[axis]; }
    int16_t GetIndex() const { return m_Index; }
    // [0], [1]: the combined-coefficient buffers; [2], [3]: the realtime ones; none is 0.
    InstanceID GetTexture(int32_t slot) const { return m_Textures[slot]; }
    uint32_t GetCurrentBuffer() const { return m_CurrentBuffer; }

    // One frame: the index, bounds and resolution, and when probes may be computed
    // (`enabledThisFrame`) and something asks for it, the probes into the other buffer.
    void UpdateVolume(int16_t index, bool enabledThisFrame);
    void UpdateBounds();
    void UpdateResolution();
    // The light probes changed.
    void OnLightProbesUpdated();

    // The box the probes fill, its extents grown for corner placement.
    void GetProbeBox(Vector3f& center, Vector3f& extents) const;
    // False, with identity, when the box is in world space.
    bool GetBoxToWorld(Matrix4x4f& out) const;
    Matrix4x4f GetWorldToBox() const;
    // The default sample until the current buffer has a texture.
    LightProbeProxyVolumeSample FillShaderData() const;

  private:
    Transform* GetTransform() const;
    void EnsureTextures(bool realtime);
    // False when the buffer to write has no texture data.
    bool ComputeProbes();
    void ApplyTextures();
    void DestroyTexture(int32_t slot);
    void CreateTexture(int32_t slot, const char* name);
    bool NeedsNewTextures(int32_t firstSlot) const;
    Texture3D* TextureAt(int32_t slot) const;

    GameObject& m_GameObject;
    int32_t m_BoundsMode = kBoundsAutomaticLocal;
    int32_t m_ResolutionMode = 0;
    int32_t m_RefreshMode = kRefreshAutomatic;
    uint32_t m_CustomResolution[3] = {4, 4, 4};
    float m_ProbeDensity = 1.0f;
    Vector3f m_CustomSize;
    Vector3f m_CustomOrigin{0.0f, 0.0f, 0.0f};
    int32_t m_PositionMode = 0;
    Vector3f m_BoxCenter{0.0f, 0.0f, 0.0f};
    Vector3f m_BoxExtents{0.0f, 0.0f, 0.0f};
    Vector3f m_LastWorldMin{0.0f, 0.0f, 0.0f};
    Vector3f m_LastWorldMax{0.0f, 0.0f, 0.0f};
    uint32_t m_Resolution[3] = {1, 1, 1};
    int16_t m_Index = -1;
    bool m_Dirty = false;
    InstanceID m_Textures[4] = {kInstanceIDNone, kInstanceIDNone, kInstanceIDNone, kInstanceIDNone};
    uint32_t m_CurrentBuffer = 0;
};

// The axis resolution of automatic mode: the power of two nearest size x density (ties upward),
// density clamped to [0.01, 1], at least 1; not yet clamped to the maximum.
uint32_t ComputeAutomaticResolution(float size, float density);
// Jobs of up to 64 probes for a grid.
uint32_t GetProbeBatchCount(const uint32_t resolution[3]);
