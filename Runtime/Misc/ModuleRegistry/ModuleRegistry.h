#pragma once
// The registry of native modules. Each module's registration function adds its table of class
// requirements and its initialise and clean-up callbacks; engine start-up invokes `initialize`
// and engine clean-up `cleanup`, both in registration order. The list between them takes the
// hooks some modules register in their second place; the player never invokes it. Main thread,
// during start-up and shutdown.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/CallbackArray.h"

#include <cstddef>

struct RuntimeType;

// A component class and a class that must be on the same game object for it.
struct ModuleClassPair
{
    const RuntimeType* type;
    const RuntimeType* requiredType;
};

struct ModuleClassPairTable
{
    const ModuleClassPair* pairs;
    size_t count;
};

struct ModuleRegistry
{
    FixedCallbackList<> initialize;
    FixedCallbackList<> reserved;
    FixedCallbackList<> cleanup;
    dynamic_array<const ModuleClassPairTable*> classTables{MemLabelId(kMemDynamicArray)};
    bool modulesRegistered = false;
};

// Created on first use; freed by runtime shutdown.
ModuleRegistry& GetModuleRegistry();

// What a module registers in a list where it has nothing to do.
inline void EmptyModuleCallback() {}
