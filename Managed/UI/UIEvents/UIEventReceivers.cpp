#include "Managed/UI/UIEvents/UIEventReceivers.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
namespace
{
constexpr uint32_t kReceiverInterface = UI::kUIClass | kTorvicTypeInterface | kTorvicTypeAbstract;
} // namespace

TORVIC_CLASS(UI::kUIAssembly, IUIEventReceiver, void, "VorunEngine.UIEvents", "IUIEventReceiver", kReceiverInterface) {}
TORVIC_CLASS(UI::kUIAssembly, IPointerDownReceiver, void, "VorunEngine.UIEvents", "IPointerDownReceiver",
             kReceiverInterface)
{
    Implements<IUIEventReceiver>();
    Abstract<&IPointerDownReceiver::HandlePointerDown>("HandlePointerDown");
}
TORVIC_CLASS(UI::kUIAssembly, IPointerClickReceiver, void, "VorunEngine.UIEvents", "IPointerClickReceiver",
             kReceiverInterface)
{
    Implements<IUIEventReceiver>();
    Abstract<&IPointerClickReceiver::HandlePointerClick>("HandlePointerClick");
}
TORVIC_CLASS(UI::kUIAssembly, ISelectReceiver, void, "VorunEngine.UIEvents", "ISelectReceiver", kReceiverInterface)
{
    Implements<IUIEventReceiver>();
    Abstract<&ISelectReceiver::HandleSelect>("HandleSelect");
}
TORVIC_CLASS(UI::kUIAssembly, IDeselectReceiver, void, "VorunEngine.UIEvents", "IDeselectReceiver", kReceiverInterface)
{
    Implements<IUIEventReceiver>();
    Abstract<&IDeselectReceiver::HandleDeselect>("HandleDeselect");
}
TORVIC_CLASS(UI::kUIAssembly, IMoveReceiver, void, "VorunEngine.UIEvents", "IMoveReceiver", kReceiverInterface)
{
    Implements<IUIEventReceiver>();
    Abstract<&IMoveReceiver::HandleMove>("HandleMove");
}
} // namespace Managed::VorunEngine::UIEvents
