#include "Managed/UI/UIEvents/RaycasterBase.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
TORVIC_CLASS(UI::kUIAssembly, RaycasterBase, UIComponentBase, "VorunEngine.UIEvents", "RaycasterBase",
             UI::kUIClass | kTorvicTypeAbstract)
{
    Constructor<&RaycasterBase::Construct>();
    Abstract<&RaycasterBase::get_raycastCamera>("get_raycastCamera");
    Virtual<&RaycasterBase::get_legacyPriority>("get_legacyPriority");
    Virtual<&RaycasterBase::get_sortOrderPriority>("get_sortOrderPriority");
    Virtual<&RaycasterBase::get_renderOrderPriority>("get_renderOrderPriority");
}
} // namespace Managed::VorunEngine::UIEvents
