/*
 * Creates the holder of a dropdown's options and registers it as a serializable class whose one
 * field is the list itself.
 */
#include "Managed/UI/UIDropdownOptionList.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
DropdownOptionList* DropdownOptionList::New()
{
    auto* list = reinterpret_cast<DropdownOptionList*>(torvic_object_new(TorvicClassOf<DropdownOptionList>()));
    if (list == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // Allocation alone creates no inner list; without this call there would be nothing to add
    // options to.
    list->Construct();
    return list;
}

TORVIC_CLASS(kUIAssembly, DropdownOptionList, System::Object, "VorunEngine.UI", "DropdownOptionList",
             kUIClass | kTorvicTypeSerializable)
{
    Field("m_Options", &DropdownOptionList::m_Options, kTorvicFieldPrivate).Attribute<SerializeField>();
    Constructor<&DropdownOptionList::Construct>();
    Method<&DropdownOptionList::get_options>("get_options");
    // Stores the given list itself, not a copy, and accepts null.
    Method<&DropdownOptionList::set_options>("set_options");
}
} // namespace Managed::VorunEngine::UI
