/*
 * Lets the main thread steer a solver that runs on one worker thread. Calls on the main thread
 * update the id maps at once and put a command in the ring; the worker runs the commands in the
 * order they were queued, so an addition takes effect before later changes to the same system.
 * Objects come back through the pending lists, which Update empties on the main thread. The maps
 * belong to the main thread and the CpuWorker to the worker, so commands carry copies, ids or
 * pointers across instead of sharing either.
 */
#include "Platform/Enlighten/EnlightenUpdateManager.h"

#include "Platform/Enlighten/GeoMemory.h"

namespace Enlighten
{
namespace
{
// 1 MiB (1048576 bytes), used when the properties give a ring size of 0.
constexpr size_t kDefaultRingBytes = size_t(1) << 20;

// Holds the callable by value until the worker runs it, which may be long after the queuing call
// has returned. A lambda must therefore not capture the caller's locals by reference.
template <class F> class LambdaCommand : public Command
{
  public:
    explicit LambdaCommand(F f) : m_F(std::move(f)) {}
    void Execute(CpuWorker& worker) override { m_F(worker); }

  private:
    F m_F;
};

template <class F> void Enqueue(MultithreadCpuUpdateManager& manager, F f)
{
    manager.EnqueueCommand<LambdaCommand<F>>(std::move(f));
}

// The member pointer selects the StoredLight field that matches the light's type, so one body
// serves all three kinds. The light is copied into the command, but a falloff table it points to
// is not and has to stay alive.
template <class Light>
void EnqueueLight(MultithreadCpuUpdateManager& manager, const Light& light, const LightUpdateArguments& arguments,
                  Light StoredLight::*member)
{
    Enqueue(manager,
            [light, arguments, member](CpuWorker& worker)
            {
                StoredLight stored;
                stored.m_Kind = light.m_Common.m_Kind;
                stored.*member = light;
                worker.UpdateLight(arguments, stored);
            });
}

// The per-point colours of a buffer, or empty when there is none.
template <class Buffer> std::vector<ColorRGBAf> Colours(const Buffer* buffer)
{
    // An empty result stands for no buffer; SetAlbedoData then keeps the values it has. The fourth
    // float of each colour is skipped: point 2 reads floats 8, 9 and 10.
    std::vector<ColorRGBAf> out;
    if (buffer == nullptr)
        return out;
    const float* c = buffer->Colours();
    out.reserve(buffer->m_PointCount);
    for (uint32_t i = 0; i < buffer->m_PointCount; ++i)
        out.emplace_back(c[i * 4], c[i * 4 + 1], c[i * 4 + 2], 1.0f);
    return out;
}

// Returns null when the allocation fails, without running the constructor. Alignment is raised to
// at least 8, so a type aligned to 4 gets 8 and one aligned to 16 keeps 16. Objects made here need
// an explicit destructor call and Geo::AlignedFree; delete would not match.
template <class T, class... Args> T* KitNew(const char* description, Args&&... args)
{
    void* memory = Geo::AlignedMalloc(sizeof(T), alignof(T) < 8 ? 8 : alignof(T), description);
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}
} // namespace

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_Properties(properties),
      m_Ring(properties.m_CommandRingBytes != 0 ? properties.m_CommandRingBytes : kDefaultRingBytes),
      m_Worker(*this, properties.m_ThreadGroup)
{
    // Started in the body, when all members are built, because WorkerMain uses the ring and the
    // worker straight away.
    m_Thread = std::thread([this] { WorkerMain(); });
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    // Quitting goes through the ring as well, so commands queued earlier still run before the
    // thread ends.
    Enqueue(*this, [](CpuWorker& worker) { worker.GetManager().Quit(); });
    m_Thread.join();
    // The worker is stopped: what it still holds is freed here.
    for (auto& entry : m_Systems)
        entry.second->Release();
    for (auto& entry : m_ProbeSets)
        entry.second->Release();
    m_Systems.clear();
    m_ProbeSets.clear();
    // Comes after the join, when no command can add to the pending lists any more. Removed systems
    // and released solution spaces are no longer in the maps and are freed here.
    ReleasePendingObjects();
    // WorkerMain calls DestroyThreads on the group as it ends, so the group can be released only
    // after the join.
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
}

void MultithreadCpuUpdateManager::Release()
{
    this->~MultithreadCpuUpdateManager();
    Geo::AlignedFree(this, "MultithreadCpuUpdateManager");
}

void MultithreadCpuUpdateManager::WorkerMain()
{
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    if (group != nullptr)
        group->CreateThreads();
    while (!m_Quit)
    {
        // Drains the ring before sleeping, so one signal can cover several commands.
        while (Command* command = m_Ring.Peek())
        {
            command->Execute(m_Worker);
            // The command is destroyed before Pop gives up its place in the ring, where a new
            // command could be written.
            command->~Command();
            m_Ring.Pop();
            if (m_Quit)
                break;
        }
        // No further signal need come after quitting, and waiting for one would leave the
        // destructor stuck in join.
        if (!m_Quit)
            m_Ring.WaitForSignal();
    }
    if (group != nullptr)
        group->DestroyThreads();
}

// Blocks until the worker has reached this call's own marker command, and so has run what was
// queued before it. Calling it on the worker thread would deadlock, as that thread would wait for
// a command only it can run.
void MultithreadCpuUpdateManager::Flush()
{
    uint64_t ticket;
    {
        std::lock_guard<std::mutex> lock(m_FlushMutex);
        ticket = ++m_FlushIssued;
    }
    // Queued with the mutex released, because SignalFlushed needs it on the worker thread.
    Enqueue(*this, [ticket](CpuWorker& worker) { worker.GetManager().SignalFlushed(ticket); });
    std::unique_lock<std::mutex> lock(m_FlushMutex);
    // The condition is tested before sleeping, so a marker that has already run is not missed.
    m_FlushCondition.wait(lock, [&] { return m_FlushDone >= ticket; });
}

void MultithreadCpuUpdateManager::SignalFlushed(uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(m_FlushMutex);
    m_FlushDone = ticket;
    m_FlushCondition.notify_all();
}

// Answers from the main thread's map, so it finds a system as soon as its addition is queued, even
// if the worker has not added it yet.
BaseSystem* MultithreadCpuUpdateManager::FindSystemByGuid(const Geo::GeoGuid& id) const
{
    auto it = m_Systems.find(id);
    return it != m_Systems.end() ? it->second : nullptr;
}

BaseProbeSet* MultithreadCpuUpdateManager::FindProbeSetByGuid(const Geo::GeoGuid& id) const
{
    auto it = m_ProbeSets.find(id);
    return it != m_ProbeSets.end() ? it->second : nullptr;
}

CpuSystem* MultithreadCpuUpdateManager::CreateSystem(const Geo::GeoGuid& id, const SystemViews& views)
{
    return KitNew<CpuSystem>("CpuSystem", id, views, 0);
}

// Null when the records fail their checks or memory runs out. The new system is unknown to the
// manager until QueueSystemAddition.
BaseSystem* MultithreadCpuUpdateManager::CreateSystemForData(const RadSystemInputs& inputs)
{
    SystemViews views;
    if (!ViewSystemInputs(inputs, views))
        return nullptr;
    return CreateSystem(inputs.m_Core->m_Header.m_SystemId, views);
}

SystemSolutionSpace* MultithreadCpuUpdateManager::AllocateSystemSolutionSpace(const RadSystemCore* core,
                                                                              IGpuTexture* const outputs[2],
                                                                              int32_t outputFormat)
{
    if (core == nullptr || outputs == nullptr || (outputFormat != kOutputRgb9e5 && outputFormat != kOutputRgbm))
        return nullptr;
    return KitNew<SystemSolutionSpace>("SystemSolutionSpace", outputs[0], outputs[1], outputFormat);
}

BaseProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core)
{
    if (core == nullptr)
        return nullptr;
    const RadProbeSetCoreHeader& header = core->m_Header;
    // These limits come before the casts to uint32_t below, where a negative count would turn into
    // a huge one.
    if (header.m_ProbeCount < 0 || header.m_SystemCount < 0 || header.m_SystemCount > kMaxProbeSetSystems)
        return nullptr;
    SparseTableView gather;
    FloatsView sky;
    if (!ViewProbeGather(core->m_Gather, uint32_t(header.m_ProbeCount), uint32_t(header.m_SystemCount), gather) ||
        core->m_SkyVisibility.m_Type != kBlockProbeSkyVisibility ||
        !ViewFloats(core->m_SkyVisibility.m_Data, core->m_SkyVisibility.m_Length, uint32_t(header.m_ProbeCount), sky))
        return nullptr;
    // The set keeps a pointer to core, which must stay alive as long as the set does.
    return KitNew<BaseProbeSet>("BaseProbeSet", *core, gather, sky);
}

