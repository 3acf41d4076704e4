/*
 * Registers the horizontal group with LinearLayoutGroup as its managed parent, although the C++
 * base is LinearLayoutGroupOn<false>, and takes its layout methods from a shared description
 * helper.
 */
#include "Managed/UI/UIHorizontalLayoutGroup.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
TORVIC_CLASS(kUIAssembly, HorizontalLayoutGroup, LinearLayoutGroup, "VorunEngine.UI", "HorizontalLayoutGroup", kUIClass)
{
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Layout/Horizontal Layout Group", 30), 150); });
    DescribeLinearLayoutOperations(*this);
}
} // namespace Managed::VorunEngine::UI
