/*
 * Turns pointer, selection and property changes into one visual state and shows it as a tint, a
 * sprite or an animator trigger. The event handlers update pointerInside, pointerDown or
 * isSelected, then EvaluateAndApply derives currentState from these flags and passes it through
 * ApplyCurrentState to the virtual ApplyStateTransition. Disabled is not derived from the flags:
 * it is put over currentState at the moment of showing. OnEnable and OnDisable keep a static list
 * of the enabled controls, and the tables at the end register the types with the managed runtime.
 */
#include "Managed/UI/UISelectable.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIFormerName.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Missing;
// This helper and Accepts dispatch virtually, so an override in a derived class decides, even when
// the call comes from code of this class.
bool Active(Selectable* s) { return TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(s); }
bool Accepts(Selectable* s) { return TorvicCallVirtual<&Selectable::AcceptsInteraction>(s); }
bool Empty(TorvicString* s) { return s == nullptr || s->length == 0; }

// The trigger names, which a script may have set to null: reading them then raises, as managed
// code does.
StateTriggers* TriggersOf(Selectable* s)
{
    // Raises the managed null reference exception, which managed callers can catch, where a plain
    // read through the null pointer would not be turned into one here.
    if (s->m_AnimationTriggers == nullptr)
        TorvicRaiseNullReference();
    return s->m_AnimationTriggers;
}

// C#'s `as`: null for null or an object of another class.
template <class T, class From> T* As(From* value)
{
    // The test uses the object's runtime class, so an object of a class derived from T passes too.
    if (value == nullptr || !torvic_class_is_assignable_from(TorvicClassOf<T>(), value->klass))
        return nullptr;
    return reinterpret_cast<T*>(value);
}

// Stores a changed value and shows the current state again.
template <class T> void SetShown(Selectable* selectable, T& field, T value)
{
    // SetValue tells whether the value differed, so assigning an equal value does not restart a
    // fade or fire a trigger again.
    if (PropertySetter::SetValue(field, value))
        selectable->OnPropertyChanged();
}
template <class T> void SetShownReference(Selectable* selectable, T*& field, T* value)
{
    if (PropertySetter::SetReference(field, value))
        selectable->OnPropertyChanged();
}
} // namespace

void Selectable::StaticConstruct() { s_ActiveSelectables = SelectableList::New(); }

Selectable::SelectableList* Selectable::get_activeSelectables()
{
    // Class initialisation runs StaticConstruct, which creates the list. Without this call the
    // list could still be null when it is asked for before any control was constructed.
    torvic_class_init(TorvicClassOf<Selectable>());
    return s_ActiveSelectables;
}