bool MultithreadCpuUpdateManager::QueueSystemAddition(BaseSystem* system)
{
    // The cast gives null both for a null system and for one of another class. After a false
    // result the manager has not taken the system, and the caller still has to release it.
    auto* cpu = dynamic_cast<CpuSystem*>(system);
    if (cpu == nullptr || m_Systems.count(cpu->GetId()) != 0)
        return false;
    // Entered now and not by the worker, so a second addition with the same id is refused at once.
    m_Systems[cpu->GetId()] = cpu;
    Enqueue(*this, [cpu](CpuWorker& worker) { worker.AddSystem(cpu); });
    return true;
}

bool MultithreadCpuUpdateManager::QueueProbeSetAddition(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr || m_ProbeSets.count(probeSet->GetId()) != 0)
        return false;
    m_ProbeSets[probeSet->GetId()] = probeSet;
    Enqueue(*this, [probeSet](CpuWorker& worker) { worker.AddProbeSet(probeSet); });
    return true;
}

// The id is free for a new system right away, since the worker sees this removal before any later
// addition. The object itself lives on until the worker has let go of it.
void MultithreadCpuUpdateManager::QueueSystemRemoval(const Geo::GeoGuid& id)
{
    if (m_Systems.erase(id) == 0)
        return;
    Enqueue(*this, [id](CpuWorker& worker) { worker.RemoveSystem(id); });
}

