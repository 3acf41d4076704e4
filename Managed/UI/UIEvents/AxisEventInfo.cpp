/*
 * Registers the navigation record with the managed runtime as a subclass of EventInfoBase, so its
 * two fields and constructor can be found by name.
 */
#include "Managed/UI/UIEvents/AxisEventInfo.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
TORVIC_CLASS(UI::kUIAssembly, AxisEventInfo, EventInfoBase, "VorunEngine.UIEvents", "AxisEventInfo", UI::kUIClass)
{
    Field("moveVector", &AxisEventInfo::moveVector);
    Field("moveDirection", &AxisEventInfo::moveDirection);
    Constructor<&AxisEventInfo::Construct>();
}
} // namespace Managed::VorunEngine::UIEvents
