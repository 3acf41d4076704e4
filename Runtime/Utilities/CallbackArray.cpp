/*
 * Keeps callbacks in registration order in a fixed array, and delays closing gaps while the list
 * is being invoked.
 */
#include "Runtime/Utilities/CallbackArray.h"

#include "Runtime/Utilities/LogAssert.h"

void ReportCallbackRegistrationFailed() { ErrorString("Callback registration failed. Increase kMaxCallback."); }

bool CallbackListStorage::Append(ErasedFunction function, const void* userData, uint8_t hasUserData)
{
    if (function == nullptr)
        return false;
    // Entries cleared during an invocation still count until compaction, so they take up capacity
    // here.
    if (m_Count >= kMaxCallback)
    {
        ReportCallbackRegistrationFailed();
        return false;
    }
    m_Entries[m_Count++] = Entry{function, userData, hasUserData};
    return true;
}

int32_t CallbackListStorage::Find(ErasedFunction function, uint8_t hasUserData, const void* userData) const
{
    if (function == nullptr)
        return -1;
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        const Entry& entry = m_Entries[i];
        if (entry.function == function && entry.hasUserData == hasUserData && entry.userData == userData)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CallbackListStorage::Remove(ErasedFunction function, uint8_t hasUserData, const void* userData)
{
    const int32_t index = Find(function, hasUserData, userData);
    if (index < 0)
        return;
    // The slot stays in place, so the indices of a running invocation remain valid and its loop
    // skips the null function.
    m_Entries[index] = Entry{};
    if (m_Invoking != nullptr)
    {
        m_NeedsCleanup = 1;
        return;
    }
    // Shifting down, rather than moving the last entry into the gap, preserves the calling order.
    for (uint32_t i = static_cast<uint32_t>(index) + 1; i < m_Count; ++i)
        m_Entries[i - 1] = m_Entries[i];
    --m_Count;
}

void CallbackListStorage::Compact()
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        // Entries A, cleared, C become A, C with a count of 2.
        if (m_Entries[i].function != nullptr)
            m_Entries[kept++] = m_Entries[i];
    }
    m_Count = kept;
}
