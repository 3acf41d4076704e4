/*
 * Creates dropdown entries for native code and describes their class to the runtime, so that
 * scripts can construct them and the serializer can store them. Both routes end in the same
 * construct methods.
 */
#include "Managed/UI/UIDropdownOption.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
DropdownOption* DropdownOption::New(TorvicString* text, Sprite* image)
{
    auto* option = reinterpret_cast<DropdownOption*>(torvic_object_new(TorvicClassOf<DropdownOption>()));
    if (option == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // Allocation runs no constructor, so the fields are filled here.
    option->ConstructWithBoth(text, image);
    return option;
}

TORVIC_CLASS(kUIAssembly, DropdownOption, System::Object, "VorunEngine.UI", "DropdownOption",
             kUIClass | kTorvicTypeSerializable)
{
    // The attribute makes these private fields serialized; saved data refers to them by these
    // names.
    Field("m_Text", &DropdownOption::m_Text, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Image", &DropdownOption::m_Image, kTorvicFieldPrivate).Attribute<SerializeField>();
    Constructor<&DropdownOption::Construct>();
    Constructor<&DropdownOption::ConstructWithText>();
    // The constructors that take one argument leave the other field as allocation gave it.
    Constructor<&DropdownOption::ConstructWithImage>();
    Constructor<&DropdownOption::ConstructWithBoth>();
    Method<&DropdownOption::get_text>("get_text");
    Method<&DropdownOption::set_text>("set_text");
    Method<&DropdownOption::get_image>("get_image");
    Method<&DropdownOption::set_image>("set_image");
}
} // namespace Managed::VorunEngine::UI
