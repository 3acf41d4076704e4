/*
 * Walks a set of hashes, has the GIDataStore load those it does not hold yet, and gives up once
 * the time since the call began reaches the budget. Progress is kept in the store alone, so a
 * later call with the same set resumes by skipping what is held.
 */
#include "Runtime/GI/Enlighten/GIDataLoading.h"

#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
class Stopwatch
{
  public:
    int64_t ElapsedMs() const { return int64_t(MachTimeToNanoseconds(GetMachTime() - m_Start) / 1000000u); }

  private:
    uint64_t m_Start = GetMachTime();
};

// A budget of 20 ms with 7 ms gone gives 13.
int Left(int budgetMs, const Stopwatch& clock) { return int(int64_t(budgetMs) - clock.ElapsedMs()); }
} // namespace

int LoadSystemsData(GIDataStore& store, const std::string& folder, const GIHashSet& systems, int budgetMs)
{
    const Stopwatch clock;
    for (const Hash128& id : systems)
    {
        if (store.HoldsSystem(id))
            continue;
        // All four run even when an earlier one fails.
        bool ok = store.LoadInputWorkspace(folder, id);
        // The load stands left of && so that it runs even when ok is already false.
        ok = store.LoadVisibility(folder, id) && ok;
        ok = store.LoadSystemCore(folder, id) && ok;
        ok = store.LoadMaterialData(folder, id) && ok;
        // Tested after the loads, so even a budget of 0 gets one system attempted per call.
        if (clock.ElapsedMs() >= budgetMs)
            return -1;
        if (!ok)
            ErrorString(FormatString("Failed loading Enlighten system data for hash: 0x%s", Hash128ToString(id).c_str())
                            .c_str());
    }
    return Left(budgetMs, clock);
}

int LoadProbeSetsData(GIDataStore& store, const std::string& folder, const GIHashSet& probeSets, int budgetMs)
{
    const Stopwatch clock;
    for (const Hash128& id : probeSets)
    {
        if (!store.HoldsProbeSet(id))
            store.LoadProbeSet(folder, id);
        if (clock.ElapsedMs() >= budgetMs)
            return -1;
    }
    return Left(budgetMs, clock);
}
