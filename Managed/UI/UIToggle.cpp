/*
 * Keeps a toggle's flag in agreement with its group, its check graphic and its listeners. Clicks
 * and submits go through Flip into SetOn, which stores the flag, lets the group overrule it, shows
 * the result and then raises the event. Group membership follows the enabled state: OnEnable joins
 * and OnDisable leaves, while m_Group keeps the assigned group in between. Values written by an
 * animation bypass SetOn and are replayed through it afterwards. The class builders at the end
 * give the runtime the names, fields and methods of these types.
 */
#include "Managed/UI/UIToggle.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIFormerName.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIToggleGroup.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Missing;
// Dispatched virtually, so a derived class that overrides IsActive is respected.
bool IsActiveToggle(Toggle* toggle) { return TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(toggle); }

constexpr char kToggleMarkerName[] = "Toggle.value";
constexpr float kFadeSeconds = 0.1f;
} // namespace

// The fields get their defaults before the base constructor runs, the order C# gives field
// initialisers.
void Toggle::Construct()
{
    effect = ToggleEffect::Fade;
    auto* changed = reinterpret_cast<ToggleChangedEvent*>(torvic_object_new(TorvicClassOf<ToggleChangedEvent>()));
    if (changed == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    changed->Construct();
    onValueChanged = changed;
    Selectable::Construct();
}

void Toggle::set_group(ToggleGroup* value)
{
    JoinGroup(value, true);
    ShowState(true);
}

void Toggle::SetOn(bool value, bool notify)
{
    // Setting the current value again does nothing at all: no fade, no marker and no event.
    if (value == m_IsOn)
        return;
    m_IsOn = value;
    // The new flag is already stored when the group is asked. Turning off the only active toggle
    // of a group without m_AllowNone finds AnyOn false, so the flag goes back to true. An inactive
    // toggle or one without a group keeps the value it was given.
    if (!Missing(m_Group) && IsActiveToggle(this) && (m_IsOn || (!m_Group->AnyOn() && !m_Group->m_AllowNone)))
    {
        m_IsOn = true;
        m_Group->OnMemberTurnedOn(this);
    }
    ShowState(effect == ToggleEffect::None);
    if (!notify)
        return;
    UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kToggleMarkerName, sizeof(kToggleMarkerName) - 1), this);
    // An event a script set to null raises, as in managed code.
    if (onValueChanged == nullptr)
        TorvicRaiseNullReference();
    // Passes the flag and not the parameter, so listeners hear the state left by the group's
    // rules.
    onValueChanged->Invoke(m_IsOn);
}

// Moves the toggle from its present group to newGroup. With store false m_Group stays as it was,
// which lets OnDisable leave the group and OnEnable find it again.
void Toggle::JoinGroup(ToggleGroup* newGroup, bool store)
{
    // Kept for the comparison at the end, since m_Group may be overwritten before then.
    ToggleGroup* before = m_Group;
    if (m_Group != nullptr)
        m_Group->RemoveMember(this);
    if (store)
        m_Group = newGroup;
    if (newGroup == nullptr)
        return;
    // An inactive toggle only remembers its group; OnEnable adds it later.
    if (IsActiveToggle(this))
        newGroup->AddMember(this);
    // The group is told just when it really changed. Re-enabling passes the same group again, so
    // an active toggle rejoins without announcing itself as newly turned on.
    if (VorunEngine::Object::op_Inequality(newGroup, before) && m_IsOn && IsActiveToggle(this))
        newGroup->OnMemberTurnedOn(this);
}

void Toggle::ShowState(bool instant)
{
    if (Missing(graphic))
        return;
    TorvicCallVirtual<&Graphic::FadeAlpha>(graphic, m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeSeconds, true);
}

void Toggle::Flip()
{
    if (IsActiveToggle(this) && TorvicCallVirtual<&Selectable::AcceptsInteraction>(this))
        set_isOn(!m_IsOn);
}

