#include "Runtime/Misc/CoreModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Transform/Transform.h"

#include <iterator>

namespace
{
void DoNothing() {}
} // namespace

const ModuleClassPairTable& GetCoreModuleClassPairTable()
{
    // A camera needs a transform to look from.
    static const ModuleClassPair s_Pairs[] = {{Camera::GetClassType(), Transform::GetClassType()}};
    static const ModuleClassPairTable s_Table{s_Pairs, std::size(s_Pairs)};
    return s_Table;
}

void RegisterCoreModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetCoreModuleClassPairTable());
    // The core module has no initialise step: its three hooks are empty and all go to the
    // clean-up list.
    for (int hook = 0; hook < 3; ++hook)
        registry.cleanup.Register(&DoNothing);
}
