// The rich-text dropdown's open list: preparing the template once, copying it with one item per
// option, fitting it into the root canvas, the blocker below it, picking an item, and the fades
// and the delayed destruction when it closes.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/Quillo/QLR_Dropdown.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/UI/UIDropdownListParts.h"
#include "Managed/UI/UILayoutRebuildPass.h"

#include <string>

namespace Managed::Quillo
{
namespace
{
using namespace VorunEngine::UI::DropdownListParts;
using VorunEngine::Canvas;
using VorunEngine::GameObject;
using VorunEngine::RectTransform;
using VorunEngine::UI::Toggle;

bool Present(VorunEngine::Object* o) { return !VorunEngine::Object::op_Equality(o, nullptr); }

TorvicString* Utf8(const char* text)
{
    return torvic_string_new_utf8(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

void ListenToItem(QLR_Dropdown* dropdown, Toggle* toggle)
{
    auto* choice =
        reinterpret_cast<QLR_DropdownItemChoice*>(torvic_object_new(TorvicClassOf<QLR_DropdownItemChoice>()));
    auto* callback = reinterpret_cast<VorunEngine::Events::ListenerDelegateOf<bool>*>(
        torvic_object_new(TorvicClassOf<VorunEngine::Events::ListenerDelegateOf<bool>>()));
    if (choice == nullptr || callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    choice->dropdown = dropdown;
    choice->toggle = toggle;
    callback->m_target = choice;
    callback->method = TorvicMethodOf<&QLR_DropdownItemChoice::Changed>();
    toggle->onValueChanged->AddListener(callback);
}
} // namespace

void QLR_Dropdown::PrepareTemplate()
{
    m_TemplateValid = false;
    if (!Present(m_Template))
    {
        VorunEngine::Debug::LogError(
            reinterpret_cast<System::Object*>(Utf8("The dropdown has no template: its list cannot open.")), this);
        return;
    }
    Toggle* itemToggle = CheckTemplate(m_Template, m_ItemLabel, m_ItemIcon);
    if (itemToggle == nullptr)
        return;
    auto* item = itemToggle->get_gameObject()->AddComponent<QLR_DropdownListItem>();
    item->m_Text = m_ItemLabel;
    item->m_Image = m_ItemIcon;
    item->m_Toggle = itemToggle;
    item->m_RectTransform = VorunEngine::UI::LayoutRebuildPass::AsRect(itemToggle->get_transform());
    if (item->m_RectTransform == nullptr)
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    GameObject* templateObject = m_Template->get_gameObject();
    PrepareListCanvas(templateObject);
    templateObject->SetActive(false);
    m_TemplateValid = true;
}

void QLR_Dropdown::Show()
{
    if (!TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(this) ||
        !TorvicCallVirtual<&VorunEngine::UI::Selectable::AcceptsInteraction>(this) || Present(m_List))
        return;
    if (!m_TemplateValid)
        PrepareTemplate();
    if (!m_TemplateValid)
        return;
    Canvas* rootCanvas = RootCanvasOf(get_gameObject());
    if (rootCanvas == nullptr)
        return;

    GameObject* templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    m_List = TorvicCallVirtual<&QLR_Dropdown::CreateList>(this, templateObject);
    m_List->set_name(Utf8("Dropdown List"));
    m_List->SetActive(true);
    auto* listRect = m_List->GetComponent<RectTransform>();
    listRect->SetParent(m_Template->get_parent(), false);

    auto* itemTemplate = m_List->GetComponentInChildren<QLR_DropdownListItem>();
    RectTransform* itemRect = itemTemplate->m_RectTransform;
    auto* content = itemRect->get_parent()->get_gameObject()->GetComponent<RectTransform>();
    itemTemplate->get_gameObject()->SetActive(true);
    const ItemFrame frame = MeasureItem(content, itemRect);

    m_Items->Clear();
    Toggle* previous = nullptr;
    Options* options = get_options();
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        QLR_DropdownListItem* item = AddItem(options->get_Item(i), itemTemplate, m_Items);
        if (!Present(item))
            continue;
        Toggle* toggle = item->m_Toggle;
        SetOn(toggle, i == m_SelectedIndex);
        ListenToItem(this, toggle);
        if (toggle->get_isOn())
            toggle->Select();
        if (previous != nullptr)
            LinkNavigation(previous, toggle);
        previous = toggle;
    }

    const int32_t count = m_Items->get_Count();
    FitList(listRect, content, frame, count, rootCanvas);
    for (int32_t i = 0; i < count; ++i)
        PlaceItem(m_Items->get_Item(i)->m_RectTransform, frame, i, count);

    FadeListBetween(kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    itemTemplate->get_gameObject()->SetActive(false);
    m_Blocker = TorvicCallVirtual<&QLR_Dropdown::CreateBlocker>(this, rootCanvas);
}

QLR_DropdownListItem* QLR_Dropdown::AddItem(QLR_DropdownOption* option, QLR_DropdownListItem* itemTemplate,
                                            Items* items)
{
    QLR_DropdownListItem* item = TorvicCallVirtual<&QLR_Dropdown::CreateItem>(this, itemTemplate);
    item->m_RectTransform->SetParent(itemTemplate->m_RectTransform->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    item->get_gameObject()->set_name(ItemName(u"Item ", items->get_Count(), u": ", option->m_Text));
    if (item->m_Toggle != nullptr)
        SetOn(item->m_Toggle, false);
    if (Present(item->m_Text))
        item->m_Text->set_text(option->m_Text);
    if (Present(item->m_Image))
    {
        item->m_Image->set_sprite(option->m_Image);
        item->m_Image->set_enabled(Present(item->m_Image->get_sprite()));
    }
    items->Add(item);
    return item;
}

GameObject* QLR_Dropdown::CreateList(GameObject* listTemplate)
{
    return VorunEngine::Object::Instantiate(listTemplate);
}

QLR_DropdownListItem* QLR_Dropdown::CreateItem(QLR_DropdownListItem* itemTemplate)
{
    GameObject* copy = VorunEngine::Object::Instantiate(itemTemplate->get_gameObject());
    return copy->GetComponent<QLR_DropdownListItem>();
}

GameObject* QLR_Dropdown::CreateBlocker(Canvas* rootCanvas)
{
    auto* callback = reinterpret_cast<VorunEngine::Events::ListenerDelegate*>(
        torvic_object_new(TorvicClassOf<VorunEngine::Events::ListenerDelegate>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = this;
    callback->method = TorvicMethodOf<&QLR_Dropdown::Hide>();
    return VorunEngine::UI::DropdownListParts::CreateBlocker(Utf8("Blocker"), rootCanvas, m_List, callback);
}

void QLR_Dropdown::OnItemToggled(Toggle* toggle)
{
    // The selected item cannot be unchecked.
    if (!toggle->get_isOn())
        SetOn(toggle, true);
    const int32_t index = ChosenIndex(toggle);
    if (index < 0)
        return;
    set_selectedIndex(index);
    Hide();
}

void QLR_Dropdown::Hide()
{
    if (Present(m_List))
    {
        FadeList(kFadeSeconds, 0.0f);
        if (TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(this))
            DestroyListAfter(kFadeSeconds);
    }
    if (Present(m_Blocker))
        TorvicCallVirtual<&QLR_Dropdown::DestroyBlocker>(this, m_Blocker);
    m_Blocker = nullptr;
    Select();
}

void QLR_Dropdown::FadeList(float duration, float alpha)
{
    FadeListBetween(duration, m_List->GetComponent<VorunEngine::CanvasGroup>()->get_alpha(), alpha);
}

void QLR_Dropdown::FadeListBetween(float duration, float start, float end)
{
    if (end == start)
        return;
    FloatTween tween{};
    tween.set_duration(duration);
    tween.set_startValue(start);
    tween.set_targetValue(end);
    auto* callback = reinterpret_cast<VorunEngine::Events::ListenerDelegateOf<float>*>(
        torvic_object_new(TorvicClassOf<VorunEngine::Events::ListenerDelegateOf<float>>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = this;
    callback->method = TorvicMethodOf<&QLR_Dropdown::SetListAlpha>();
    tween.AddOnChangedCallback(callback);
    tween.set_ignoreTimeScale(true);
    m_FadeRunner->StartTween(tween);
}

void QLR_Dropdown::SetListAlpha(float alpha)
{
    if (Present(m_List))
        m_List->GetComponent<VorunEngine::CanvasGroup>()->set_alpha(alpha);
}
} // namespace Managed::Quillo
