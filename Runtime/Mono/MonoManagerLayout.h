#pragma once
// The serialized fields of the script manager (class version 3) for every transfer kind
// (Runtime/Serialize/Transfer/SerializeTraits.h): "m_Scripts" (a "set" of references to the build's
// script assets), "m_AssemblyNames" and "m_AssemblyTypes". Script references are kept as
// instance ids: a read stores the id without loading.
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

inline constexpr int32_t kMonoManagerClassVersion = 3;
// A stored reference is an int32 file id and an int64 path id.
inline constexpr size_t kStoredScriptReferenceSize = 12;

template <typename Transfer> void TransferScripts(dynamic_array<InstanceID>& scripts, Transfer& transfer)
{
    int32_t count = static_cast<int32_t>(scripts.size());
    // A read count is checked against the bytes left; the type-tree builder visits one element.
    if (!transfer.BeginArray("m_Scripts", CommonStringTable::Name("set"), count, 0, kStoredScriptReferenceSize))
        return;
    if (transfer.IsReading())
        scripts.resize_initialized(static_cast<size_t>(count), kInstanceIDNone);
    if (transfer.IsBuildingTypeTree())
    {
        InstanceID none = kInstanceIDNone;
        transfer.TransferObjectReference("data", "PPtr<MonoScript>", none);
    }
    else
    {
        for (InstanceID& id : scripts)
            transfer.TransferObjectReference("data", "PPtr<MonoScript>", id);
    }
    transfer.EndArray();
}

template <typename Transfer> void TransferScriptingManagerLayout(ScriptingManager& manager, Transfer& transfer)
{
    transfer.SetVersion(kMonoManagerClassVersion);
    TransferScripts(manager.GetScripts(), transfer);
    transfer.Transfer("m_AssemblyNames", manager.GetAssemblyNames());
    transfer.Transfer("m_AssemblyTypes", manager.GetAssemblyTypes());
}
