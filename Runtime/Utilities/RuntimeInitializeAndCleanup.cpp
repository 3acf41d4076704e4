/*
 * Keeps initialisation and cleanup callbacks in a fixed array and runs them sorted by order
 * number. RegisterRuntimeInitializeAndCleanup forwards to the single g_Registry, while a
 * RuntimeInitializeAndCleanupTable also works on its own. Sorting and removal move entries around,
 * so an index is not lasting and callers must keep the handle. The initialised flag links the
 * passes: initialisation sets it and skips entries that have it, cleanup clears it.
 */
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Handles are unique across all tables of the process.
int64_t g_NextHandle = 0;

// Constant-initialised, so static initialisers of any unit may register before this unit's own.
constinit RuntimeInitializeAndCleanupTable g_Registry;
} // namespace

int64_t RuntimeInitializeAndCleanupTable::Register(Function initialize, Function cleanup, int32_t order, void* userData)
{
    // m_Count is also the next free index, so 2000 entries fit and the 2001st ends the process
    // before anything is written.
    if (m_Count >= kMaxEntries)
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "RegisterRuntimeInitializeAndCleanup::Register has reached the limit %d MaxLimit %d", m_Count,
                      kMaxEntries);
        LogStringWithMode(message, kLogModeError | kLogModeFatal);
        std::exit(-1);
    }
    // Unregister frees slots for reuse, so every field is written again, the flag included.
    Entry& entry = m_Entries[m_Count++];
    entry.order = order;
    entry.userData = userData;
    entry.initialize = initialize;
    entry.cleanup = cleanup;
    // The counter only goes up, so a handle whose entry is gone does not match a later one.
    entry.handle = g_NextHandle++;
    entry.initialized = false;
    return entry.handle;
}

void RuntimeInitializeAndCleanupTable::Unregister(int64_t handle)
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].handle == handle)
        {
            // This breaks the sorted order, which is harmless because each pass sorts first. For
            // the last entry it is a self-assignment.
            m_Entries[i] = m_Entries[m_Count - 1];
            --m_Count;
            return;
        }
    }
}

void RuntimeInitializeAndCleanupTable::SortByOrder()
{
    // std::sort is not stable: entries with equal order run in no defined sequence, so work that
    // depends on other work needs a different number.
    std::sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

void RuntimeInitializeAndCleanupTable::ExecuteInitializations()
{
    SortByOrder();
    // The count is re-read on every step: an initialisation may register further entries.
    for (int32_t i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.initialize == nullptr || entry.initialized)
            continue;
        // Set before the call, so the entry already counts as initialised while its function runs.
        entry.initialized = true;
        Function initialize = entry.initialize;
        initialize(entry.userData);
    }
}

void RuntimeInitializeAndCleanupTable::ExecuteCleanup()
{
    SortByOrder();
    for (int32_t i = m_Count - 1; i >= 0; --i)
    {
        Entry& entry = m_Entries[i];
        // The old flag is not consulted, so a cleanup runs even when its entry has no
        // initialisation function.
        entry.initialized = false;
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
    }
}

RuntimeInitializeAndCleanupTable& RegisterRuntimeInitializeAndCleanup::GetTable() { return g_Registry; }

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(Function initialize, Function cleanup,
                                                                         int32_t order, void* userData)
    : m_Handle(Register(initialize, cleanup, order, userData))
{
}

// The table is trivially destructible, so static registration objects can still unregister from it
// during process exit.
RegisterRuntimeInitializeAndCleanup::~RegisterRuntimeInitializeAndCleanup() { Unregister(m_Handle); }

int64_t RegisterRuntimeInitializeAndCleanup::Register(Function initialize, Function cleanup, int32_t order,
                                                      void* userData)
{
    return g_Registry.Register(initialize, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::Unregister(int64_t handle) { g_Registry.Unregister(handle); }
void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations() { g_Registry.ExecuteInitializations(); }
void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup() { g_Registry.ExecuteCleanup(); }
