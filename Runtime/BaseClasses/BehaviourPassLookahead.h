#pragma once
// The order in which the last pass over a list met its nodes, kept beside the list so that the next
// pass can fetch the nodes and behaviours it will reach several calls ahead: a walk along the links
// alone waits on one cache miss per behaviour. The pass itself always follows the links; entries
// left stale by changes to the list are only ever prefetched, never read through. Main thread only.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>

class BehaviourPassLookahead
{
  public:
    struct Entry
    {
        const void* node;
        const void* behaviour;
    };

    // How many calls ahead a pass fetches: enough to cover a miss to memory behind the calls.
    static constexpr size_t kDistance = 16;

    // One pass at a time records; a pass nested in it over the same list walks without.
    bool TryClaim()
    {
        if (m_Claimed)
            return false;
        m_Claimed = true;
        return true;
    }
    // Ends the claiming pass, which met `count` nodes: entries past them are forgotten.
    void Release(size_t count)
    {
        m_Claimed = false;
        if (count < m_Entries.size())
            m_Entries.resize_uninitialized(count);
    }

    Entry* GetEntries() { return m_Entries.data(); }
    size_t GetCount() const { return m_Entries.size(); }
    // Notes the claiming pass's next node past those already recorded.
    void Append(const Entry& entry) { m_Entries.push_back(entry); }

  private:
    dynamic_array<Entry> m_Entries;
    bool m_Claimed = false;
};
