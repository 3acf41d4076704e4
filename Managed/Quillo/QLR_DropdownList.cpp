// The rich-text dropdown's open list over the dropdowns' shared list flow: preparing the template,
// opening, items, the blocker, picking, closing and the fades.
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/Quillo/QLR_Dropdown.h"
#include "Managed/Quillo/QLR_Text.h"

namespace Managed::Quillo
{
namespace Flow = VorunEngine::UI::DropdownListFlow;
using VorunEngine::Canvas;
using VorunEngine::GameObject;
using VorunEngine::UI::Toggle;

// The label and icon are passed as arguments because DropdownListTraits offers no access to them.
void QLR_Dropdown::PrepareTemplate() { Flow::PrepareTemplate(this, m_ItemLabel, m_ItemIcon); }

void QLR_Dropdown::Show() { Flow::Show(this); }

QLR_DropdownListItem* QLR_Dropdown::AddItem(QLR_DropdownOption* option, QLR_DropdownListItem* itemTemplate,
                                            Items* items)
{
    return Flow::AddItem(this, option, itemTemplate, items);
}

GameObject* QLR_Dropdown::CreateList(GameObject* listTemplate)
{
    return VorunEngine::Object::Instantiate(listTemplate);
}

QLR_DropdownListItem* QLR_Dropdown::CreateItem(QLR_DropdownListItem* itemTemplate)
{
    // Copies the item's whole game object, children included, and then returns the copy's own
    // ListItem, not the template's.
    GameObject* copy = VorunEngine::Object::Instantiate(itemTemplate->get_gameObject());
    return copy->GetComponent<QLR_DropdownListItem>();
}

GameObject* QLR_Dropdown::CreateBlocker(Canvas* rootCanvas)
{
    return Flow::CreateBlocker(this, Flow::Utf8("Blocker"), rootCanvas);
}

void QLR_Dropdown::OnItemToggled(Toggle* toggle) { Flow::ItemToggled(this, toggle); }

void QLR_Dropdown::Hide() { Flow::Hide(this); }

void QLR_Dropdown::FadeList(float duration, float alpha)
{
    // Starts from the list's present alpha, so closing halfway through a fade-in, say at 0.4, runs
    // from 0.4 to 0 without a jump. The list must exist and carry a CanvasGroup.
    FadeListBetween(duration, m_List->GetComponent<VorunEngine::CanvasGroup>()->get_alpha(), alpha);
}

void QLR_Dropdown::FadeListBetween(float duration, float start, float end)
{
    // Nothing would change, so no tween is started.
    if (end == start)
        return;
    FloatTween tween{};
    tween.set_duration(duration);
    tween.set_startValue(start);
    tween.set_targetValue(end);
    auto* callback = Flow::NewManaged<VorunEngine::Events::ListenerDelegateOf<float>>();
    // The delegate is put together by hand: target and method together make each tween step call
    // SetListAlpha on this dropdown.
    callback->m_target = this;
    callback->method = TorvicMethodOf<&QLR_Dropdown::SetListAlpha>();
    tween.AddOnChangedCallback(callback);
    // Lets the fade run on even while the game's time scale is zero, as in a paused game.
    tween.set_ignoreTimeScale(true);
    m_FadeRunner->StartTween(tween);
}

void QLR_Dropdown::SetListAlpha(float alpha)
{
    // A fade step can arrive when there is no list any more; it is then dropped.
    if (Flow::Present(m_List))
        m_List->GetComponent<VorunEngine::CanvasGroup>()->set_alpha(alpha);
}
} // namespace Managed::Quillo
