/*
 * Stores interface pointers in a map keyed by both id words and exposes it through a constant
 * table of four functions. The versions taking an id only check for null and pass its halves on.
 */
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

#include "Runtime/Utilities/StaticObjectSlot.h"

#include <map>
#include <utility>

namespace
{
using InterfaceStore = std::map<std::pair<uint64_t, uint64_t>, void*>;

// Created before the units of order 0, which add their interfaces at start-up.
constinit StaticObjectSlot<InterfaceStore> g_InterfaceStore(kMemPermanent);

// The slot is constant-initialised, so this constructor can set it up regardless of the order in
// which units start.
struct InterfaceStoreSetup
{
    InterfaceStoreSetup() { g_InterfaceStore.Setup("", "", StaticObjectSlotBase::kCreateAtStartup, -1); }
} g_InterfaceStoreSetup;

void* LookUpByHalves(uint64_t first, uint64_t second)
{
    const InterfaceStore* store = g_InterfaceStore.Get();
    if (store == nullptr)
        return nullptr;
    const auto found = store->find({first, second});
    return found != store->end() ? found->second : nullptr;
}

void AddByHalves(uint64_t first, uint64_t second, void* interfaceTable)
{
    // emplace leaves an existing entry alone, which is what keeps the first interface under an id.
    if (InterfaceStore* store = g_InterfaceStore.Get())
        store->emplace(std::make_pair(first, second), interfaceTable);
}

void* LookUp(const PluginInterfaceID* id) { return id != nullptr ? LookUpByHalves(id->first, id->second) : nullptr; }

void Add(const PluginInterfaceID* id, void* interfaceTable)
{
    if (id != nullptr)
        AddByHalves(id->first, id->second, interfaceTable);
}

// Filled by position, so the order must match the struct's members.
constexpr PluginInterfaceRegistry kRegistry{&LookUp, &Add, &LookUpByHalves, &AddByHalves};
} // namespace

const PluginInterfaceRegistry& GetPluginInterfaceRegistry() { return kRegistry; }
