#include "Managed/UI/UIEvents/EventDispatch.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::VorunEngine::UIEvents
{
namespace
{
using Receivers = UI::PooledLists<IUIEventReceiver*>;
using Components = UI::PooledLists<Component*>;
using Transforms = UI::PooledLists<Transform*>;

bool Live(VorunEngine::Object* o) { return VorunEngine::Object::op_Implicit(o); }

std::string ClassName(const TorvicClass* klass) { return std::string(klass->namespaze) + "." + klass->name; }
} // namespace

void EventDispatch::StaticConstruct()
{
    if (s_PointerDownCall != nullptr)
        return;
    s_PointerDownCall =
        NewCall(TorvicClassOf<IPointerDownReceiver>(), TorvicMethodOf<&EventDispatch::CallPointerDown>());
    s_PointerClickCall =
        NewCall(TorvicClassOf<IPointerClickReceiver>(), TorvicMethodOf<&EventDispatch::CallPointerClick>());
    s_SelectCall = NewCall(TorvicClassOf<ISelectReceiver>(), TorvicMethodOf<&EventDispatch::CallSelect>());
    s_DeselectCall = NewCall(TorvicClassOf<IDeselectReceiver>(), TorvicMethodOf<&EventDispatch::CallDeselect>());
    s_MoveCall = NewCall(TorvicClassOf<IMoveReceiver>(), TorvicMethodOf<&EventDispatch::CallMove>());
}

ReceiverCallDefinition* EventDispatch::NewCall(TorvicClass* receiver, const TorvicMethod* method)
{
    TorvicClass* callClass = torvic_class_inflate(TorvicClassOf<ReceiverCallDefinition>(), &receiver, 1);
    auto* call = reinterpret_cast<ReceiverCallDefinition*>(torvic_object_new(callClass));
    if (call == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    call->method = method;
    return call;
}

ReceiverCallDefinition* EventDispatch::get_pointerDownCall()
{
    StaticConstruct();
    return s_PointerDownCall;
}
ReceiverCallDefinition* EventDispatch::get_pointerClickCall()
{
    StaticConstruct();
    return s_PointerClickCall;
}
ReceiverCallDefinition* EventDispatch::get_selectCall()
{
    StaticConstruct();
    return s_SelectCall;
}
ReceiverCallDefinition* EventDispatch::get_deselectCall()
{
    StaticConstruct();
    return s_DeselectCall;
}
ReceiverCallDefinition* EventDispatch::get_moveCall()
{
    StaticConstruct();
    return s_MoveCall;
}

void EventDispatch::CallPointerDown(IPointerDownReceiver* receiver, EventInfoBase* info)
{
    TorvicCallVirtual<&IPointerDownReceiver::HandlePointerDown>(receiver, CastInfo<PointerEventInfo>(info));
}
void EventDispatch::CallPointerClick(IPointerClickReceiver* receiver, EventInfoBase* info)
{
    TorvicCallVirtual<&IPointerClickReceiver::HandlePointerClick>(receiver, CastInfo<PointerEventInfo>(info));
}
void EventDispatch::CallSelect(ISelectReceiver* receiver, EventInfoBase* info)
{
    TorvicCallVirtual<&ISelectReceiver::HandleSelect>(receiver, info);
}
void EventDispatch::CallDeselect(IDeselectReceiver* receiver, EventInfoBase* info)
{
    TorvicCallVirtual<&IDeselectReceiver::HandleDeselect>(receiver, info);
}
void EventDispatch::CallMove(IMoveReceiver* receiver, EventInfoBase* info)
{
    TorvicCallVirtual<&IMoveReceiver::HandleMove>(receiver, CastInfo<AxisEventInfo>(info));
}

void EventDispatch::RaiseWrongRecord(EventInfoBase* info, TorvicClass* wanted)
{
    const std::string message =
        "Invalid type: " + ClassName(info->klass) + " passed to event expecting " + ClassName(wanted);
    TorvicThrow(TorvicClassOf<System::ArgumentException>(), message.c_str());
}

bool EventDispatch::ShouldReceive(Component* component, TorvicClass* receiver)
{
    if (component == nullptr || !torvic_class_is_assignable_from(receiver, component->klass))
        return false;
    if (torvic_class_is_assignable_from(TorvicClassOf<Behaviour>(), component->klass) && Live(component))
        return static_cast<Behaviour*>(component)->get_isActiveAndEnabled();
    return true;
}

void EventDispatch::CollectReceivers(GameObject* target, ReceiverList* results, TorvicClass* receiver)
{
    if (results == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentNullException>(), "results");
    if (!Live(target) || !target->get_activeInHierarchy())
        return;
    ComponentList* components = Components::Get();
    target->GetComponents<Component>(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        if (ShouldReceive(component, receiver))
            results->Add(reinterpret_cast<IUIEventReceiver*>(component));
    }
    Components::Release(components);
}

bool EventDispatch::CanReceive(GameObject* target, TorvicClass* receiver)
{
    ReceiverList* list = Receivers::Get();
    CollectReceivers(target, list, receiver);
    const bool found = list->get_Count() > 0;
    Receivers::Release(list);
    return found;
}

bool EventDispatch::Execute(GameObject* target, EventInfoBase* info, ReceiverCallDefinition* call,
                            TorvicClass* receiver)
{
    ReceiverList* list = Receivers::Get();
    CollectReceivers(target, list, receiver);
    // The count is read each step: a receiver cannot change this list, but nothing is assumed.
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        IUIEventReceiver* entry = list->get_Item(i);
        try
        {
            System::TorvicInvokeDelegate(call, entry, info);
        }
        catch (const TorvicManagedException& e)
        {
            Debug::LogException(reinterpret_cast<System::Exception*>(e.GetObject()));
        }
    }
    const int32_t count = list->get_Count();
    Receivers::Release(list);
    return count > 0;
}

void EventDispatch::CollectAncestorChain(GameObject* root, TransformList* chain)
{
    chain->Clear();
    if (root == nullptr)
        return;
    for (Transform* t = root->get_transform(); t != nullptr; t = t->get_parent())
        chain->Add(t);
}

GameObject* EventDispatch::ExecuteUpwards(GameObject* root, EventInfoBase* info, ReceiverCallDefinition* call,
                                          TorvicClass* receiver)
{
    // Each walk has its own chain, so an upward execution started by a receiver leaves this one's alone.
    TransformList* chain = Transforms::Get();
    CollectAncestorChain(root, chain);
    GameObject* handled = nullptr;
    for (int32_t i = 0; i < chain->get_Count() && handled == nullptr; ++i)
    {
        GameObject* candidate = chain->get_Item(i)->get_gameObject();
        if (Execute(candidate, info, call, receiver))
            handled = candidate;
    }
    Transforms::Release(chain);
    return handled;
}

GameObject* EventDispatch::FindReceiverUpwards(GameObject* root, TorvicClass* receiver)
{
    if (root == nullptr)
        return nullptr;
    for (Transform* t = root->get_transform(); t != nullptr; t = t->get_parent())
    {
        GameObject* candidate = t->get_gameObject();
        if (CanReceive(candidate, receiver))
            return candidate;
    }
    return nullptr;
}

TORVIC_CLASS(UI::kUIAssembly, ReceiverCallDefinition, System::MulticastDelegate, "VorunEngine.UIEvents",
             "ReceiverCall`1", UI::kUIClass | kTorvicTypeSealed)
{
    SetGenericDefinition();
    Method<&ReceiverCallDefinition::Invoke>("Invoke");
}

TORVIC_CLASS(UI::kUIAssembly, EventDispatch, System::Object, "VorunEngine.UIEvents", "EventDispatch",
             UI::kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("pointerDownCall", &EventDispatch::s_PointerDownCall, kTorvicFieldPrivate);
    StaticField("pointerClickCall", &EventDispatch::s_PointerClickCall, kTorvicFieldPrivate);
    StaticField("selectCall", &EventDispatch::s_SelectCall, kTorvicFieldPrivate);
    StaticField("deselectCall", &EventDispatch::s_DeselectCall, kTorvicFieldPrivate);
    StaticField("moveCall", &EventDispatch::s_MoveCall, kTorvicFieldPrivate);
    StaticConstructor<&EventDispatch::StaticConstruct>();
    Method<&EventDispatch::get_pointerDownCall>("get_pointerDownCall");
    Method<&EventDispatch::get_pointerClickCall>("get_pointerClickCall");
    Method<&EventDispatch::get_selectCall>("get_selectCall");
    Method<&EventDispatch::get_deselectCall>("get_deselectCall");
    Method<&EventDispatch::get_moveCall>("get_moveCall");
    Method<&EventDispatch::CollectAncestorChain>("CollectAncestorChain");
    Method<&EventDispatch::CallPointerDown>("CallPointerDown", kTorvicMethodPrivate);
    Method<&EventDispatch::CallPointerClick>("CallPointerClick", kTorvicMethodPrivate);
    Method<&EventDispatch::CallSelect>("CallSelect", kTorvicMethodPrivate);
    Method<&EventDispatch::CallDeselect>("CallDeselect", kTorvicMethodPrivate);
    Method<&EventDispatch::CallMove>("CallMove", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UIEvents
