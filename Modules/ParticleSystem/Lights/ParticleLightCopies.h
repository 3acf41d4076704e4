#pragma once
// The light copies of one system's lights module. The update job fills one copy of the template
// light per lit particle; a camera's light culling on the main thread hands the copies that affect
// it to its light list, which holds a reference on each. A copy is refilled only while the copies
// are its only holder, so cameras keep what they were given.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

class ColorBySpeedModule;
class ColorModule;
class LightsModule;
class ParticleStore;
class SharedLightData;
struct LightCullingParameters;

// How one update places the lights of a system's particles.
struct ParticleLightFrame
{
    // Identity when the particles are simulated in world space.
    Matrix4x4f simulationToWorld = Matrix4x4f::identity;
    // The cube root of the system's scale volume, at least 0.00001.
    float scale = 1.0f;
    // 3D sizes scale the range by the cube root of their volume (the renderer draws meshes).
    bool cubeRootSizes = false;
    // The colour modules that tint the particles, null when disabled.
    const ColorModule* colorModule = nullptr;
    const ColorBySpeedModule* colorBySpeedModule = nullptr;
};

class ParticleLightCopies
{
  public:
    explicit ParticleLightCopies(MemLabelId label);
    ~ParticleLightCopies();
    ParticleLightCopies(const ParticleLightCopies&) = delete;
    ParticleLightCopies& operator=(const ParticleLightCopies&) = delete;

    // Takes a reference to the template light's data (null: no template); a light of another id
    // than the last one frees every copy first.
    void SetTemplate(SharedLightData* data, InstanceID id);
    const SharedLightData* GetTemplate() const { return m_Template; }
    // The template's range (its area range for an area light), 1 without a template.
    float GetTemplateReach() const;
    // Whether 3D sizes scale the range by the cube root of their volume (the renderer draws meshes).
    void SetCubeRootSizes(bool cubeRoot) { m_CubeRootSizes = cubeRoot; }
    bool GetCubeRootSizes() const { return m_CubeRootSizes; }

    // Copies only these lists hold move to the end of the free list, in order.
    void RecycleLights();
    // Recycles, then fills one copy per particle whose light flag is set, in particle order.
    void Update(const LightsModule& module, const ParticleStore& store, const ParticleLightFrame& frame);
    // Appends the copies of light type `type` that the camera sees, each with a reference taken,
    // from the first `maxLights` active copies; adds how many to count.
    void AddVisibleLights(int32_t type, int32_t maxLights, const LightCullingParameters& parameters,
                          dynamic_array<VisibleLight>& records, int32_t& count) const;
    // Drops the template and every copy; copies a camera still holds live on until it lets go.
    void ReleaseLights();

    size_t GetActiveCount() const { return m_Active.size(); }
    size_t GetFreeCount() const { return m_Free.size(); }
    SharedLightData* GetActive(size_t i) const { return m_Active[i]; }

  private:
    void FillCopy(SharedLightData& copy, const LightsModule& module, const ParticleStore& store, size_t i,
                  const ParticleLightFrame& frame) const;

    MemLabelId m_Label;
    dynamic_array<SharedLightData*> m_Active;
    dynamic_array<SharedLightData*> m_Free;
    SharedLightData* m_Template = nullptr;
    InstanceID m_TemplateID = kInstanceIDNone;
    bool m_CubeRootSizes = false;
};