void Toggle::HandlePointerClick(UIEvents::PointerEventInfo* info)
{
    if (info->button == UIEvents::PointerButton::Left)
        Flip();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    JoinGroup(m_Group, false);
    // Shown at once, so enabling a toggle doesn't play the fade.
    ShowState(true);
}

void Toggle::OnDisable()
{
    JoinGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (!Missing(graphic))
    {
        // The graphic's alpha still tells the state before the animation wrote m_IsOn. Any alpha
        // not close to zero counts as on, even halfway through a fade.
        const bool on = !Mathf::Approximately(graphic->get_canvasRenderer()->GetColor().a, 0.0f);
        if (m_IsOn != on)
        {
            // The old state is put back first, or SetOn would see no change and return. With alpha
            // 0 and an animated true, the flag becomes false and SetOn(true, true) then applies
            // the group's rules and raises the event.
            m_IsOn = on;
            SetOn(!on, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

TORVIC_CLASS(kUIAssembly, ToggleEffect, System::Enum, "VorunEngine.UI", "ToggleEffect", kUIClass | kTorvicTypeSealed)
{
    NestedIn<Toggle>();
    Value("None", ToggleEffect::None);
    Value("Fade", ToggleEffect::Fade);
}

TORVIC_CLASS(kUIAssembly, ToggleChangedEvent, Events::VorunEventOf<bool>, "VorunEngine.UI", "ToggleChangedEvent",
             kUIClass | kTorvicTypeSerializable)
{
    NestedIn<Toggle>();
    Constructor<&ToggleChangedEvent::Construct>();
}

TORVIC_CLASS(kUIAssembly, Toggle, Selectable, "VorunEngine.UI", "Toggle", kUIClass)
{
    // The 9 is the length of "UI/Toggle" without its terminator and must follow any change to the
    // text.
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Toggle", 9), 31); });
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<UIEvents::IPointerClickReceiver>();
    Implements<UIEvents::ISubmitReceiver>();
    Implements<IRebuildTarget>();
    Field("effect", &Toggle::effect);
    Field("graphic", &Toggle::graphic);
    Field("m_Group", &Toggle::m_Group, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("onValueChanged", &Toggle::onValueChanged);
    // The former name lets data saved under m_IsActive still load into this field.
    FormerName(Field("m_IsOn", &Toggle::m_IsOn, kTorvicFieldPrivate).Attribute<SerializeField>(), "m_IsActive")
        .Attribute<InspectorTooltipAttribute>(
            [](InspectorTooltipAttribute* attribute)
            {
                constexpr char kTip[] = "Is the toggle currently on or off?";
                attribute->Construct(torvic_string_new_utf8(kTip, sizeof(kTip) - 1));
            });
    Constructor<&Toggle::Construct>();
    Method<&Toggle::get_isOn>("get_isOn");
    Method<&Toggle::set_isOn>("set_isOn");
    Method<&Toggle::get_group>("get_group");
    Method<&Toggle::set_group>("set_group");
    Method<&Toggle::SetOn>("SetOn", kTorvicMethodPrivate);
    Method<&Toggle::JoinGroup>("JoinGroup", kTorvicMethodPrivate);
    Method<&Toggle::ShowState>("ShowState", kTorvicMethodPrivate);
    Method<&Toggle::Flip>("Flip", kTorvicMethodPrivate);
    Virtual<&Toggle::HandlePointerClick>("HandlePointerClick");
    Virtual<&Toggle::HandleSubmit>("HandleSubmit");
    // These three have empty bodies and are registered to complete IRebuildTarget.
    Virtual<&Toggle::Rebuild>("Rebuild");
    Virtual<&Toggle::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&Toggle::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&Toggle::get_transform>("get_transform");
    Virtual<&Toggle::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Toggle::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&Toggle::Start>("Start", kTorvicMethodFamily);
    Virtual<&Toggle::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
