/*
 * Describes the receiver interfaces to the Torvic type system under their managed names. One macro
 * serves each event: it makes the interface extend the empty base and declares its single
 * operation as an abstract slot. The operations have no body here, so a call has to go through the
 * slot to the class that implements the interface.
 */
#include "Managed/UI/UIEvents/UIEventReceivers.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
namespace
{
// Shared by the base and the macro, so all receivers carry the same flags. The abstract bit goes
// with the interface bit because the CLI expects interfaces to be abstract.
constexpr uint32_t kReceiverInterface = UI::kUIClass | kTorvicTypeInterface | kTorvicTypeAbstract;
} // namespace

// Every receiver interface has the same shape: the base interface and its one operation.
#define VORUN_RECEIVER_INTERFACE(Interface, Operation)                                                                 \
    TORVIC_CLASS(UI::kUIAssembly, Interface, void, "VorunEngine.UIEvents", #Interface, kReceiverInterface)             \
    {                                                                                                                  \
        Implements<IUIEventReceiver>();                                                                                \
        Abstract<&Interface::Operation>(#Operation);                                                                   \
    }

// Written out without the macro, which would make the base implement itself and demand an
// operation.
TORVIC_CLASS(UI::kUIAssembly, IUIEventReceiver, void, "VorunEngine.UIEvents", "IUIEventReceiver", kReceiverInterface) {}
// The arguments are also turned into the managed names, so renaming a C++ interface or operation
// renames it for scripts too.
VORUN_RECEIVER_INTERFACE(IPointerEnterReceiver, HandlePointerEnter)
VORUN_RECEIVER_INTERFACE(IPointerExitReceiver, HandlePointerExit)
VORUN_RECEIVER_INTERFACE(IPointerDownReceiver, HandlePointerDown)
VORUN_RECEIVER_INTERFACE(IPointerUpReceiver, HandlePointerUp)
VORUN_RECEIVER_INTERFACE(IPointerClickReceiver, HandlePointerClick)
VORUN_RECEIVER_INTERFACE(IDragCandidateReceiver, HandleDragCandidate)
VORUN_RECEIVER_INTERFACE(IBeginDragReceiver, HandleBeginDrag)
VORUN_RECEIVER_INTERFACE(IDragReceiver, HandleDrag)
VORUN_RECEIVER_INTERFACE(IEndDragReceiver, HandleEndDrag)
VORUN_RECEIVER_INTERFACE(IDropReceiver, HandleDrop)
VORUN_RECEIVER_INTERFACE(IScrollReceiver, HandleScroll)
VORUN_RECEIVER_INTERFACE(ISelectedUpdateReceiver, HandleSelectedUpdate)
VORUN_RECEIVER_INTERFACE(ISelectReceiver, HandleSelect)
VORUN_RECEIVER_INTERFACE(IDeselectReceiver, HandleDeselect)
VORUN_RECEIVER_INTERFACE(IMoveReceiver, HandleMove)
VORUN_RECEIVER_INTERFACE(ISubmitReceiver, HandleSubmit)
VORUN_RECEIVER_INTERFACE(ICancelReceiver, HandleCancel)

#undef VORUN_RECEIVER_INTERFACE
} // namespace Managed::VorunEngine::UIEvents
