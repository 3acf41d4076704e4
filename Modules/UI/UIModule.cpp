/*
 * Adds a table with one class pair to the module registry, and the same empty callback to its
 * initialize, reserved and cleanup lists.
 */
#include "Modules/UI/UIModule.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

#include <iterator>

const ModuleClassPairTable& GetUIModuleClassPairTable()
{
    // Both objects are static because the registry keeps the table's address and the table refers
    // to the pairs.
    static const ModuleClassPair s_Pairs[] = {{&UI::Canvas::s_RuntimeType, &RectTransform::s_RuntimeType}};
    static const ModuleClassPairTable s_Table{s_Pairs, std::size(s_Pairs)};
    return s_Table;
}

void RegisterUIModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetUIModuleClassPairTable());
    registry.initialize.Register(&EmptyModuleCallback);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&EmptyModuleCallback);
}
