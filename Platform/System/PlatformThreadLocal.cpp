#include "Platform/System/PlatformThreadLocal.h"

#include <mutex>

namespace Platform
{
namespace ThreadLocalDetail
{
[[gnu::tls_model("initial-exec")]] constinit thread_local Slot t_Slots[kMaxThreadLocalKeys] = {};
} // namespace ThreadLocalDetail

namespace
{
// All constant-initialised: keys are created from static initialisers in any order.
constexpr uint32_t kNoFreeNumber = ~0u;
constinit std::mutex g_KeyTableMutex;
// Key numbers below this have been handed out at least once; the rest were never used.
constinit uint32_t g_UsedNumbers = 0;
// Returned numbers, linked through g_NextFreeNumber.
constinit uint32_t g_FreeNumbersHead = kNoFreeNumber;
constinit uint32_t g_NextFreeNumber[kMaxThreadLocalKeys] = {};
// The generation of each number's current (or last) key; a slot written under an older one is stale.
constinit uint32_t g_Generations[kMaxThreadLocalKeys] = {};
} // namespace

bool CreateThreadLocalKey(ThreadLocalKey& key)
{
    std::lock_guard<std::mutex> lock(g_KeyTableMutex);
    uint32_t number;
    if (g_FreeNumbersHead != kNoFreeNumber)
    {
        number = g_FreeNumbersHead;
        g_FreeNumbersHead = g_NextFreeNumber[number];
    }
    else if (g_UsedNumbers < kMaxThreadLocalKeys)
        number = g_UsedNumbers++;
    else
    {
        key = ThreadLocalKey{};
        return false;
    }
    // 0 marks never-written slots, so the count skips it when it wraps.
    uint32_t generation = g_Generations[number] + 1;
    if (generation == 0)
        generation = 1;
    g_Generations[number] = generation;
    key.value = number;
    key.generation = generation;
    key.valid = true;
    return true;
}

void DeleteThreadLocalKey(ThreadLocalKey& key)
{
    if (!key.valid)
        return;
    {
        std::lock_guard<std::mutex> lock(g_KeyTableMutex);
        // A key deleted twice (through a copy) must not put its number on the list twice.
        if (key.value < kMaxThreadLocalKeys && g_Generations[key.value] == key.generation)
        {
            // Bumped now, so deleting a copy of this key later leaves the number alone.
            uint32_t generation = g_Generations[key.value] + 1;
            g_Generations[key.value] = generation == 0 ? 1 : generation;
            g_NextFreeNumber[key.value] = g_FreeNumbersHead;
            g_FreeNumbersHead = key.value;
        }
    }
    key = ThreadLocalKey{};
}
} // namespace Platform
