#pragma once
// The update manager: the main thread's face of the kit. Its worker thread runs the commands the
// operations queue, in order, and the solve passes Update queues. Objects it made are handed
// back to the main thread when the worker lets go of them and freed by ReleasePendingObjects.
// Every operation is for the main thread.
#include "Platform/Enlighten/EnlightenCommandRing.h"
#include "Platform/Enlighten/EnlightenMaterials.h"
#include "Platform/Enlighten/EnlightenSystem.h"
#include "Platform/Enlighten/EnlightenWorker.h"
#include "Platform/Enlighten/EnlightenWorkerProperties.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace Enlighten
{
class MultithreadCpuUpdateManager
{
  public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    MultithreadCpuUpdateManager(const MultithreadCpuUpdateManager&) = delete;
    MultithreadCpuUpdateManager& operator=(const MultithreadCpuUpdateManager&) = delete;
    // Runs what is queued, stops the worker thread, frees what it held and releases the group.
    virtual ~MultithreadCpuUpdateManager();
    // Destroys a manager made by CreateMultithreadCpuUpdateManager.
    void Release();

    const UpdateManagerProperties& GetProperties() const { return m_Properties; }

    // Queues a flush and waits until every earlier command has run.
    void Flush();
    BaseSystem* FindSystemByGuid(const Geo::GeoGuid& id) const;
    BaseProbeSet* FindProbeSetByGuid(const Geo::GeoGuid& id) const;

    // Null when the records fail their checks or allocation fails.
    BaseSystem* CreateSystemForData(const RadSystemInputs& inputs);
    SystemSolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* const outputs[2],
                                                     int32_t outputFormat);
    BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core);

    // False when refused: null, or an object of that identifier is already added.
    bool QueueSystemAddition(BaseSystem* system);
    bool QueueProbeSetAddition(BaseProbeSet* probeSet);
    void QueueSystemRemoval(const Geo::GeoGuid& id);
    void QueueProbeSetRemoval(const Geo::GeoGuid& id);
    // The spaces are freed once the worker has run every earlier command.
    void ReleaseSystemSolutionSpaces(SystemSolutionSpace* const* spaces, int32_t count);

    void QueueWorkerProperties(const UpdateManagerWorkerProperties& properties);
    // -1: every pass; n > 0: the next n passes; 0: none until set again.
    void QueueUpdateCounterForAll(int32_t counter);

    void QueueLightUpdate(const DirectionalLight& light, const LightUpdateArguments& arguments);
    void QueueLightUpdate(const PointLight& light, const LightUpdateArguments& arguments);
    void QueueLightUpdate(const Spotlight& light, const LightUpdateArguments& arguments);
    void QueueRemoveLight(const Geo::GeoGuid& identity);
    // False when the cube is refused (see BuildEnvironment).
    bool QueueEnvironment(const Geo::GeoGuid& id, int32_t resolution, const float* rgba);
    // Systems and probe sets naming the environment then see no sky.
    void QueueRemoveEnvironment(const Geo::GeoGuid& id);
    void QueueSystemEnvironment(const Geo::GeoGuid& system, const Geo::GeoGuid& environment);
    void QueueProbeSetEnvironment(const Geo::GeoGuid& probeSet, const Geo::GeoGuid& environment);
    // The buffers are copied now; false when they do not fit the system.
    bool QueueAlbedoData(const Geo::GeoGuid& system, const AlbedoBuffer* albedo, const EmissiveBuffer* emissive);

    // Whether as many solve passes as the worker properties allow are queued or running.
    bool IsSaturated() const;
    // Frees what the worker handed back, lets every system take its new solution and, unless
    // saturated, queues one solve pass.
    void Update();
    void ReleasePendingObjects();
    bool IsWorkerRunning() const { return m_Thread.joinable(); }

    // Places a command in the ring, publishes it and wakes the worker. False when it can never
    // fit.
    template <class T, class... Args> bool EnqueueCommand(Args&&... args)
    {
        void* space = m_Ring.Reserve(sizeof(T));
        if (space == nullptr)
            return false;
        static_assert(alignof(T) <= CommandRing::kAlignment);
        new (space) T(std::forward<Args>(args)...);
        m_Ring.Commit();
        m_Ring.Signal(1);
        return true;
    }

    // Worker thread: gives an object back for release on the main thread.
    void HandBack(BaseSystem* system);
    void HandBack(BaseProbeSet* probeSet);
    void HandBack(SystemSolutionSpace* space);
    void FinishSolvePass() { m_SolvesInFlight.fetch_sub(1, std::memory_order_acq_rel); }
    void SignalFlushed(uint64_t ticket);
    void Quit() { m_Quit = true; }

  protected:
    // Makes the system object; the engine's manager makes its own kind.
    virtual CpuSystem* CreateSystem(const Geo::GeoGuid& id, const SystemViews& views);

  private:
    void WorkerMain();

    UpdateManagerProperties m_Properties;
    CommandRing m_Ring;
    CpuWorker m_Worker;
    std::thread m_Thread;
    bool m_Quit = false; // worker thread only

    std::map<Geo::GeoGuid, BaseSystem*> m_Systems;
    std::map<Geo::GeoGuid, BaseProbeSet*> m_ProbeSets;
    int32_t m_MaxSolvesInFlight = 1;
    std::atomic<int32_t> m_SolvesInFlight{0};

    std::mutex m_PendingMutex;
    std::vector<BaseSystem*> m_PendingSystems;
    std::vector<BaseProbeSet*> m_PendingProbeSets;
    std::vector<SystemSolutionSpace*> m_PendingSpaces;

    std::mutex m_FlushMutex;
    std::condition_variable m_FlushCondition;
    uint64_t m_FlushIssued = 0;
    uint64_t m_FlushDone = 0;
};

// Made through the kit's allocator; null when it refuses.
MultithreadCpuUpdateManager* CreateMultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
} // namespace Enlighten