void MultithreadCpuUpdateManager::QueueProbeSetRemoval(const Geo::GeoGuid& id)
{
    if (m_ProbeSets.erase(id) == 0)
        return;
    Enqueue(*this, [id](CpuWorker& worker) { worker.RemoveProbeSet(id); });
}

// Going through the ring lets solve passes queued earlier finish with the space before it is
// handed back. Remove its system first: Update still calls CompleteNewSolution on each system in
// the map, which would use the freed space.
void MultithreadCpuUpdateManager::ReleaseSystemSolutionSpaces(SystemSolutionSpace* const* spaces, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        SystemSolutionSpace* space = spaces[i];
        if (space != nullptr)
            Enqueue(*this, [space](CpuWorker& worker) { worker.GetManager().HandBack(space); });
    }
}

void MultithreadCpuUpdateManager::QueueWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    // Set directly because IsSaturated reads it on the calling side; the rest takes effect when
    // the worker reaches the command.
    m_MaxSolvesInFlight = properties.m_MaxSolvesInFlight;
    Enqueue(*this, [properties](CpuWorker& worker) { worker.SetProperties(properties); });
}

void MultithreadCpuUpdateManager::QueueUpdateCounterForAll(int32_t counter)
{
    Enqueue(*this, [counter](CpuWorker& worker) { worker.SetUpdateCounterForAll(counter); });
}

void MultithreadCpuUpdateManager::QueueLightUpdate(const DirectionalLight& light, const LightUpdateArguments& arguments)
{
    EnqueueLight(*this, light, arguments, &StoredLight::m_Directional);
}

void MultithreadCpuUpdateManager::QueueLightUpdate(const PointLight& light, const LightUpdateArguments& arguments)
{
    EnqueueLight(*this, light, arguments, &StoredLight::m_Point);
}

void MultithreadCpuUpdateManager::QueueLightUpdate(const Spotlight& light, const LightUpdateArguments& arguments)
{
    EnqueueLight(*this, light, arguments, &StoredLight::m_Spot);
}

void MultithreadCpuUpdateManager::QueueRemoveLight(const Geo::GeoGuid& identity)
{
    Enqueue(*this, [identity](CpuWorker& worker) { worker.RemoveLight(identity); });
}

bool MultithreadCpuUpdateManager::QueueEnvironment(const Geo::GeoGuid& id, int32_t resolution, const float* rgba)
{
    // Built on the calling thread, so bad input such as a NaN texel or a resolution of 0 is
    // reported at once and nothing is queued. The shared pointer lets the command move the
    // contents out, which a plain captured copy, const inside the lambda, would not allow.
    auto environment = std::make_shared<Environment>();
    if (!BuildEnvironment(id, resolution, rgba, *environment))
        return false;
    Enqueue(*this, [environment](CpuWorker& worker) { worker.SetEnvironment(std::move(*environment)); });
    return true;
}

void MultithreadCpuUpdateManager::QueueRemoveEnvironment(const Geo::GeoGuid& id)
{
    Enqueue(*this, [id](CpuWorker& worker) { worker.RemoveEnvironment(id); });
}

