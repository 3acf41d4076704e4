// The dropdown's open list: preparing the template once, building the list copy with one row per
// option, fitting it into the root canvas, the closing layer below it, choosing a row, and the
// fades and delayed destruction when it closes.
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/UI/UIDropdown.h"

#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
using DropdownListFlow::Present;
using DropdownListFlow::Utf8;
} // namespace

void Dropdown::PrepareTemplate() { DropdownListFlow::PrepareTemplate(this, m_OptionText, m_OptionImage); }

void Dropdown::Show() { DropdownListFlow::Show(this); }

DropdownRow* Dropdown::AddRow(DropdownOption* option, bool selected, DropdownRow* rowTemplate, RowList* rows)
{
    return DropdownListFlow::AddItem(this, option, rowTemplate, rows);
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
    return DropdownListFlow::CreateBlocker(this, Utf8("Dropdown Blocker"), root);
}

void Dropdown::OnRowChosen(Toggle* toggle) { DropdownListFlow::ItemToggled(this, toggle); }

void Dropdown::Hide() { DropdownListFlow::Hide(this); }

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
