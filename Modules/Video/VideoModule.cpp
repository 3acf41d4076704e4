/*
 * Registration appends a class table and two callbacks to the shared registry, while a file-level
 * object separately ties the creation and destruction of the pools to the runtime's start-up and
 * clean-up, without needing RegisterVideoModule to be called.
 */
#include "Modules/Video/VideoModule.h"

#include "Runtime/Allocator/SharedContainerPools.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
void DoNothing() {}

const RegisterRuntimeInitializeAndCleanup s_Pools([](void*) { CreateSharedContainerPools(); },
                                                  [](void*) { DestroySharedContainerPools(); });
} // namespace

const ModuleClassPairTable& GetVideoModuleClasses()
{
    // Static, because the registry keeps the table's address.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterVideoModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetVideoModuleClasses());
    registry.initialize.Register(&DoNothing);
    registry.cleanup.Register(&DoNothing);
}
