// The serialized layout of AssetBundle (class version 3), one template for every transfer kind.
// Version 1 data (a container of plain references and a main-asset reference) is read by the
// checked read only; version 2 data has no m_RuntimeCompatibility.
#include "Runtime/Misc/AssetBundle/AssetBundle.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/Serialize/Transfer/StringPPtrPairTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <vector>

namespace
{
// A stored "pair" of "first" and "second".
template <typename First, typename Second> struct StoredPair
{
    First first;
    Second second;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
};
using ContainerEntry = StoredPair<EngineString, AssetInfo>;
using SceneHashEntry = StoredPair<EngineString, EngineString>;

template <typename Transfer> constexpr bool kWritesBack = Transfer::IsReading() || Transfer::IsRemapping();

template <typename Transfer>
void TransferConstantString(Transfer& transfer, const char* name, ConstantString& value, MemLabelId label)
{
    EngineString text(value.c_str());
    if (transfer.Transfer(name, text) && transfer.IsReading())
        value.assign(text.c_str(), label);
}

template <typename Transfer> void TransferOldLayout(AssetBundle& bundle, Transfer& transfer)
{
    // The version 1 container entry: the asset without a preload slice.
    std::vector<StringPPtrPair> entries;
    if (transfer.TransferContainer("m_Container", CommonStringTable::Name("map"), entries))
    {
        bundle.m_Container.clear();
        for (StringPPtrPair& entry : entries)
            bundle.m_Container.emplace(std::move(entry.first), AssetInfo{0, 0, entry.second});
    }
    InstanceID mainAsset = kInstanceIDNone;
    if (transfer.TransferObjectReference("m_MainAsset", CommonStringTable::Name("PPtr<Object>"), mainAsset))
        bundle.m_MainAsset = AssetInfo{0, 0, mainAsset};
}

template <typename Transfer> void TransferContainerEntries(AssetBundle& bundle, Transfer& transfer)
{
    std::vector<ContainerEntry> entries;
    if constexpr (!Transfer::IsReading())
    {
        entries.reserve(bundle.m_Container.size());
        for (const auto& [key, info] : bundle.m_Container)
            entries.push_back({key, info});
    }
    if (!transfer.TransferContainer("m_Container", CommonStringTable::Name("map"), entries) || !kWritesBack<Transfer>)
        return;
    // Entries come back in their stored order, which equal keys keep.
    bundle.m_Container.clear();
    for (ContainerEntry& entry : entries)
        bundle.m_Container.emplace(std::move(entry.first), entry.second);
}

template <typename Transfer> void TransferDependencies(AssetBundle& bundle, Transfer& transfer)
{
    std::vector<EngineString> names;
    for (const ConstantString& name : bundle.m_Dependencies)
        names.emplace_back(name.c_str());
    if (!transfer.Transfer("m_Dependencies", names) || !transfer.IsReading())
        return;
    bundle.m_Dependencies.clear();
    for (const EngineString& name : names)
        bundle.m_Dependencies.emplace_back(name.c_str(), bundle.GetMemoryLabel());
}

template <typename Transfer> void TransferSceneHashes(AssetBundle& bundle, Transfer& transfer)
{
    std::vector<SceneHashEntry> entries;
    if constexpr (!Transfer::IsReading())
    {
        for (const auto& bucket : bundle.m_SceneHashes)
            entries.push_back({bucket.key, bucket.value});
    }
    if (!transfer.TransferContainer("m_SceneHashes", CommonStringTable::Name("map"), entries) || !transfer.IsReading())
        return;
    // A repeated key keeps its first value.
    bundle.m_SceneHashes.clear();
    for (SceneHashEntry& entry : entries)
        bundle.m_SceneHashes.insert(entry.first, std::move(entry.second));
}

template <typename Transfer> void TransferAssetBundleFields(AssetBundle& bundle, Transfer& transfer)
{
    PPtrArrayTransfer(transfer, "m_PreloadTable", bundle.m_PreloadTable);
    TransferContainerEntries(bundle, transfer);
    transfer.Transfer("m_MainAsset", bundle.m_MainAsset);
    if (!(transfer.IsReading() && transfer.StoredVersionEquals(2)))
        transfer.Transfer("m_RuntimeCompatibility", bundle.m_RuntimeCompatibility);
    TransferConstantString(transfer, "m_AssetBundleName", bundle.m_AssetBundleName, bundle.GetMemoryLabel());
    TransferDependencies(bundle, transfer);
    transfer.Transfer("m_IsStreamedSceneAssetBundle", bundle.m_IsStreamedSceneAssetBundle);
    transfer.Align();
    int32_t explicitDataLayout = bundle.m_ExplicitDataLayout ? 1 : 0;
    if (transfer.Transfer("m_ExplicitDataLayout", explicitDataLayout) && transfer.IsReading())
        bundle.m_ExplicitDataLayout = explicitDataLayout != 0;
    transfer.Transfer("m_PathFlags", bundle.m_PathFlags);
    TransferSceneHashes(bundle, transfer);
}
} // namespace

template <typename Transfer> void TransferAssetBundleLayout(AssetBundle& bundle, Transfer& transfer)
{
    transfer.SetVersion(AssetBundle::kClassVersion);
    if (transfer.IsReading())
    {
        bundle.m_RuntimeCompatibility = 0;
        bundle.m_PathFlags = AssetBundle::kDefaultPathFlags;
    }
    // Only a checked read meets stored data of another version.
    if (transfer.IsReading() && transfer.StoredVersionEquals(1))
        TransferOldLayout(bundle, transfer);
    else
        TransferAssetBundleFields(bundle, transfer);
    bundle.BuildLookups();
}

IMPLEMENT_TRANSFER_FIELDS(AssetBundle, NamedObject, TransferAssetBundleLayout)
