#pragma once
// The serialized fields of the script manager (class version 3) over any transfer of the
// layout shape described in Runtime/BaseClasses/GameObjectLayout.h: "m_Scripts" (references to
// the build's script assets), "m_AssemblyNames" and "m_AssemblyTypes", each element one "data"
// field. Script references are kept as instance ids: a read stores the id without loading.
#include "Runtime/BaseClasses/GameObjectLayout.h"
#include "Runtime/Mono/ScriptingManager.h"

inline constexpr int32_t kMonoManagerClassVersion = 3;

// New elements are zero (value-initialised).
template <typename T> void ResizeForRead(dynamic_array<T>& array, size_t count)
{
    array.resize_initialized(count);
}
template <typename T> void ResizeForRead(std::vector<T>& vector, size_t count)
{
    vector.resize(count);
}

// An array of "data" elements; a read resizes to the stored count.
template <typename Transfer, typename Container, typename Element>
void TransferDataArray(Transfer& transfer, const char* name, Container& container, Element element)
{
    int32_t count = static_cast<int32_t>(container.size());
    if (!transfer.BeginArray(name, count))
        return;
    if (transfer.IsReading())
        ResizeForRead(container, count < 0 ? 0 : static_cast<size_t>(count));
    for (auto& value : container)
        element(value);
    transfer.EndArray();
}

template <typename Transfer> void TransferScriptingManagerFields(Transfer& transfer, ScriptingManager& manager)
{
    TransferDataArray(transfer, "m_Scripts", manager.GetScripts(), [&](InstanceID& id) {
        if (transfer.BeginField("data"))
        {
            TransferInstanceIDReference(transfer, id);
            transfer.EndField();
        }
    });
    TransferDataArray(transfer, "m_AssemblyNames", manager.GetAssemblyNames(),
                      [&](EngineString& name) { transfer.Transfer("data", name); });
    TransferDataArray(transfer, "m_AssemblyTypes", manager.GetAssemblyTypes(),
                      [&](int32_t& type) { transfer.Transfer("data", type); });
}
