/*
 * Pointer and selection events set three flags, pointerInside, pointerDown and isSelected, and the
 * state worked out from them is kept in currentState. A control that accepts no interaction shows
 * the disabled look instead, without losing the stored state. Move events take another path:
 * HandleMove asks the FindNeighbour method of that side, which follows an explicit link or
 * searches the static list of enabled controls, and the result becomes the event's selected
 * object. Structs such as the navigation and the colours are handed out by value, so a change
 * takes effect only once passed back to the setter.
 */
#pragma once
// VorunEngine.UI.Selectable: the base of the interactive controls. It keeps the visual state from
// the pointer, selection and interactability, shows it by a tint, a sprite swap or an animator
// trigger, passes the selection to neighbours on move events, and combines its interactable flag
// with those of the canvas groups above it. Main thread.
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UIEvents/UIEventReceivers.h"
#include "Managed/UI/UIGraphic.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UINavigation.h"
#include "Managed/UI/UISpriteState.h"
#include "Managed/UI/UIStateColors.h"
#include "Managed/UI/UIStateTriggers.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
enum class VisualState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    // A look to show, not a state to store: a highlighted control made not interactable is drawn
    // with this one while currentState stays Highlighted.
    Disabled = 3,
};

enum class TransitionKind : int32_t
{
    None = 0,
    ColorTint = 1,
    // Needs a state graphic that is an Image; with any other graphic get_targetImage gives null.
    SpriteSwap = 2,
    Animation = 3,
};

struct Selectable : UIEvents::UIComponentBase
{
    using SelectableList = System::Collections::Generic::List<Selectable*>;
    using GroupList = System::Collections::Generic::List<CanvasGroup*>;

    Navigation m_Navigation;
    TransitionKind m_Transition;
    StateColors m_Colors;
    SpriteState m_SpriteState;
    // Must not be null when a transition runs, even one that only tints: a null here raises a
    // NullReferenceException.
    StateTriggers* m_AnimationTriggers;
    bool m_Interactable;
    Graphic* m_StateGraphic;
    bool parentGroupsAllow;
    // Only Normal, Highlighted or Pressed.
    VisualState currentState;
    bool pointerInside;
    bool pointerDown;
    bool isSelected;
    GroupList* groupScratch;

    // Every enabled selectable in the order it was enabled; made by the class constructor.
    static inline SelectableList* s_ActiveSelectables = nullptr;
    static void StaticConstruct();
    // The neighbour search reads the list through this accessor, not the field, which starts out
    // null.
    static SelectableList* get_activeSelectables();

    void Construct();

    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    TransitionKind get_transition() { return m_Transition; }
    void set_transition(TransitionKind value);
    StateColors get_colors() { return m_Colors; }
    void set_colors(StateColors value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    StateTriggers* get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(StateTriggers* value);
    Graphic* get_stateGraphic() { return m_StateGraphic; }
    void set_stateGraphic(Graphic* value);
    bool get_interactable() { return m_Interactable; }
    void set_interactable(bool value);
    Image* get_targetImage();
    // Writes the field directly instead of calling set_stateGraphic, so this call shows nothing by
    // itself.
    void set_targetImage(Image* value) { m_StateGraphic = value; }
    // Looked up on each call and not kept, so an animator added or removed later is noticed.
    Animator* get_targetAnimator() { return GetComponent<Animator>(); }
    VisualState get_currentState() { return currentState; }
    bool get_pointerInside() { return pointerInside; }
    // A bare write, like the setters of the two flags below: neither currentState nor the look
    // follows until the state is evaluated again.
    void set_pointerInside(bool value) { pointerInside = value; }
    bool get_pointerDown() { return pointerDown; }
    void set_pointerDown(bool value) { pointerDown = value; }
    bool get_isSelected() { return isSelected; }
    void set_isSelected(bool value) { isSelected = value; }

    bool AcceptsInteraction();
    bool IsPressed();
    // The event plays no part in whether the control is pressed; this overload only forwards.
    bool IsPressed(UIEvents::EventInfoBase* info) { return IsPressed(); }
    bool ShowsHighlight(UIEvents::EventInfoBase* info);
    void Select();
    void EvaluateState(UIEvents::EventInfoBase* info);
    void EvaluateAndApply(UIEvents::EventInfoBase* info);
    void ApplyCurrentState(bool instant);
    void OnPropertyChanged() { ApplyCurrentState(false); }
    void ResetStateInstantly();
    void ApplyStateTransition(VisualState state, bool instant);
    void TintTo(Color color, bool instant);
    void SwapSprite(Sprite* sprite);
    void FireTrigger(TorvicString* name);

    // Navigation (UISelectableNavigation.cpp).
    Selectable* FindNeighbour(Vector3 direction);
    Selectable* FindNeighbourLeft();
    Selectable* FindNeighbourRight();
    Selectable* FindNeighbourUp();
    Selectable* FindNeighbourDown();
    static Vector3 EdgePointTowards(RectTransform* rect, Vector2 dir);
    static void MoveSelectionTo(UIEvents::AxisEventInfo* info, Selectable* target);

    void HandleMove(UIEvents::AxisEventInfo* info);
    void HandlePointerDown(UIEvents::PointerEventInfo* info);
    void HandlePointerUp(UIEvents::PointerEventInfo* info);
    void HandlePointerEnter(UIEvents::PointerEventInfo* info);
    void HandlePointerExit(UIEvents::PointerEventInfo* info);
    void HandleSelect(UIEvents::EventInfoBase* info);
    void HandleDeselect(UIEvents::EventInfoBase* info);

    void Awake();
    void OnEnable();
    // Afterwards pointerInside and isSelected are false, the control has left the static list, and
    // a tinted graphic has been sent to plain white with a zero duration.
    void OnDisable();
    void OnCanvasGroupChanged();
    void OnDidApplyAnimationProperties() { ApplyCurrentState(false); }

    // The neighbour in the direction, along the axis whose mode bit is given.
    Selectable* NeighbourAlong(Selectable* link, NavigationMode axis, Vector3 direction);
};
} // namespace Managed::VorunEngine::UI
