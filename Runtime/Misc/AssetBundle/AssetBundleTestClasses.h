#pragma once
// Test-only: a class derived from AssetBundle, the stored layout of class version 1, and the registration of the
// classes the asset-bundle tests produce (done once per test executable, before the first test).
#include "Runtime/Misc/AssetBundle/AssetBundle.h"
#include "Runtime/Serialize/Transfer/StoredValueRecords.h"

#include <vector>

class DerivedAssetBundle : public AssetBundle
{
    DECLARE_OBJECT_CLASS(DerivedAssetBundle)
  public:
    DerivedAssetBundle(MemLabelId label, ObjectCreationMode mode) : AssetBundle(label, mode) {}
    ~DerivedAssetBundle() override = default;
};

// The version 1 layout: the container holds plain references.
struct OldBundleEntry
{
    EngineString first;
    StoredObjectReference second;
    static const char* GetTypeString() { return "pair"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
};

struct OldBundleLayout
{
    EngineString m_Name;
    std::vector<OldBundleEntry> m_Container;
    StoredObjectReference m_MainAsset;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer("m_Name", m_Name);
        transfer.TransferContainer("m_Container", CommonStringTable::Name("map"), m_Container);
        transfer.Transfer("m_MainAsset", m_MainAsset);
    }
};
