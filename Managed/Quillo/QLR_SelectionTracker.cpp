/*
 * A component that logs pointer clicks, selection and deselection, and keeps the latest selection
 * state in isSelected. The event interfaces it implements bring in the calls, and each handler
 * writes its message through one shared helper.
 */
#include "Managed/Quillo/QLR_SelectionTracker.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/UI/UIEvents/UIEventReceivers.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cstring>

namespace Managed::Quillo
{
namespace
{
// The message must be a null-terminated string, because its length is measured here.
void LogMessage(const char* message)
{
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(torvic_string_new_utf8(message, std::strlen(message))));
}
} // namespace

// A click by itself leaves isSelected alone; just the select and deselect handlers change it.
void QLR_SelectionTracker::HandlePointerClick(VorunEngine::UIEvents::PointerEventInfo* info)
{
    LogMessage("Selection tracker: pointer click");
}

void QLR_SelectionTracker::HandleSelect(VorunEngine::UIEvents::EventInfoBase* info)
{
    // The message is logged before the flag changes.
    LogMessage("Selection tracker: selected");
    isSelected = true;
}

void QLR_SelectionTracker::HandleDeselect(VorunEngine::UIEvents::EventInfoBase* info)
{
    LogMessage("Selection tracker: deselected");
    isSelected = false;
}

TORVIC_CLASS(kQuilloAssembly, QLR_SelectionTracker, VorunEngine::MonoBehaviour, "Quillo", "QLR_SelectionTracker",
             kQuilloClass)
{
    using namespace VorunEngine::UIEvents;
    // Each interface listed here has its handler registered as a virtual method below.
    Implements<IPointerClickReceiver>();
    Implements<ISelectReceiver>();
    Implements<IDeselectReceiver>();
    Field("isSelected", &QLR_SelectionTracker::isSelected, kTorvicFieldPublic);
    Virtual<&QLR_SelectionTracker::HandlePointerClick>("HandlePointerClick");
    Virtual<&QLR_SelectionTracker::HandleSelect>("HandleSelect");
    Virtual<&QLR_SelectionTracker::HandleDeselect>("HandleDeselect");
}
} // namespace Managed::Quillo
