#pragma once
// A system: one set of input points, its form factors and output texels, and the solver's state.
// Made on the main thread from checked records (CreateSystemForData), owned by the worker from
// its queued addition until its removal, then handed back to the main thread for release.
#include "Platform/Enlighten/EnlightenPayloads.h"
#include "Platform/Enlighten/EnlightenRecords.h"
#include "Platform/Enlighten/EnlightenSolutionSpace.h"
#include "Runtime/Math/Color.h"

#include <mutex>
#include <vector>

namespace Enlighten
{
// The records a system is made from; the caller keeps them alive while the system exists.
struct RadSystemInputs
{
    const InputWorkspace* m_InputWorkspace = nullptr;
    const VisibilityData* m_Visibility = nullptr;
    const RadSystemCore* m_Core = nullptr;
    const ClusterAlbedoWorkspaceMaterialData* m_MaterialData = nullptr;
};

// The checked views of a system's records.
struct SystemViews
{
    InputPointsView m_Points;
    SparseTableView m_FormFactors;
    const int32_t* m_OutputTexels = nullptr;
    int32_t m_OutputWidth = 0;
    int32_t m_OutputHeight = 0;
    FloatsView m_SkyVisibility;
};

// False when a record is missing, their identifiers differ or a payload fails its checks.
bool ViewSystemInputs(const RadSystemInputs& inputs, SystemViews& out);

class BaseSystem
{
  public:
    BaseSystem(const Geo::GeoGuid& id, const SystemViews& views);
    virtual ~BaseSystem() = default;
    // Frees the system the way it was made; main thread.
    virtual void Release() = 0;

    const Geo::GeoGuid& GetId() const { return m_Id; }
    const SystemViews& GetViews() const { return m_Views; }
    // One space; set before the system is queued for addition.
    void SetSolutionSpaces(SystemSolutionSpace* space) { m_SolutionSpace = space; }
    SystemSolutionSpace* GetSolutionSpace() const { return m_SolutionSpace; }

    // Worker thread.
    void SetEnvironmentId(const Geo::GeoGuid& id) { m_EnvironmentId = id; }
    const Geo::GeoGuid& GetEnvironmentId() const { return m_EnvironmentId; }
    // Per-point albedo and emission (RGB, A unused), one entry per input point.
    virtual void SetAlbedoData(std::vector<ColorRGBAf> albedo, std::vector<ColorRGBAf> emission) = 0;
    // Main thread, from the manager's Update: takes a new solution of the solution space.
    virtual void CompleteNewSolution();
    int32_t m_UpdateCounter = -1;

  protected:
    Geo::GeoGuid m_Id;
    SystemViews m_Views;
    SystemSolutionSpace* m_SolutionSpace = nullptr;
    Geo::GeoGuid m_EnvironmentId;
};

// The CPU solver's system. Its arrays are written by the worker during a solve pass; the lit
// copy is kept under a lock for the debug view.
class CpuSystem : public BaseSystem
{
  public:
    CpuSystem(const Geo::GeoGuid& id, const SystemViews& views, int32_t inputLightingPrecisionHint);
    void Release() override;
    void SetAlbedoData(std::vector<ColorRGBAf> albedo, std::vector<ColorRGBAf> emission) override;

    int32_t GetInputLightingPrecisionHint() const { return m_InputLightingPrecisionHint; }

    // Solver state, one entry per input point. Worker thread.
    std::vector<ColorRGBAf> m_Albedo;
    std::vector<ColorRGBAf> m_Emission;
    std::vector<ColorRGBAf> m_EnvironmentIrradiance;
    uint32_t m_EnvironmentVersion = 0;
    bool m_HasEnvironment = false;
    // What each point sends out, from the previous pass.
    std::vector<ColorRGBAf> m_Exitant;
    // Indirect light each point received in the last pass (bounce and environment).
    std::vector<ColorRGBAf> m_Indirect;
    // The points' total incoming light of the last pass, for the debug view.
    std::vector<ColorRGBAf> m_LitCopy;
    std::mutex m_LitMutex;

  private:
    int32_t m_InputLightingPrecisionHint;
};

// A probe set: probes gathering light from the points of up to ten systems and the environment
// into 27-float spherical harmonics each.
class BaseProbeSet
{
  public:
    BaseProbeSet(const RadProbeSetCore& core, const SparseTableView& gather, const FloatsView& skyVisibility);
    void Release();

    const Geo::GeoGuid& GetId() const { return m_Core->m_Header.m_ProbeSetId; }
    int32_t GetProbeCount() const { return m_Core->m_Header.m_ProbeCount; }
    // Any thread: how many times the outputs were written.
    int32_t GetUpdateCounter() const { return m_Counter.load(std::memory_order_acquire); }
    // Copies 27 floats per probe into dst.
    void ReadOutput(float* dst);

    // Worker thread.
    const RadProbeSetCore* m_Core;
    SparseTableView m_Gather;
    FloatsView m_SkyVisibility;
    Geo::GeoGuid m_EnvironmentId;
    int32_t m_UpdateCounter = -1;
    void Publish(const std::vector<float>& sh);

  private:
    std::mutex m_OutputMutex;
    std::vector<float> m_Output;
    std::atomic<int32_t> m_Counter{0};
};
} // namespace Enlighten
