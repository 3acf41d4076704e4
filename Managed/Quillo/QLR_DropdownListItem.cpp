/*
 * Handles hover and cancel for one item of an open dropdown list and describes the item type to
 * the managed runtime. The item keeps no link to its dropdown: hover goes to the current event
 * system, while cancel searches the item's parents for the dropdown and calls its Hide.
 */
#include "Managed/Quillo/QLR_DropdownListItem.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_Dropdown.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/UIEventReceivers.h"

namespace Managed::Quillo
{
void QLR_DropdownListItem::HandlePointerEnter(VorunEngine::UIEvents::PointerEventInfo* info)
{
    VorunEngine::UIEvents::EventSystem* system = VorunEngine::UIEvents::EventSystem::get_current();
    // Without a current event system, hovering raises the managed null-reference exception instead
    // of calling through a null pointer.
    if (system == nullptr)
        TorvicRaiseNullReference();
    system->SelectObject(get_gameObject());
}

void QLR_DropdownListItem::HandleCancel(VorunEngine::UIEvents::EventInfoBase* info)
{
    // The search works only while the item sits below the dropdown in the hierarchy; if none is
    // found, the cancel is ignored.
    auto* dropdown = GetComponentInParent<QLR_Dropdown>();
    if (!VorunEngine::Object::op_Equality(dropdown, nullptr))
        dropdown->Hide();
}

TORVIC_CLASS(kQuilloAssembly, QLR_DropdownListItem, VorunEngine::MonoBehaviour, "", "ListItem", kTorvicTypeNestedPublic)
{
    using VorunEngine::SerializeField;
    NestedIn<QLR_Dropdown>();
    // These interfaces are how events reach the item; the two Virtual entries at the end supply
    // their methods.
    Implements<VorunEngine::UIEvents::IPointerEnterReceiver>();
    Implements<VorunEngine::UIEvents::ICancelReceiver>();
    Field("m_Text", &QLR_DropdownListItem::m_Text, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Image", &QLR_DropdownListItem::m_Image, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_RectTransform", &QLR_DropdownListItem::m_RectTransform, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Toggle", &QLR_DropdownListItem::m_Toggle, kTorvicFieldPrivate).Attribute<SerializeField>();
    Method<&QLR_DropdownListItem::get_text>("get_text");
    Method<&QLR_DropdownListItem::set_text>("set_text");
    Method<&QLR_DropdownListItem::get_image>("get_image");
    Method<&QLR_DropdownListItem::set_image>("set_image");
    Method<&QLR_DropdownListItem::get_rectTransform>("get_rectTransform");
    Method<&QLR_DropdownListItem::set_rectTransform>("set_rectTransform");
    Method<&QLR_DropdownListItem::get_toggle>("get_toggle");
    Method<&QLR_DropdownListItem::set_toggle>("set_toggle");
    Virtual<&QLR_DropdownListItem::HandlePointerEnter>("HandlePointerEnter");
    Virtual<&QLR_DropdownListItem::HandleCancel>("HandleCancel");
}
} // namespace Managed::Quillo
