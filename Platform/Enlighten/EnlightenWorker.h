#pragma once
// The worker's state: what the command ring has added, and the solve pass over it. Everything
// here runs on the worker thread, except the jobs of a phase, which run on the thread group.
#include "Platform/Enlighten/EnlightenEnvironment.h"
#include "Platform/Enlighten/EnlightenLights.h"
#include "Platform/Enlighten/EnlightenSolver.h"
#include "Platform/Enlighten/EnlightenWorkerProperties.h"

#include <atomic>
#include <map>
#include <vector>

namespace Enlighten
{
class MultithreadCpuUpdateManager;

class CpuWorker
{
  public:
    CpuWorker(MultithreadCpuUpdateManager& manager, IThreadGroup* threadGroup);

    void AddSystem(BaseSystem* system);
    void RemoveSystem(const Geo::GeoGuid& id);
    void AddProbeSet(BaseProbeSet* probeSet);
    void RemoveProbeSet(const Geo::GeoGuid& id);
    BaseSystem* FindSystem(const Geo::GeoGuid& id) const;
    BaseProbeSet* FindProbeSet(const Geo::GeoGuid& id) const;

    void UpdateLight(const LightUpdateArguments& arguments, const StoredLight& light);
    void RemoveLight(const Geo::GeoGuid& identity);
    size_t GetLightCount() const { return m_Lights.size(); }
    void SetEnvironment(Environment&& environment);
    void RemoveEnvironment(const Geo::GeoGuid& id) { m_Environments.erase(id); }
    void SetProperties(const UpdateManagerWorkerProperties& properties) { m_Properties = properties; }
    const UpdateManagerWorkerProperties& GetProperties() const { return m_Properties; }
    void SetUpdateCounterForAll(int32_t counter);

    // One solve pass: every due system, then every due probe set.
    void SolvePass();
    // A job of the current phase; false when none is left.
    bool RunNextJob(int32_t threadIndex);

    MultithreadCpuUpdateManager& GetManager() { return m_Manager; }

  private:
    enum class Phase
    {
        Systems,
        ProbeSets,
    };
    void RunPhase(Phase phase, uint32_t jobCount);
    const Environment* FindEnvironment(const Geo::GeoGuid& id) const;

    MultithreadCpuUpdateManager& m_Manager;
    IThreadGroup* m_ThreadGroup;
    std::vector<CpuSystem*> m_Systems;      // by id
    std::vector<BaseProbeSet*> m_ProbeSets; // by id
    std::map<Geo::GeoGuid, StoredLight> m_Lights;
    std::vector<StoredLight> m_LightList;
    std::map<Geo::GeoGuid, Environment> m_Environments;
    uint32_t m_EnvironmentVersion = 0;
    UpdateManagerWorkerProperties m_Properties;

    // The current phase: its due items, read by the jobs.
    Phase m_Phase = Phase::Systems;
    std::vector<CpuSystem*> m_DueSystems;
    std::vector<BaseProbeSet*> m_DueProbeSets;
    SolveSettings m_Settings;
    uint32_t m_JobCount = 0;
    std::atomic<uint32_t> m_NextJob{0};
};
} // namespace Enlighten