// The fields get their defaults before the base constructor runs, the order C# gives field
// initialisers. Code reached from the base constructor therefore finds them set.
void Selectable::Construct()
{
    torvic_class_init(TorvicClassOf<Selectable>());
    m_Navigation = Navigation::get_Default();
    m_Transition = TransitionKind::ColorTint;
    m_Colors = StateColors::get_Default();
    auto* triggers = reinterpret_cast<StateTriggers*>(torvic_object_new(TorvicClassOf<StateTriggers>()));
    if (triggers == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    triggers->Construct();
    m_AnimationTriggers = triggers;
    m_Interactable = true;
    // Interaction counts as allowed until OnCanvasGroupChanged has walked the parents and found
    // otherwise.
    parentGroupsAllow = true;
    groupScratch = GroupList::New();
    UIComponentBase::Construct();
}

void Selectable::set_navigation(Navigation value) { SetShown(this, m_Navigation, value); }
void Selectable::set_transition(TransitionKind value) { SetShown(this, m_Transition, value); }
void Selectable::set_colors(StateColors value) { SetShown(this, m_Colors, value); }
void Selectable::set_spriteState(SpriteState value) { SetShown(this, m_SpriteState, value); }
void Selectable::set_animationTriggers(StateTriggers* value) { SetShownReference(this, m_AnimationTriggers, value); }
void Selectable::set_stateGraphic(Graphic* value) { SetShownReference(this, m_StateGraphic, value); }

void Selectable::set_interactable(bool value)
{
    if (!PropertySetter::SetValue(m_Interactable, value))
        return;
    UIEvents::EventSystem* system = UIEvents::EventSystem::get_current();
    // A control that is switched off must not stay selected. m_Interactable is already false here,
    // so a handler that runs during the deselection finds Accepts false and leaves the showing to
    // the end of this method.
    if (!value && !Missing(system) && VorunEngine::Object::op_Equality(system->get_selectedObject(), get_gameObject()))
        system->SelectObject(nullptr);
    // While the control was off, the handlers kept the flags up to date but EvaluateAndApply
    // returned early, so currentState may be stale. Without an event, highlighting depends on
    // isSelected and pointerInside alone.
    if (value)
        EvaluateState(nullptr);
    // Needed in both directions: switching off leaves currentState alone and shows Disabled over
    // it.
    ApplyCurrentState(false);
}

// Null when the graphic is missing or is not an Image, for example a text.
Image* Selectable::get_targetImage() { return As<Image>(m_StateGraphic); }

// Both the control's own switch and the groups above it must allow interaction. Derived classes
// may override this, so the code here asks through Accepts.
bool Selectable::AcceptsInteraction() { return parentGroupsAllow && m_Interactable; }

// Dragging out while the button is held leaves pointerDown set but ends the pressed look; coming
// back in with the button still down restores it.
bool Selectable::IsPressed() { return Active(this) && pointerInside && pointerDown; }

// Pressed takes precedence, so a pressed or inactive control is not highlighted. The event matters
// because only a pointer event tells which object the press began on.
bool Selectable::ShowsHighlight(UIEvents::EventInfoBase* info)
{
    if (!Active(this) || IsPressed())
        return false;
    auto* pointer = As<UIEvents::PointerEventInfo>(info);
    if (pointer == nullptr)
        return isSelected || pointerInside;
    GameObject* pressed = pointer->get_pressTarget();
    const bool pressedHere = VorunEngine::Object::op_Equality(pressed, get_gameObject());
    // Besides selection, three cases highlight: the press began here and the pointer has left
    // while held, the pointer is inside after a press here was released, or it is inside with no
    // press anywhere. When the press began on another object and is dragged over this one, none
    // applies and the control stays normal.
    return isSelected || (pointerDown && !pointerInside && pressedHere) ||
           (!pointerDown && pointerInside && pressedHere) || (!pointerDown && pointerInside && Missing(pressed));
}

void Selectable::Select()
{
    UIEvents::EventSystem* system = UIEvents::EventSystem::get_current();
    // A selection change already in progress is left alone, so calling Select from a selection
    // handler does not start a nested one.
    if (Missing(system) || system->get_isSelecting())
        return;
    system->SelectObject(get_gameObject());
}

// Only updates currentState and shows nothing; callers follow it with ApplyCurrentState.
void Selectable::EvaluateState(UIEvents::EventInfoBase* info)
{
    if (IsPressed())
        currentState = VisualState::Pressed;
    else if (ShowsHighlight(info))
        currentState = VisualState::Highlighted;
    else
        currentState = VisualState::Normal;
}

void Selectable::EvaluateAndApply(UIEvents::EventInfoBase* info)
{
    // The handlers have already stored their flag by now. A control that is inactive or refuses
    // interaction keeps its last state, and the flags wait for the next evaluation.
    if (!Active(this) || !Accepts(this))
        return;
    EvaluateState(info);
    ApplyCurrentState(false);
}

void Selectable::ApplyCurrentState(bool instant)
{
    // currentState is kept under Disabled, so once interaction is allowed again the earlier state
    // can be shown without a new event. An inactive control does not count as disabled here.
    const VisualState shown = Active(this) && !Accepts(this) ? VisualState::Disabled : currentState;
    TorvicCallVirtual<&Selectable::ApplyStateTransition>(this, shown, instant);
}

// Collects the colour, sprite and trigger of the state first and uses just the one that fits the
// transition kind. The trigger names are read for every kind, so null animation triggers raise
// even on a control that only tints.
void Selectable::ApplyStateTransition(VisualState state, bool instant)
{
    // Opaque black with no sprite is what an undefined state value ends up with.
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    Sprite* sprite = nullptr;
    TorvicString* trigger = nullptr;
    switch (state)
    {
    case VisualState::Normal:
        color = m_Colors.m_NormalColor;
        // No sprite is chosen for the normal state: the null passed on to SwapSprite takes away
        // the override of an earlier state.
        trigger = TriggersOf(this)->m_NormalTrigger;
        break;
    case VisualState::Highlighted:
        color = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = TriggersOf(this)->m_HighlightedTrigger;
        break;
    case VisualState::Pressed:
        color = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = TriggersOf(this)->m_PressedTrigger;
        break;
    case VisualState::Disabled:
        color = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = TriggersOf(this)->m_DisabledTrigger;
        break;
    default: trigger = torvic_string_new_utf8("", 0); break;
    }
    // Comes after the switch, so null triggers raise even for an object that is inactive in the
    // hierarchy.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case TransitionKind::ColorTint: TintTo(Color::op_Multiply(color, m_Colors.m_TintMultiplier), instant); break;
    case TransitionKind::SpriteSwap: SwapSprite(sprite); break;
    case TransitionKind::Animation: FireTrigger(trigger); break;
    default: break;
    }
}

