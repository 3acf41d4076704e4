/*
 * Keeps one mutex-guarded list of distinct function pointers and runs a copy of it in insertion
 * order.
 */
#include "Runtime/Utilities/ScriptedClockSettlers.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
struct Settlers
{
    std::mutex mutex;
    std::vector<void (*)()> list;
};

Settlers& GetSettlers()
{
    static Settlers s_Settlers;
    return s_Settlers;
}
} // namespace

void AddScriptedClockSettler(void (*settle)())
{
    Settlers& settlers = GetSettlers();
    std::lock_guard<std::mutex> lock(settlers.mutex);
    if (std::find(settlers.list.begin(), settlers.list.end(), settle) == settlers.list.end())
        settlers.list.push_back(settle);
}

void SettleScriptedClockWork()
{
    Settlers& settlers = GetSettlers();
    // Running a copy outside the lock lets a settler call AddScriptedClockSettler without
    // deadlocking; one added that way first runs on the next call.
    std::vector<void (*)()> list;
    {
        std::lock_guard<std::mutex> lock(settlers.mutex);
        list = settlers.list;
    }
    for (void (*settle)() : list)
        settle();
}
