#include "Runtime/GI/Enlighten/GIDataLoading.h"

#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <chrono>

namespace
{
class Stopwatch
{
  public:
    int64_t ElapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_Start)
            .count();
    }

  private:
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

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
        ok = store.LoadVisibility(folder, id) && ok;
        ok = store.LoadSystemCore(folder, id) && ok;
        ok = store.LoadMaterialData(folder, id) && ok;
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
