/*
 * Lets an open list's row follow the pointer and react to cancel. PrepareTemplate adds this script
 * to the template's row and fills its fields, and the copies made from that row then answer the
 * events on their own.
 */
#include "Managed/UI/UIDropdownRow.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIDropdown.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/UIEventReceivers.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
void DropdownRow::HandlePointerEnter(UIEvents::PointerEventInfo* info)
{
    UIEvents::EventSystem* system = UIEvents::EventSystem::get_current();
    if (system == nullptr)
        TorvicRaiseNullReference();
    // Hovering moves the selection, so pointer and keyboard navigation continue from the same row.
    system->SelectObject(get_gameObject());
}

void DropdownRow::HandleCancel(UIEvents::EventInfoBase* info)
{
    // The list is parented beside the template, so the dropdown is found by searching upwards.
    // Without one, cancel does nothing.
    auto* dropdown = GetComponentInParent<Dropdown>();
    // The virtual call lets an override of Hide run.
    if (!VorunEngine::Object::op_Equality(dropdown, nullptr))
        TorvicCallVirtual<&Dropdown::Hide>(dropdown);
}

TORVIC_CLASS(kUIAssembly, DropdownRow, MonoBehaviour, "VorunEngine.UI", "DropdownRow", kUIClass)
{
    Implements<UIEvents::IPointerEnterReceiver>();
    Implements<UIEvents::ICancelReceiver>();
    // Instantiate copies private fields only when they are serialized, and redirects references
    // within the row to the copy's own objects.
    Field("m_Text", &DropdownRow::m_Text, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Image", &DropdownRow::m_Image, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_RectTransform", &DropdownRow::m_RectTransform, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Toggle", &DropdownRow::m_Toggle, kTorvicFieldPrivate).Attribute<SerializeField>();
    Method<&DropdownRow::get_text>("get_text");
    Method<&DropdownRow::set_text>("set_text");
    Method<&DropdownRow::get_image>("get_image");
    Method<&DropdownRow::set_image>("set_image");
    Method<&DropdownRow::get_rectTransform>("get_rectTransform");
    Method<&DropdownRow::set_rectTransform>("set_rectTransform");
    Method<&DropdownRow::get_toggle>("get_toggle");
    Method<&DropdownRow::set_toggle>("set_toggle");
    Virtual<&DropdownRow::HandlePointerEnter>("HandlePointerEnter");
    Virtual<&DropdownRow::HandleCancel>("HandleCancel");
}
} // namespace Managed::VorunEngine::UI