void Selectable::TintTo(Color color, bool instant)
{
    if (Missing(m_StateGraphic))
        return;
    using FourArguments = void (Graphic::*)(Color, float, bool, bool);
    // FadeColor is overloaded, and the cast to FourArguments selects the version to dispatch on. A
    // duration of 0 makes the change immediate.
    TorvicCallVirtual<static_cast<FourArguments>(&Graphic::FadeColor)>(
        m_StateGraphic, color, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::SwapSprite(Sprite* sprite)
{
    // Sprite swapping needs an Image; with another kind of graphic nothing happens.
    Image* image = get_targetImage();
    if (image == nullptr)
        return;
    image->set_spriteOverride(sprite);
}

void Selectable::FireTrigger(TorvicString* name)
{
    // Repeats the check of the transition kind so that a direct call on a tinting control leaves
    // the animator alone.
    if (m_Transition != TransitionKind::Animation)
        return;
    Animator* animator = get_targetAnimator();
    // Missing has to be tested first, since the checks after it call into the animator. An empty
    // name means the state has no trigger.
    if (Missing(animator) || !animator->get_isActiveAndEnabled() || !animator->get_hasBoundPlayables() || Empty(name))
        return;
    StateTriggers* triggers = TriggersOf(this);
    // An animator trigger stays set until a transition consumes it. Without the resets, a quick
    // enter and press could leave the highlighted trigger pending and play it after the pressed
    // one. The wanted trigger is among those reset, so it must be set last.
    animator->ResetTriggerByName(triggers->m_NormalTrigger);
    animator->ResetTriggerByName(triggers->m_PressedTrigger);
    animator->ResetTriggerByName(triggers->m_HighlightedTrigger);
    animator->ResetTriggerByName(triggers->m_DisabledTrigger);
    animator->SetTriggerByName(name);
}

// Clears the flags and takes the visual effect back without a fade. currentState is not touched;
// OnEnable assigns it anew.
void Selectable::ResetStateInstantly()
{
    // Read before anything changes, so null triggers raise while the flags are still intact.
    TorvicString* normal = TriggersOf(this)->m_NormalTrigger;
    pointerInside = false;
    pointerDown = false;
    isSelected = false;
    switch (m_Transition)
    {
    // White is the neutral tint, which shows the graphic in its own colour and not in
    // m_NormalColor.
    case TransitionKind::ColorTint: TintTo(Color{1.0f, 1.0f, 1.0f, 1.0f}, true); break;
    case TransitionKind::SpriteSwap: SwapSprite(nullptr); break;
    case TransitionKind::Animation: FireTrigger(normal); break;
    default: break;
    }
}

// Selects the control before marking it pressed, so the pressed state is evaluated last and is the
// one left showing.
void Selectable::HandlePointerDown(UIEvents::PointerEventInfo* info)
{
    if (info->button != UIEvents::PointerButton::Left)
        return;
    UIEvents::EventSystem* system = UIEvents::EventSystem::get_current();
    // With navigation mode None a click still presses the control but does not select it.
    if (Accepts(this) && m_Navigation.m_Mode != NavigationMode::None && !Missing(system))
        system->SelectObject(get_gameObject(), info);
    // Stored even when interaction is refused, so the flag is right if the control is made
    // interactable while the button is held.
    pointerDown = true;
    EvaluateAndApply(info);
}

void Selectable::HandlePointerUp(UIEvents::PointerEventInfo* info)
{
    if (info->button != UIEvents::PointerButton::Left)
        return;
    // Cleared wherever the pointer is by now, so a release outside the control also ends the
    // press.
    pointerDown = false;
    EvaluateAndApply(info);
}

// Enter and exit have no button test, because hovering does not depend on a button.
void Selectable::HandlePointerEnter(UIEvents::PointerEventInfo* info)
{
    pointerInside = true;
    EvaluateAndApply(info);
}

void Selectable::HandlePointerExit(UIEvents::PointerEventInfo* info)
{
    pointerInside = false;
    EvaluateAndApply(info);
}

void Selectable::HandleSelect(UIEvents::EventInfoBase* info)
{
    // Stored before the evaluation, which reads it; in the other order the highlight would lag one
    // event behind.
    isSelected = true;
    EvaluateAndApply(info);
}

void Selectable::HandleDeselect(UIEvents::EventInfoBase* info)
{
    isSelected = false;
    EvaluateAndApply(info);
}

void Selectable::Awake()
{
    // Only fills a gap: a graphic assigned beforehand is kept, even one on another object.
    if (Missing(m_StateGraphic))
        m_StateGraphic = GetComponent<Graphic>();
}

// The base class goes first here and last in OnDisable, so the control joins and leaves the list
// while the base is enabled.
void Selectable::OnEnable()
{
    UIComponentBase::OnEnable();
    get_activeSelectables()->Add(this);
    // ResetStateInstantly cleared the flags on the last disable, but HandleSelect may have set
    // isSelected since, as it stores the flag even on an inactive control. The pointer flags are
    // not considered.
    currentState = isSelected ? VisualState::Highlighted : VisualState::Normal;
    // Instant, so a control that appears does not fade in from the tint it had before.
    ApplyCurrentState(true);
}

void Selectable::OnDisable()
{
    get_activeSelectables()->Remove(this);
    // Dispatched virtually so that a derived class can reset its own visuals as well.
    TorvicCallVirtual<&Selectable::ResetStateInstantly>(this);
    UIComponentBase::OnDisable();
}

// Walks from this object up to the root and combines the canvas groups found on the way. An
// interactable group that ignores its parents, placed under a group that refuses, ends the walk
// early and the control stays usable.
void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    for (Transform* t = get_transform(); !Missing(t); t = t->get_parent())
    {
        // The same list is used for every level and every call, which spares an allocation per
        // object walked.
        t->get_gameObject()->GetComponents<CanvasGroup>(groupScratch);
        bool endsWalk = false;
        for (int32_t i = 0; i < groupScratch->get_Count(); ++i)
        {
            CanvasGroup* group = groupScratch->get_Item(i);
            allow = allow && group->get_interactable();
            // A refusing group settles the answer, so going on would be wasted work. All groups on
            // the same object are still counted before the walk stops.
            endsWalk = endsWalk || !group->get_interactable() || group->get_ignoreParentGroups();
        }
        if (endsWalk)
            break;
    }
    // An unchanged result must not show the state again, as that would restart fades or triggers.
    if (allow == parentGroupsAllow)
        return;
    // Stored before the state is shown, because AcceptsInteraction reads it to choose between
    // Disabled and currentState.
    parentGroupsAllow = allow;
    OnPropertyChanged();
}

TORVIC_CLASS(kUIAssembly, VisualState, System::Enum, "VorunEngine.UI", "VisualState", kUIClass | kTorvicTypeSealed)
{
    // Makes the enum a nested type of Selectable for managed code, as TransitionKind is below.
    NestedIn<Selectable>();
    Value("Normal", VisualState::Normal);
    Value("Highlighted", VisualState::Highlighted);
    Value("Pressed", VisualState::Pressed);
    Value("Disabled", VisualState::Disabled);
}

TORVIC_CLASS(kUIAssembly, TransitionKind, System::Enum, "VorunEngine.UI", "TransitionKind",
             kUIClass | kTorvicTypeSealed)
{
    NestedIn<Selectable>();
    Value("None", TransitionKind::None);
    Value("ColorTint", TransitionKind::ColorTint);
    Value("SpriteSwap", TransitionKind::SpriteSwap);
    Value("Animation", TransitionKind::Animation);
}

using PressedNow = bool (Selectable::*)();
using PressedFor = bool (Selectable::*)(UIEvents::EventInfoBase*);

// Describes the class to the runtime. The interfaces let event code find the handlers, and the
// strings are the names managed code and saved data use, so they must stay the same when a C++
// member is renamed.
TORVIC_CLASS(kUIAssembly, Selectable, UIEvents::UIComponentBase, "VorunEngine.UI", "Selectable", kUIClass)
{
    // The 13 is the length of the menu path in bytes and has to change along with the text.
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Selectable", 13), 70); });
    Implements<UIEvents::IMoveReceiver>();
    Implements<UIEvents::IPointerDownReceiver>();
    Implements<UIEvents::IPointerUpReceiver>();
    Implements<UIEvents::IPointerEnterReceiver>();
    Implements<UIEvents::IPointerExitReceiver>();
    Implements<UIEvents::ISelectReceiver>();
    Implements<UIEvents::IDeselectReceiver>();
    // SerializeField has the private field saved and shown in the inspector in spite of its
    // access.
    FormerName(Field("m_Navigation", &Selectable::m_Navigation, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "navigation");
    FormerName(Field("m_Transition", &Selectable::m_Transition, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "transition");
    FormerName(Field("m_Colors", &Selectable::m_Colors, kTorvicFieldPrivate).Attribute<SerializeField>(), "colors");
    FormerName(Field("m_SpriteState", &Selectable::m_SpriteState, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "spriteState");
    FormerName(
        Field("m_AnimationTriggers", &Selectable::m_AnimationTriggers, kTorvicFieldPrivate).Attribute<SerializeField>(),
        "animationTriggers");
    Field("m_Interactable", &Selectable::m_Interactable, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(
            [](InspectorTooltipAttribute* attribute)
            {
                constexpr char kTip[] = "Can the Selectable be interacted with?";
                attribute->Construct(torvic_string_new_utf8(kTip, sizeof(kTip) - 1));
            });
    // This field carries two former names, so one FormerName call wraps the other.
    FormerName(
        FormerName(
            Field("m_StateGraphic", &Selectable::m_StateGraphic, kTorvicFieldPrivate).Attribute<SerializeField>(),
            "highlightGraphic"),
        "m_HighlightGraphic");
    // The fields from here to groupScratch hold run-time state that is set up by the constructor,
    // events and the group walk, so they are kept out of saved data.
    Field("parentGroupsAllow", &Selectable::parentGroupsAllow, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("currentState", &Selectable::currentState, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("pointerInside", &Selectable::pointerInside, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("pointerDown", &Selectable::pointerDown, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("isSelected", &Selectable::isSelected, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("groupScratch", &Selectable::groupScratch, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    StaticField("activeSelectables", &Selectable::s_ActiveSelectables, kTorvicFieldPrivate);
    // Registered so that class initialisation creates the list of active controls.
    StaticConstructor<&Selectable::StaticConstruct>();
    Constructor<&Selectable::Construct>();
    Method<&Selectable::get_activeSelectables>("get_activeSelectables");
    Method<&Selectable::get_navigation>("get_navigation");
    Method<&Selectable::set_navigation>("set_navigation");
    Method<&Selectable::get_transition>("get_transition");
    Method<&Selectable::set_transition>("set_transition");
    Method<&Selectable::get_colors>("get_colors");
    Method<&Selectable::set_colors>("set_colors");
    Method<&Selectable::get_spriteState>("get_spriteState");
    Method<&Selectable::set_spriteState>("set_spriteState");
    Method<&Selectable::get_animationTriggers>("get_animationTriggers");
    Method<&Selectable::set_animationTriggers>("set_animationTriggers");
    Method<&Selectable::get_stateGraphic>("get_stateGraphic");
    Method<&Selectable::set_stateGraphic>("set_stateGraphic");
    Method<&Selectable::get_interactable>("get_interactable");
    Method<&Selectable::set_interactable>("set_interactable");
    Method<&Selectable::get_targetImage>("get_targetImage");
    Method<&Selectable::set_targetImage>("set_targetImage");
    Method<&Selectable::get_targetAnimator>("get_targetAnimator");
    Method<&Selectable::get_currentState>("get_currentState", kTorvicMethodFamily);
    Method<&Selectable::get_pointerInside>("get_pointerInside", kTorvicMethodPrivate);
    Method<&Selectable::set_pointerInside>("set_pointerInside", kTorvicMethodPrivate);
    Method<&Selectable::get_pointerDown>("get_pointerDown", kTorvicMethodPrivate);
    Method<&Selectable::set_pointerDown>("set_pointerDown", kTorvicMethodPrivate);
    Method<&Selectable::get_isSelected>("get_isSelected", kTorvicMethodPrivate);
    Method<&Selectable::set_isSelected>("set_isSelected", kTorvicMethodPrivate);
    // Methods called through TorvicCallVirtual, such as this one and the next two, need a virtual
    // entry; otherwise overrides in derived classes could not be reached.
    Virtual<&Selectable::AcceptsInteraction>("AcceptsInteraction");
    Virtual<&Selectable::ResetStateInstantly>("ResetStateInstantly", kTorvicMethodFamily);
    Virtual<&Selectable::ApplyStateTransition>("ApplyStateTransition", kTorvicMethodFamily);
    Virtual<&Selectable::FindNeighbourLeft>("FindNeighbourLeft");
    Virtual<&Selectable::FindNeighbourRight>("FindNeighbourRight");
    Virtual<&Selectable::FindNeighbourUp>("FindNeighbourUp");
    Virtual<&Selectable::FindNeighbourDown>("FindNeighbourDown");
    Virtual<&Selectable::HandleMove>("HandleMove");
    Virtual<&Selectable::HandlePointerDown>("HandlePointerDown");
    Virtual<&Selectable::HandlePointerUp>("HandlePointerUp");
    Virtual<&Selectable::HandlePointerEnter>("HandlePointerEnter");
    Virtual<&Selectable::HandlePointerExit>("HandlePointerExit");
    Virtual<&Selectable::HandleSelect>("HandleSelect");
    Virtual<&Selectable::HandleDeselect>("HandleDeselect");
    Virtual<&Selectable::Select>("Select");
    // IsPressed has two overloads, so each registration casts to PressedNow or PressedFor to say
    // which one it means.
    Method<static_cast<PressedNow>(&Selectable::IsPressed)>("IsPressed", kTorvicMethodFamily);
    Method<static_cast<PressedFor>(&Selectable::IsPressed)>("IsPressed", kTorvicMethodFamily)
        .Attribute<System::ObsoleteAttribute>(
            System::ObsoleteAttribute::Notice{"Is Pressed no longer requires eventData"});
    Method<&Selectable::ShowsHighlight>("ShowsHighlight", kTorvicMethodFamily);
    Method<&Selectable::FindNeighbour>("FindNeighbour");
    Method<&Selectable::EvaluateState>("EvaluateState", kTorvicMethodPrivate);
    Method<&Selectable::EvaluateAndApply>("EvaluateAndApply", kTorvicMethodPrivate);
    Method<&Selectable::ApplyCurrentState>("ApplyCurrentState", kTorvicMethodPrivate);
    Method<&Selectable::OnPropertyChanged>("OnPropertyChanged", kTorvicMethodPrivate);
    Method<&Selectable::TintTo>("TintTo", kTorvicMethodPrivate);
    Method<&Selectable::SwapSprite>("SwapSprite", kTorvicMethodPrivate);
    Method<&Selectable::FireTrigger>("FireTrigger", kTorvicMethodPrivate);
    Method<&Selectable::EdgePointTowards>("EdgePointTowards", kTorvicMethodPrivate);
    Method<&Selectable::MoveSelectionTo>("MoveSelectionTo", kTorvicMethodPrivate);
    Method<&Selectable::NeighbourAlong>("NeighbourAlong", kTorvicMethodPrivate);
    // Awake, OnEnable, OnDisable and OnCanvasGroupChanged are registered as virtual with family
    // access, so derived classes can override them and call the versions here.
    Virtual<&Selectable::Awake>("Awake", kTorvicMethodFamily);
    Virtual<&Selectable::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Selectable::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&Selectable::OnCanvasGroupChanged>("OnCanvasGroupChanged", kTorvicMethodFamily);
    Virtual<&Selectable::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
