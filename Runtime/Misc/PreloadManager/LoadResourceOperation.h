#pragma once
// The asynchronous load of the resources listed under one path: every entry's asset and its
// recorded dependencies are read by the loading thread in file order and integrated as any load.
#include "Runtime/Misc/PreloadManager/LoadOperation.h"
#include "Runtime/Utilities/EngineString.h"

class LoadResourceOperation : public LoadOperation
{
  public:
    LoadResourceOperation(MemLabelId label, PersistentManager& manager, const EngineString& path);

    const EngineString& GetPath() const { return m_Path; }

  private:
    EngineString m_Path;
};

// The objects a load of the path reads: each listed entry's asset and its dependencies, depth
// first, each once. An empty path lists every resource; without a resource manager, nothing.
void CollectResourceObjects(const EngineString& path, dynamic_array<InstanceID>& objects);

// Queued at once; the caller owns the returned reference. An empty path loads every listed
// resource; without a resource manager the operation loads nothing.
LoadResourceOperation* CreateLoadResourceOperation(const EngineString& path);
