#pragma once
// A list of objects loaded together: the player finds one at local id 1 of the global managers'
// assets file and of each scene's shared-assets file. Kept out of the unused-asset sweep.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <vector>

class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData)
  public:
    static constexpr PersistentTypeID kClassID = 150;

    PreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Assets(label) {}
    ~PreloadData() override = default;
    DECLARE_TRANSFER_FIELDS();

    bool IgnoredByUnusedAssetSweep() const override { return true; }

    // Replaces the list's contents with the ids of the assets, in order.
    void GetAssetInstanceIDs(dynamic_array<InstanceID>& ids) const { ids.assign(m_Assets.begin(), m_Assets.end()); }

    dynamic_array<InstanceID>& GetAssets() { return m_Assets; }
    std::vector<EngineString>& GetDependencies() { return m_Dependencies; }

  private:
    template <typename Transfer> friend void TransferPreloadDataLayout(PreloadData& data, Transfer& transfer);

    dynamic_array<InstanceID> m_Assets;
    std::vector<EngineString> m_Dependencies;
};
