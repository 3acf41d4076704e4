/*
 * Keeps the worker's own lists of systems, probe sets, lights and environments and runs solve
 * passes over them. Commands change the lists between passes; within a pass they stay fixed,
 * because the jobs read them from several threads without a lock. A pass has two phases, systems
 * and then probe sets, and in each the threads claim jobs from one atomic counter. Objects that
 * leave a list go back through the manager's HandBack and are not freed here.
 */
#include "Platform/Enlighten/EnlightenWorker.h"

#include "Platform/Enlighten/EnlightenUpdateManager.h"

#include <algorithm>

namespace Enlighten
{
namespace
{
// Needs the items sorted by identifier, an order that AddTo and RemoveFrom preserve.
template <class T> auto LowerBound(std::vector<T*>& items, const Geo::GeoGuid& id)
{
    return std::lower_bound(items.begin(), items.end(), id,
                            [](const T* item, const Geo::GeoGuid& key) { return item->GetId() < key; });
}

template <class T> T* FindIn(const std::vector<T*>& items, const Geo::GeoGuid& id)
{
    auto it = std::lower_bound(items.begin(), items.end(), id,
                               [](const T* item, const Geo::GeoGuid& key) { return item->GetId() < key; });
    // The search may stop at the next larger identifier, so equality is checked before the item
    // counts as found.
    return it != items.end() && (*it)->GetId() == id ? *it : nullptr;
}

// Inserts by identifier; an item of the same identifier is handed back and replaced.
template <class T> void AddTo(std::vector<T*>& items, T* item, MultithreadCpuUpdateManager& manager)
{
    auto it = LowerBound(items, item->GetId());
    if (it != items.end() && (*it)->GetId() == item->GetId())
    {
        // Handed back before the slot is overwritten, since the list holds the worker's only
        // pointer to it.
        manager.HandBack(*it);
        *it = item;
        return;
    }
    items.insert(it, item);
}

template <class T> void RemoveFrom(std::vector<T*>& items, const Geo::GeoGuid& id, MultithreadCpuUpdateManager& manager)
{
    auto it = LowerBound(items, id);
    // An unknown identifier is ignored, so removing twice does no harm.
    if (it == items.end() || !((*it)->GetId() == id))
        return;
    manager.HandBack(*it);
    items.erase(it);
}

// Spends one pass of a positive counter, so it may be asked only once per object and pass. A
// counter of 2 gives true, true, then false from there on; a negative one stays as it is and is
// due every time.
bool IsDue(int32_t& counter)
{
    if (counter == 0)
        return false;
    if (counter > 0)
        --counter;
    return true;
}
} // namespace

CpuWorker::CpuWorker(MultithreadCpuUpdateManager& manager, IThreadGroup* threadGroup)
    : m_Manager(manager), m_ThreadGroup(threadGroup)
{
}

// The cast is unchecked: whatever is added must really be a CpuSystem.
void CpuWorker::AddSystem(BaseSystem* system) { AddTo(m_Systems, static_cast<CpuSystem*>(system), m_Manager); }

void CpuWorker::RemoveSystem(const Geo::GeoGuid& id) { RemoveFrom(m_Systems, id, m_Manager); }

void CpuWorker::AddProbeSet(BaseProbeSet* probeSet) { AddTo(m_ProbeSets, probeSet, m_Manager); }

void CpuWorker::RemoveProbeSet(const Geo::GeoGuid& id) { RemoveFrom(m_ProbeSets, id, m_Manager); }

BaseSystem* CpuWorker::FindSystem(const Geo::GeoGuid& id) const { return FindIn(m_Systems, id); }

BaseProbeSet* CpuWorker::FindProbeSet(const Geo::GeoGuid& id) const { return FindIn(m_ProbeSets, id); }

void CpuWorker::UpdateLight(const LightUpdateArguments& arguments, const StoredLight& light)
{
    // A light of the same identity is replaced. The flat list the jobs read is rebuilt from the
    // map, so its order follows the identities and not the order of arrival.
    m_Lights[arguments.m_Identity] = light;
    m_LightList.clear();
    for (const auto& entry : m_Lights)
        m_LightList.push_back(entry.second);
}

void CpuWorker::RemoveLight(const Geo::GeoGuid& identity)
{
    if (m_Lights.erase(identity) == 0)
        return;
    m_LightList.clear();
    for (const auto& entry : m_Lights)
        m_LightList.push_back(entry.second);
}

void CpuWorker::SetEnvironment(Environment&& environment)
{
    // Each call takes a new number, also when it replaces an environment of the same identifier;
    // the first is 1.
    environment.m_Version = ++m_EnvironmentVersion;
    const Geo::GeoGuid id = environment.m_Id;
    m_Environments[id] = std::move(environment);
}

const Environment* CpuWorker::FindEnvironment(const Geo::GeoGuid& id) const
{
    auto it = m_Environments.find(id);
    return it != m_Environments.end() ? &it->second : nullptr;
}

// Reaches only the objects added so far; one added later keeps the counter it came with.
void CpuWorker::SetUpdateCounterForAll(int32_t counter)
{
    for (CpuSystem* s : m_Systems)
        s->m_UpdateCounter = counter;
    for (BaseProbeSet* p : m_ProbeSets)
        p->m_UpdateCounter = counter;
}

void CpuWorker::SolvePass()
{
    // Copied once, so every job of the pass works with the same scales.
    m_Settings = {m_Properties.m_BounceScale, m_Properties.m_IndirectOutputScale};
    m_DueSystems.clear();
    for (CpuSystem* s : m_Systems)
    {
        if (IsDue(s->m_UpdateCounter))
            m_DueSystems.push_back(s);
    }
    // Returns when every due system is solved, so the probe sets read this pass's results.
    RunPhase(Phase::Systems, uint32_t(m_DueSystems.size()));
    m_DueProbeSets.clear();
    for (BaseProbeSet* p : m_ProbeSets)
    {
        if (IsDue(p->m_UpdateCounter))
            m_DueProbeSets.push_back(p);
    }
    RunPhase(Phase::ProbeSets, uint32_t(m_DueProbeSets.size()));
}

void CpuWorker::RunPhase(Phase phase, uint32_t jobCount)
{
    if (jobCount == 0)
        return;
    m_Phase = phase;
    m_JobCount = jobCount;
    // Stored last: a thread that claims a job must already see the phase, the count and the due
    // list set before it.
    m_NextJob.store(0, std::memory_order_release);
    const int32_t threads = m_ThreadGroup != nullptr ? m_ThreadGroup->GetNumThreads() : 0;
    if (threads < 1)
    {
        RunTask(TaskProcessor{this, nullptr, 0});
        return;
    }
    std::vector<TaskProcessor> tasks;
    for (int32_t i = 0; i < threads; ++i)
        tasks.push_back(TaskProcessor{this, nullptr, i});
    m_ThreadGroup->Execute(tasks.data(),
                           phase == Phase::Systems ? "Enlighten Solvers" : "Enlighten Dynamic Object Interpolation");
    // Jobs a limiter left undone run here, so a pass always completes.
    RunTask(TaskProcessor{this, nullptr, 0});
}

bool CpuWorker::RunNextJob(int32_t)
{
    // Each index goes to one thread only. With 3 jobs and 2 threads the claims are 0, 1 and 2,
    // then 3 and 4 fail; the overshoot is cleared when the next phase starts.
    const uint32_t job = m_NextJob.fetch_add(1, std::memory_order_acq_rel);
    if (job >= m_JobCount)
        return false;
    if (m_Phase == Phase::Systems)
    {
        CpuSystem& system = *m_DueSystems[job];
        SolveSystem(system, m_LightList, FindEnvironment(system.GetEnvironmentId()), m_Settings);
        WriteSystemOutput(system, m_Settings);
        return true;
    }
    BaseProbeSet& probeSet = *m_DueProbeSets[job];
    // A system that is not added leaves its slot null, so the others keep their positions from the
    // header.
    const CpuSystem* systems[kMaxProbeSetSystems] = {};
    const RadProbeSetCoreHeader& header = probeSet.m_Core->m_Header;
    // Looks among all added systems, not just the due ones, so a set can use a system that was not
    // solved in this pass.
    for (int32_t i = 0; i < header.m_SystemCount && i < kMaxProbeSetSystems; ++i)
        systems[i] = static_cast<const CpuSystem*>(FindSystem(header.m_Systems[i]));
    SolveProbeSet(probeSet, systems, FindEnvironment(probeSet.m_EnvironmentId), m_Settings);
    return true;
}

bool ExecuteTaskStep(CpuWorker* worker, int32_t threadIndex) { return worker->RunNextJob(threadIndex); }

void RunTask(const TaskProcessor& task)
{
    // The limiter is asked only after a finished job, so a task does at least one job if any is
    // left.
    while (ExecuteTaskStep(task.m_Worker, task.m_ThreadIndex))
    {
        if (task.m_Limiter != nullptr && task.m_Limiter->ShouldStop())
            break;
    }
}
} // namespace Enlighten