void MultithreadCpuUpdateManager::QueueSystemEnvironment(const Geo::GeoGuid& system, const Geo::GeoGuid& environment)
{
    Enqueue(*this,
            [system, environment](CpuWorker& worker)
            {
                // Looked up when the command runs; an id the worker does not know is ignored.
                if (BaseSystem* s = worker.FindSystem(system))
                    s->SetEnvironmentId(environment);
            });
}

void MultithreadCpuUpdateManager::QueueProbeSetEnvironment(const Geo::GeoGuid& probeSet,
                                                           const Geo::GeoGuid& environment)
{
    Enqueue(*this,
            [probeSet, environment](CpuWorker& worker)
            {
                if (BaseProbeSet* p = worker.FindProbeSet(probeSet))
                    p->m_EnvironmentId = environment;
            });
}

bool MultithreadCpuUpdateManager::QueueAlbedoData(const Geo::GeoGuid& system, const AlbedoBuffer* albedo,
                                                  const EmissiveBuffer* emissive)
{
    BaseSystem* s = FindSystemByGuid(system);
    if (s == nullptr)
        return false;
    const uint32_t count = s->GetViews().m_Points.m_Count;
    // A null buffer passes and leaves that half unchanged. Checking here lets the caller learn of
    // a mismatch, such as 3 colours for 2 points, which SetAlbedoData would drop silently.
    if ((albedo != nullptr && albedo->m_PointCount != count) ||
        (emissive != nullptr && emissive->m_PointCount != count))
        return false;
    auto colours = std::make_shared<std::pair<std::vector<ColorRGBAf>, std::vector<ColorRGBAf>>>(Colours(albedo),
                                                                                                 Colours(emissive));
    Enqueue(*this,
            [system, colours](CpuWorker& worker)
            {
                if (BaseSystem* target = worker.FindSystem(system))
                    target->SetAlbedoData(std::move(colours->first), std::move(colours->second));
            });
    return true;
}

// With a limit of 2, counts of 0 and 1 let another pass in and 2 does not. A limit of 0 is always
// saturated, so no pass is queued.
bool MultithreadCpuUpdateManager::IsSaturated() const
{
    return m_SolvesInFlight.load(std::memory_order_acquire) >= m_MaxSolvesInFlight;
}

// Frees what was handed back and takes finished solutions on each call, and only then decides
// whether to queue a pass. A saturated worker thus delays new solves but not the results of
// earlier ones.
void MultithreadCpuUpdateManager::Update()
{
    ReleasePendingObjects();
    for (auto& entry : m_Systems)
        entry.second->CompleteNewSolution();
    if (IsSaturated())
        return;
    // Counted before the command is queued, because the worker may finish the pass before this
    // call returns.
    m_SolvesInFlight.fetch_add(1, std::memory_order_acq_rel);
    Enqueue(*this,
            [](CpuWorker& worker)
            {
                worker.SolvePass();
                worker.GetManager().FinishSolvePass();
            });
}

// The HandBack overloads only store the pointer, leaving the actual release to
// ReleasePendingObjects.
void MultithreadCpuUpdateManager::HandBack(BaseSystem* system)
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    m_PendingSystems.push_back(system);
}

void MultithreadCpuUpdateManager::HandBack(BaseProbeSet* probeSet)
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    m_PendingProbeSets.push_back(probeSet);
}

void MultithreadCpuUpdateManager::HandBack(SystemSolutionSpace* space)
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    m_PendingSpaces.push_back(space);
}

void MultithreadCpuUpdateManager::ReleasePendingObjects()
{
    std::vector<BaseSystem*> systems;
    std::vector<BaseProbeSet*> probeSets;
    std::vector<SystemSolutionSpace*> spaces;
    {
        std::lock_guard<std::mutex> lock(m_PendingMutex);
        // Swapping under the lock and releasing outside it keeps the worker from waiting in
        // HandBack while objects are destroyed.
        systems.swap(m_PendingSystems);
        probeSets.swap(m_PendingProbeSets);
        spaces.swap(m_PendingSpaces);
    }
    for (BaseSystem* s : systems)
        s->Release();
    for (BaseProbeSet* p : probeSets)
        p->Release();
    for (SystemSolutionSpace* space : spaces)
    {
        // Undoes KitNew by hand: destructor first, then the memory.
        space->~SystemSolutionSpace();
        Geo::AlignedFree(space, "SystemSolutionSpace");
    }
}

// Null when memory runs out. Because the manager comes from KitNew, it has to be ended with
// Release, not delete.
MultithreadCpuUpdateManager* CreateMultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
{
    return KitNew<MultithreadCpuUpdateManager>("MultithreadCpuUpdateManager", properties);
}
} // namespace Enlighten
