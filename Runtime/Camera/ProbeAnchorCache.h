#pragma once
// The transforms renderers use as probe anchors, each with the number of renderers that use it.
// So far it keeps the counts only; positions are read from the transforms when probes are
// sampled. Main thread.
#include "Runtime/Serialize/InstanceID.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <cstdint>

class ProbeAnchorCache
{
  public:
    // Id 0 is ignored.
    void AddRef(InstanceID anchor);
    // Id 0 and ids not tracked are ignored; the entry goes at count 0.
    void Release(InstanceID anchor);
    int32_t GetRefCount(InstanceID anchor) const;
    size_t GetTrackedCount() const { return m_Tracked.size(); }

  private:
    EngineHashMap<InstanceID, int32_t> m_Tracked;
};

// Made with the renderer scene.
ProbeAnchorCache& GetProbeAnchorCache();
