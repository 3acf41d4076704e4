/*
 * Counts users per anchor in a hash map, where an anchor without users has no entry and reads as
 * 0.
 */
#include "Runtime/Camera/ProbeAnchorCache.h"

void ProbeAnchorCache::AddRef(InstanceID anchor)
{
    if (anchor != kInstanceIDNone)
        ++m_Tracked[anchor];
}

void ProbeAnchorCache::Release(InstanceID anchor)
{
    if (anchor == kInstanceIDNone)
        return;
    auto found = m_Tracked.find(anchor);
    if (found == m_Tracked.end())
        return;
    // A count of 2 drops to 1 and stays; a count of 1 removes the entry.
    if (--found->value <= 0)
        m_Tracked.erase(found);
}

int32_t ProbeAnchorCache::GetRefCount(InstanceID anchor) const
{
    auto found = m_Tracked.find(anchor);
    return found != m_Tracked.end() ? found->value : 0;
}

ProbeAnchorCache& GetProbeAnchorCache()
{
    static ProbeAnchorCache s_Cache;
    return s_Cache;
}
