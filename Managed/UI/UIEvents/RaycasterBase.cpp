/*
 * Keeps a raycaster listed for exactly as long as it is enabled, and describes it as text for
 * diagnostics. Enabling adds it to the shared RaycasterList and disabling takes it out, so an
 * override of either method has to call the one here or the list goes stale.
 */
#include "Managed/UI/UIEvents/RaycasterBase.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIEvents/RaycasterList.h"
#include "Managed/UI/UIEvents/UIEventText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
void RaycasterBase::OnEnable() { RaycasterList::Add(this); }

void RaycasterBase::OnDisable() { RaycasterList::Remove(this); }

TorvicString* RaycasterBase::ToString()
{
    // The camera and priorities are fetched through virtual calls, so the text shows a derived
    // raycaster's values and not the defaults of this base.
    return FormatEventText("Name: {0}\nEvent camera: {1}\nSort order priority: {2}\nRender order priority: {3}",
                           get_gameObject(), TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(this),
                           TorvicCallVirtual<&RaycasterBase::get_sortOrderPriority>(this),
                           TorvicCallVirtual<&RaycasterBase::get_renderOrderPriority>(this));
}

TORVIC_CLASS(UI::kUIAssembly, RaycasterBase, UIComponentBase, "VorunEngine.UIEvents", "RaycasterBase",
             UI::kUIClass | kTorvicTypeAbstract)
{
    Constructor<&RaycasterBase::Construct>();
    Virtual<&RaycasterBase::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&RaycasterBase::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&RaycasterBase::ToString>("ToString");
    Abstract<&RaycasterBase::Raycast>("Raycast");
    Abstract<&RaycasterBase::get_raycastCamera>("get_raycastCamera");
    Virtual<&RaycasterBase::get_legacyPriority>("get_legacyPriority");
    // Both priorities default to the smallest int32, so a raycaster that overrides neither ranks
    // below one that returns anything higher.
    Virtual<&RaycasterBase::get_sortOrderPriority>("get_sortOrderPriority");
    Virtual<&RaycasterBase::get_renderOrderPriority>("get_renderOrderPriority");
}
} // namespace Managed::VorunEngine::UIEvents
