#pragma once
// The serialized layout of BuildSettings, one template for every transfer kind.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/RuntimeType.h"

#include <algorithm>

// A class as its persistent type id, paired with a hash.
struct BuildSettingsClassHash
{
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", classID);
        transfer.Transfer("second", hash);
    }
    int32_t classID = -1;
    Hash128 hash;
};

struct BuildSettingsScriptHash
{
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
    Hash128 first;
    Hash128 second;
};

// Unregistered ids read as the registry's placeholder types; -1 as no type.
const RuntimeType* BuildSettingsTypeForClassID(int32_t classID);

template <typename Transfer> void TransferBuildSettingsLayout(BuildSettings& settings, Transfer& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer("scenes", settings.scenes);
    transfer.Transfer("preloadedPlugins", settings.preloadedPlugins);
    transfer.Transfer("enabledVRDevices", settings.enabledVRDevices);
    transfer.Transfer("buildTags", settings.buildTags);
    transfer.Transfer("buildGUID", settings.buildGUID);
    static constexpr const char* kReservedNames[7] = {"hasRenderTexture",   "hasPROVersion",      "isNoWatermarkBuild",
                                                      "isPrototypingBuild", "isEducationalBuild", "isEmbedded",
                                                      "hasPublishingRights"};
    for (int i = 0; i < 6; ++i)
        transfer.Transfer(kReservedNames[i], settings.reservedFlags[i]);
    transfer.Transfer("hasShadows", settings.hasShadows);
    transfer.Transfer("hasSoftShadows", settings.hasSoftShadows);
    transfer.Transfer("hasLocalLightShadows", settings.hasLocalLightShadows);
    transfer.Transfer(kReservedNames[6], settings.reservedFlags[6]);
    transfer.Transfer("enableDynamicBatching", settings.enableDynamicBatching);
    transfer.Transfer("isDebugBuild", settings.isDebugBuild);
    transfer.Transfer("usesOnMouseEvents", settings.usesOnMouseEvents);
    transfer.Transfer("hasClusterRendering", settings.hasClusterRendering);
    transfer.Align();
    transfer.Transfer("m_Version", settings.m_Version);
    transfer.Transfer("m_AuthToken", settings.m_AuthToken);
    if (transfer.IsReading() && !settings.CheckVersion())
        return;

    std::vector<BuildSettingsClassHash> classHashes;
    for (const auto& [type, hash] : settings.runtimeClassHashes)
        classHashes.push_back({type != nullptr ? type->persistentTypeID : -1, hash});
    if (transfer.Transfer("runtimeClassHashes", classHashes) && transfer.IsReading())
    {
        settings.runtimeClassHashes.clear();
        for (const BuildSettingsClassHash& entry : classHashes)
            settings.runtimeClassHashes.push_back({BuildSettingsTypeForClassID(entry.classID), entry.hash});
        std::sort(settings.runtimeClassHashes.begin(), settings.runtimeClassHashes.end(),
                  [](const auto& a, const auto& b)
                  {
                      const int32_t ia = a.first != nullptr ? a.first->persistentTypeID : -1;
                      const int32_t ib = b.first != nullptr ? b.first->persistentTypeID : -1;
                      return ia != ib ? ia < ib
                                      : std::lexicographical_compare(a.second.bytes, a.second.bytes + 16,
                                                                     b.second.bytes, b.second.bytes + 16);
                  });
    }
    std::vector<BuildSettingsScriptHash> scriptHashes;
    for (const auto& [first, second] : settings.scriptHashes)
        scriptHashes.push_back({first, second});
    if (transfer.Transfer("scriptHashes", scriptHashes) && transfer.IsReading())
    {
        settings.scriptHashes.clear();
        for (const BuildSettingsScriptHash& entry : scriptHashes)
            settings.scriptHashes.push_back({entry.first, entry.second});
    }
    transfer.Transfer("m_GraphicsAPIs", settings.m_GraphicsAPIs);
    transfer.Align();
}
