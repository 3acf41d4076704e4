/*
 * Builds the one registry in labelled memory on first request and destroys it from a clean-up
 * callback that a static object registers before main.
 */
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
ModuleRegistry* g_ModuleRegistry = nullptr;

void DestroyModuleRegistry(void*)
{
    if (g_ModuleRegistry == nullptr)
        return;
    // Placement new built the object, so its destructor is called by hand before the memory is
    // freed under the same label.
    g_ModuleRegistry->~ModuleRegistry();
    FreeWithLabel(g_ModuleRegistry, kMemManager);
    g_ModuleRegistry = nullptr;
}

RegisterRuntimeInitializeAndCleanup g_ModuleRegistryCleanup(nullptr, &DestroyModuleRegistry);
} // namespace

ModuleRegistry& GetModuleRegistry()
{
    if (g_ModuleRegistry == nullptr)
        g_ModuleRegistry =
            new (AllocateWithLabel(sizeof(ModuleRegistry), 16, kMemManager, kAllocateOptionNone, "", __LINE__))
                ModuleRegistry();
    return *g_ModuleRegistry;
}
