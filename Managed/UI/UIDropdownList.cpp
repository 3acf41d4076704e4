// The dropdown's open list: preparing the template once, building the list copy with one row per
// option, fitting it into the root canvas, the closing layer below it, choosing a row, and the
// fades and delayed destruction when it closes.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/UI/UIDropdown.h"
#include "Managed/UI/UIDropdownListParts.h"
#include "Managed/UI/UILayoutRebuildPass.h"

#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
using namespace DropdownListParts;

bool Present(VorunEngine::Object* o) { return !VorunEngine::Object::op_Equality(o, nullptr); }

TorvicString* Utf8(const char* text)
{
    return torvic_string_new_utf8(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}
} // namespace

void Dropdown::PrepareTemplate()
{
    templateReady = false;
    if (!Present(m_Template))
    {
        Debug::LogError(
            reinterpret_cast<System::Object*>(Utf8("The dropdown has no template assigned; its list cannot open.")),
            this);
        return;
    }
    Toggle* rowToggle = CheckTemplate(m_Template, m_OptionText, m_OptionImage);
    if (rowToggle == nullptr)
        return;
    auto* row = rowToggle->get_gameObject()->AddComponent<DropdownRow>();
    row->m_Text = m_OptionText;
    row->m_Image = m_OptionImage;
    row->m_Toggle = rowToggle;
    row->m_RectTransform = LayoutRebuildPass::AsRect(rowToggle->get_transform());
    if (row->m_RectTransform == nullptr)
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    GameObject* templateObject = m_Template->get_gameObject();
    PrepareListCanvas(templateObject);
    templateObject->SetActive(false);
    templateReady = true;
}

