#pragma once
// The queued collection of unused assets: the loading thread closes the serialized files nothing
// uses, then the main thread runs one complete collection and the operation is done.
#include "Runtime/Misc/PreloadManager/PreloadManagerOperation.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
  public:
    UnloadUnusedAssetsOperation(MemLabelId label, bool includeManaged);

    // Loading thread.
    void Perform() override;
    // The loading thread waits until the collection ran.
    bool CanLoadAheadOfIntegration() override { return false; }
    // Main thread.
    void IntegrateMainThread() override;
    EngineString GetDebugName() override { return EngineString("UnloadUnusedAssets"); }

  private:
    bool m_IncludeManaged;
};

// Queued at once; the caller owns the returned reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManaged);
