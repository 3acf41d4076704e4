#include "Managed/UI/UIEvents/InputModuleBase.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
namespace
{
using UI::ObjectChecks::Live;

template <class R> R* NewRecord(EventSystem* system)
{
    auto* record = reinterpret_cast<R*>(torvic_object_new(TorvicClassOf<R>()));
    if (record == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    record->Construct(system);
    return record;
}

// The pointer's hovered objects, which a script may have set to null: using them then raises, as
// managed code does.
PointerEventInfo::GameObjectList* HoveredOf(PointerEventInfo* info)
{
    if (info->hoveredObjects == nullptr)
        TorvicRaiseNullReference();
    return info->hoveredObjects;
}

void SendToEach(PointerEventInfo::GameObjectList* objects, PointerEventInfo* info, ReceiverCallDefinition* call)
{
    for (int32_t i = 0; i < objects->get_Count(); ++i)
        EventDispatch::Execute<IPointerExitReceiver>(objects->get_Item(i), info, call);
}
} // namespace

void InputModuleBase::Construct()
{
    UIComponentBase::Construct();
    m_RaycastScratch = ResultList::New();
}

UIInputSource* InputModuleBase::get_input()
{
    if (Live(m_InputOverride))
        return m_InputOverride;
    if (Live(m_DefaultInput))
        return m_DefaultInput;
    using Sources = System::Collections::Generic::List<UIInputSource*>;
    Sources* sources = Sources::New();
    GetComponents<UIInputSource>(sources);
    for (int32_t i = 0; i < sources->get_Count() && !Live(m_DefaultInput); ++i)
        if (UIInputSource* source = sources->get_Item(i); source->klass == TorvicClassOf<UIInputSource>())
            m_DefaultInput = source;
    if (!Live(m_DefaultInput))
        m_DefaultInput = get_gameObject()->AddComponent<UIInputSource>();
    return m_DefaultInput;
}

void InputModuleBase::OnEnable()
{
    m_EventSystem = GetComponent<EventSystem>();
    if (m_EventSystem == nullptr)
        TorvicRaiseNullReference();
    m_EventSystem->RefreshModules();
}

void InputModuleBase::OnDisable()
{
    if (m_EventSystem == nullptr)
        TorvicRaiseNullReference();
    m_EventSystem->RefreshModules();
}

AxisEventInfo* InputModuleBase::PrepareAxisInfo(float x, float y, float deadZone)
{
    if (m_AxisEventInfo == nullptr)
        m_AxisEventInfo = NewRecord<AxisEventInfo>(m_EventSystem);
    TorvicCallVirtual<&ConsumableEventInfo::Reset>(m_AxisEventInfo);
    m_AxisEventInfo->moveVector = Vector2{x, y};
    m_AxisEventInfo->moveDirection = ClassifyMove(x, y, deadZone);
    return m_AxisEventInfo;
}

EventInfoBase* InputModuleBase::PrepareBaseInfo()
{
    if (m_BaseEventInfo == nullptr)
        m_BaseEventInfo = NewRecord<EventInfoBase>(m_EventSystem);
    TorvicCallVirtual<&ConsumableEventInfo::Reset>(m_BaseEventInfo);
    return m_BaseEventInfo;
}

RaycastResult InputModuleBase::FirstValidRaycast(ResultList* results)
{
    for (int32_t i = 0; i < results->get_Count(); ++i)
        if (RaycastResult result = results->get_Item(i); Live(result.m_GameObject))
            return result;
    return RaycastResult{};
}

AxisDirection InputModuleBase::ClassifyMove(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return AxisDirection::None;
    if (std::abs(x) > std::abs(y))
        return x > 0.0f ? AxisDirection::Right : AxisDirection::Left;
    return y > 0.0f ? AxisDirection::Up : AxisDirection::Down;
}

GameObject* InputModuleBase::NearestCommonAncestor(GameObject* a, GameObject* b)
{
    if (!Live(a) || !Live(b))
        return nullptr;
    for (Transform* t = a->get_transform(); t != nullptr; t = t->get_parent())
        for (Transform* u = b->get_transform(); u != nullptr; u = u->get_parent())
            if (Object::op_Equality(t, u))
                return t->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateHoverTarget(PointerEventInfo* info, GameObject* newTarget)
{
    ReceiverCallDefinition* exitCall = EventDispatch::get_pointerExitCall();
    if (!Live(newTarget) || !Live(info->hoverTarget))
    {
        SendToEach(HoveredOf(info), info, exitCall);
        HoveredOf(info)->Clear();
        if (!Live(newTarget))
        {
            info->hoverTarget = nullptr;
            return;
        }
    }
    if (Object::op_Equality(newTarget, info->hoverTarget))
        return;
    GameObject* common = NearestCommonAncestor(info->hoverTarget, newTarget);
    Transform* commonTransform = Live(common) ? common->get_transform() : nullptr;
    if (Live(info->hoverTarget))
    {
        for (Transform* t = info->hoverTarget->get_transform(); t != nullptr; t = t->get_parent())
        {
            if (commonTransform != nullptr && Object::op_Equality(t, commonTransform))
                break;
            GameObject* exited = t->get_gameObject();
            EventDispatch::Execute<IPointerExitReceiver>(exited, info, exitCall);
            HoveredOf(info)->Remove(exited);
        }
    }
    info->hoverTarget = newTarget;
    ReceiverCallDefinition* enterCall = EventDispatch::get_pointerEnterCall();
    for (Transform* t = newTarget->get_transform(); t != nullptr; t = t->get_parent())
    {
        GameObject* entered = t->get_gameObject();
        if (Object::op_Equality(entered, common))
            break;
        EventDispatch::Execute<IPointerEnterReceiver>(entered, info, enterCall);
        HoveredOf(info)->Add(entered);
    }
}

using ClassifyWithDeadZone = AxisDirection (*)(float, float, float);
using ClassifyWithDefault = AxisDirection (*)(float, float);

TORVIC_CLASS(UI::kUIAssembly, InputModuleBase, UIComponentBase, "VorunEngine.UIEvents", "InputModuleBase",
             UI::kUIClass | kTorvicTypeAbstract)
{
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<EventSystem>()); });
    Field("m_RaycastScratch", &InputModuleBase::m_RaycastScratch, kTorvicFieldFamily);
    Field("m_AxisEventInfo", &InputModuleBase::m_AxisEventInfo, kTorvicFieldPrivate);
    Field("m_EventSystem", &InputModuleBase::m_EventSystem, kTorvicFieldPrivate);
    Field("m_BaseEventInfo", &InputModuleBase::m_BaseEventInfo, kTorvicFieldPrivate);
    Field("m_InputOverride", &InputModuleBase::m_InputOverride, kTorvicFieldFamily);
    Field("m_DefaultInput", &InputModuleBase::m_DefaultInput, kTorvicFieldPrivate);
    Constructor<&InputModuleBase::Construct>();
    Virtual<&InputModuleBase::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&InputModuleBase::OnDisable>("OnDisable", kTorvicMethodFamily);
    Abstract<&InputModuleBase::ProcessFrame>("ProcessFrame");
    Virtual<&InputModuleBase::PrepareAxisInfo>("PrepareAxisInfo", kTorvicMethodFamily);
    Virtual<&InputModuleBase::PrepareBaseInfo>("PrepareBaseInfo", kTorvicMethodFamily);
    Virtual<&InputModuleBase::IsPointerOverObject>("IsPointerOverObject");
    Virtual<&InputModuleBase::WantsActivation>("WantsActivation");
    Virtual<&InputModuleBase::OnDeactivated>("OnDeactivated");
    Virtual<&InputModuleBase::OnActivated>("OnActivated");
    Virtual<&InputModuleBase::PollState>("PollState");
    Virtual<&InputModuleBase::IsUsable>("IsUsable");
    Method<&InputModuleBase::get_input>("get_input");
    Method<&InputModuleBase::get_inputSourceOverride>("get_inputSourceOverride");
    Method<&InputModuleBase::set_inputSourceOverride>("set_inputSourceOverride");
    Method<&InputModuleBase::get_eventSystem>("get_eventSystem");
    Method<&InputModuleBase::FirstValidRaycast>("FirstValidRaycast", kTorvicMethodFamily);
    Method<static_cast<ClassifyWithDeadZone>(&InputModuleBase::ClassifyMove)>("ClassifyMove", kTorvicMethodFamily);
    Method<static_cast<ClassifyWithDefault>(&InputModuleBase::ClassifyMove)>("ClassifyMove", kTorvicMethodFamily);
    Method<&InputModuleBase::NearestCommonAncestor>("NearestCommonAncestor", kTorvicMethodFamily);
    Method<&InputModuleBase::UpdateHoverTarget>("UpdateHoverTarget", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UIEvents