void Dropdown::Show()
{
    if (!TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(this) ||
        !TorvicCallVirtual<&Selectable::AcceptsInteraction>(this) || Present(openList))
        return;
    if (!templateReady)
        PrepareTemplate();
    if (!templateReady)
        return;
    Canvas* rootCanvas = RootCanvasOf(get_gameObject());
    if (rootCanvas == nullptr)
        return;

    GameObject* templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    openList = TorvicCallVirtual<&Dropdown::CreateListObject>(this, templateObject);
    openList->set_name(Utf8("Dropdown List"));
    openList->SetActive(true);
    auto* listRect = openList->GetComponent<RectTransform>();
    listRect->SetParent(m_Template->get_parent(), false);

    auto* rowTemplate = openList->GetComponentInChildren<DropdownRow>();
    RectTransform* rowRect = rowTemplate->m_RectTransform;
    auto* contentRect = rowRect->get_parent()->get_gameObject()->GetComponent<RectTransform>();
    rowTemplate->get_gameObject()->SetActive(true);
    const ItemFrame frame = MeasureItem(contentRect, rowRect);

    openRows->Clear();
    Toggle* previous = nullptr;
    Options* options = get_options();
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        DropdownRow* row = AddRow(options->get_Item(i), m_Value == i, rowTemplate, openRows);
        if (!Present(row))
            continue;
        Toggle* toggle = row->m_Toggle;
        SetOn(toggle, i == m_Value);
        auto* choice = reinterpret_cast<DropdownRowChoice*>(torvic_object_new(TorvicClassOf<DropdownRowChoice>()));
        auto* callback = reinterpret_cast<Events::ListenerDelegateOf<bool>*>(
            torvic_object_new(TorvicClassOf<Events::ListenerDelegateOf<bool>>()));
        if (choice == nullptr || callback == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        choice->dropdown = this;
        choice->toggle = toggle;
        callback->m_target = choice;
        callback->method = TorvicMethodOf<&DropdownRowChoice::Changed>();
        toggle->onValueChanged->AddListener(callback);
        if (toggle->get_isOn())
            toggle->Select();
        if (previous != nullptr)
            LinkNavigation(previous, toggle);
        previous = toggle;
    }

    const int32_t count = openRows->get_Count();
    FitList(listRect, contentRect, frame, count, rootCanvas);
    for (int32_t j = 0; j < count; ++j)
        PlaceItem(openRows->get_Item(j)->m_RectTransform, frame, j, count);

    FadeListBetween(kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    rowTemplate->get_gameObject()->SetActive(false);
    blocker = TorvicCallVirtual<&Dropdown::CreateBlockingLayer>(this, rootCanvas);
}

DropdownRow* Dropdown::AddRow(DropdownOption* option, bool selected, DropdownRow* rowTemplate, RowList* rows)
{
    DropdownRow* row = TorvicCallVirtual<&Dropdown::CreateRow>(this, rowTemplate);
    row->m_RectTransform->SetParent(rowTemplate->m_RectTransform->get_parent(), false);
    row->get_gameObject()->SetActive(true);
    row->get_gameObject()->set_name(ItemName(u"Row ", rows->get_Count(), u": ", option->m_Text));
    if (row->m_Toggle != nullptr)
        SetOn(row->m_Toggle, false);
    if (Present(row->m_Text))
        row->m_Text->set_text(option->m_Text);
    if (Present(row->m_Image))
    {
        row->m_Image->set_sprite(option->m_Image);
        row->m_Image->set_enabled(Present(row->m_Image->get_sprite()));
    }
    rows->Add(row);
    return row;
}

GameObject* Dropdown::CreateListObject(GameObject* listTemplate)
{
    return VorunEngine::Object::Instantiate(listTemplate);
}

DropdownRow* Dropdown::CreateRow(DropdownRow* rowTemplate)
{
    GameObject* copy = VorunEngine::Object::Instantiate(rowTemplate->get_gameObject());
    return copy->GetComponent<DropdownRow>();
}

GameObject* Dropdown::CreateBlockingLayer(Canvas* root)
{
    auto* callback =
        reinterpret_cast<Events::ListenerDelegate*>(torvic_object_new(TorvicClassOf<Events::ListenerDelegate>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = this;
    callback->method = TorvicMethodOf<&Dropdown::Hide>();
    return CreateBlocker(Utf8("Dropdown Blocker"), root, openList, callback);
}

void Dropdown::OnRowChosen(Toggle* toggle)
{
    if (!toggle->get_isOn())
        SetOn(toggle, true);
    const int32_t index = ChosenIndex(toggle);
    if (index < 0)
        return;
    set_value(index);
    Hide();
}

void Dropdown::Hide()
{
    if (Present(openList))
    {
        FadeList(kFadeSeconds, 0.0f);
        if (TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(this))
            DestroyListAfter(kFadeSeconds);
    }
    if (Present(blocker))
        TorvicCallVirtual<&Dropdown::DestroyBlockingLayer>(this, blocker);
    blocker = nullptr;
    Select();
}

void Dropdown::FadeList(float duration, float to)
{
    FadeListBetween(duration, openList->GetComponent<CanvasGroup>()->get_alpha(), to);
}

void Dropdown::FadeListBetween(float duration, float from, float to)
{
    // Two NaNs count as equal.
    if (to == from || (to != to && from != from))
        return;
    FloatTween tween{};
    tween.set_length(duration);
    tween.set_from(from);
    tween.set_to(to);
    tween.set_useRealTime(true);
    auto* callback = reinterpret_cast<Events::ListenerDelegateOf<float>*>(
        torvic_object_new(TorvicClassOf<Events::ListenerDelegateOf<float>>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = this;
    callback->method = TorvicMethodOf<&Dropdown::SetListAlpha>();
    tween.AddListener(callback);
    fadeDriver->BeginTween(tween);
}

void Dropdown::SetListAlpha(float alpha)
{
    if (Present(openList))
        openList->GetComponent<CanvasGroup>()->set_alpha(alpha);
}
} // namespace Managed::VorunEngine::UI
