#pragma once
// The table through which native plug-ins look up engine interfaces by 128-bit id, and through
// which engine units add theirs. Interfaces are added during start-up on the main thread and
// looked up afterwards, so the store has no lock. Before start-up and after shutdown look-ups
// give null and additions are dropped.
#include <cstdint>

// Two 64-bit words, first then second; ordered by the first word, then the second (unsigned).
struct PluginInterfaceID
{
    uint64_t first;
    uint64_t second;
};

// Plug-ins call these through the table, by position.
struct PluginInterfaceRegistry
{
    void* (*LookUpInterface)(const PluginInterfaceID* id);
    // A second addition under an existing id is ignored; the first interface stays.
    void (*AddInterface)(const PluginInterfaceID* id, void* interfaceTable);
    void* (*LookUpInterfaceByHalves)(uint64_t first, uint64_t second);
    void (*AddInterfaceByHalves)(uint64_t first, uint64_t second, void* interfaceTable);
};

const PluginInterfaceRegistry& GetPluginInterfaceRegistry();
