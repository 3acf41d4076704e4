/*
 * Compares navigation settings and registers the struct and its mode enum with the class library.
 * The accessors are plain reads and writes in the header, so no rule ties the mode to the links,
 * and links may be set under any mode.
 */
#include "Managed/UI/UINavigation.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIFormerName.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::VorunEngine::UI
{
// The links go through op_Equality and not a pointer comparison, so a link to a destroyed
// selectable equals a null link. All four count whatever the mode is: two Automatic values with
// different up links are unequal. The header's operator== ends here too.
bool Navigation::Equals(Navigation other)
{
    return m_Mode == other.m_Mode && VorunEngine::Object::op_Equality(m_SelectOnUp, other.m_SelectOnUp) &&
           VorunEngine::Object::op_Equality(m_SelectOnDown, other.m_SelectOnDown) &&
           VorunEngine::Object::op_Equality(m_SelectOnLeft, other.m_SelectOnLeft) &&
           VorunEngine::Object::op_Equality(m_SelectOnRight, other.m_SelectOnRight);
}

// Nested in Navigation, so managed code sees it as a member type of the struct.
TORVIC_CLASS(kUIAssembly, NavigationMode, System::Enum, "VorunEngine.UI", "NavigationMode",
             kUIClass | kTorvicTypeSealed)
{
    NestedIn<Navigation>();
    Value("None", NavigationMode::None);
    Value("Horizontal", NavigationMode::Horizontal);
    Value("Vertical", NavigationMode::Vertical);
    Value("Automatic", NavigationMode::Automatic);
    Value("Explicit", NavigationMode::Explicit);
}

// The sequential layout flag keeps the fields in their declared order, and the registrations below
// follow that order: mode, up, down, left, right. Each private field is marked for serialisation
// and carries a second name.
TORVIC_CLASS(kUIAssembly, Navigation, System::ValueType, "VorunEngine.UI", "Navigation",
             kUIClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout | kTorvicTypeSerializable)
{
    FormerName(Field("m_Mode", &Navigation::m_Mode, kTorvicFieldPrivate).Attribute<SerializeField>(), "mode");
    FormerName(Field("m_SelectOnUp", &Navigation::m_SelectOnUp, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "selectOnUp");
    FormerName(Field("m_SelectOnDown", &Navigation::m_SelectOnDown, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "selectOnDown");
    FormerName(Field("m_SelectOnLeft", &Navigation::m_SelectOnLeft, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "selectOnLeft");
    FormerName(Field("m_SelectOnRight", &Navigation::m_SelectOnRight, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "selectOnRight");
    Method<&Navigation::get_Default>("get_Default");
    Method<&Navigation::get_mode>("get_mode");
    Method<&Navigation::set_mode>("set_mode");
    Method<&Navigation::get_selectOnUp>("get_selectOnUp");
    Method<&Navigation::set_selectOnUp>("set_selectOnUp");
    Method<&Navigation::get_selectOnDown>("get_selectOnDown");
    Method<&Navigation::set_selectOnDown>("set_selectOnDown");
    Method<&Navigation::get_selectOnLeft>("get_selectOnLeft");
    Method<&Navigation::set_selectOnLeft>("set_selectOnLeft");
    Method<&Navigation::get_selectOnRight>("get_selectOnRight");
    Method<&Navigation::set_selectOnRight>("set_selectOnRight");
    Method<&Navigation::Equals>("Equals");
}
} // namespace Managed::VorunEngine::UI
