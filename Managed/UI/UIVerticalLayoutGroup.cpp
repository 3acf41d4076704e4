/*
 * Describes the vertical layout group to the managed runtime: its component-menu entry, then the
 * operations that DescribeLinearLayoutOperations adds.
 */
#include "Managed/UI/UIVerticalLayoutGroup.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
TORVIC_CLASS(kUIAssembly, VerticalLayoutGroup, LinearLayoutGroup, "VorunEngine.UI", "VerticalLayoutGroup", kUIClass)
{
    // 28 is the byte length of the menu path and must change with it.
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Layout/Vertical Layout Group", 28), 151); });
    DescribeLinearLayoutOperations(*this);
}
} // namespace Managed::VorunEngine::UI
