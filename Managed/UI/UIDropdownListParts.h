#pragma once
// The steps of opening and closing a dropdown's list that do not depend on the kind of text its
// labels use, shared by every assembly's dropdown: checking and preparing the template, finding
// the root canvas, measuring the item template, linking the items for navigation, fitting the
// list into the root canvas, naming items, the click blocker below the list and the index of a
// chosen item. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UIComponentUtility.h"
#include "Managed/UI/UIToggle.h"

namespace Managed::VorunEngine::UI::DropdownListParts
{
inline constexpr float kFadeSeconds = 0.15f;
inline constexpr int32_t kListSortingOrder = 30000;

// Lower bound tested first, so an empty range gives its upper bound.
int32_t ClampIndex(int32_t value, int32_t count);
// The object's component of class T, added when it has none.
template <class T> T* GetOrAdd(GameObject* object) { return ComponentUtility::GetOrAddComponent<T>(object); }
// The dropdown's options to read or change: a list a script set to null raises a null reference.
template <class D> auto* ListedOptions(D* dropdown)
{
    auto* options = dropdown->get_options();
    if (options == nullptr)
        TorvicRaiseNullReference();
    return options;
}
// An option's text and image, read as managed code reads them: an option a script left null in
// the list raises a null reference.
template <class O> O* ReadOption(O* option)
{
    if (option == nullptr)
        TorvicRaiseNullReference();
    return option;
}
template <class O> TorvicString* OptionText(O* option) { return ReadOption(option)->m_Text; }
template <class O> auto* OptionImage(O* option) { return ReadOption(option)->m_Image; }
// Sets the toggle through its notifying setter.
void SetOn(Toggle* toggle, bool on);
// Activates the template and finds its item toggle; the first failed check's error is logged
// with the template as context, the template deactivated and null returned.
Toggle* CheckTemplate(RectTransform* listTemplate, Component* itemText, Component* itemImage);
// The template's own sorting canvas above everything (override, order 30000), its raycaster and
// its canvas group, each added when missing.
void PrepareListCanvas(GameObject* templateObject);
// The nearest canvas at or above the object, or null.
Canvas* RootCanvasOf(GameObject* object);

// Where the item template sits in its content: offsets of its lower and upper edges, its size.
struct ItemFrame
{
    Vector2 offsetMin;
    Vector2 offsetMax;
    Vector2 size;
};
ItemFrame MeasureItem(RectTransform* content, RectTransform* item);
// Previous above, next below, both in explicit mode.
void LinkNavigation(Toggle* previous, Toggle* next);
// Sizes the content for count items, shrinks the list to its content and mirrors it on each axis
// on which it leaves the root canvas.
void FitList(RectTransform* list, RectTransform* content, const ItemFrame& frame, int32_t count, Canvas* root);
// Item i of count from the top: anchored at the content's bottom, one item height apart.
void PlaceItem(RectTransform* item, const ItemFrame& frame, int32_t i, int32_t count);
// prefix, the index in decimal, then separator and the text when there is one.
TorvicString* ItemName(const char16_t* prefix, int32_t index, const char16_t* separator, TorvicString* text);
// A full-canvas transparent button just below the list's sorting order; a click calls hide.
GameObject* CreateBlocker(TorvicString* name, Canvas* root, GameObject* list, Events::ListenerDelegate* hide);
// The option index of a chosen item's toggle (its child position after the item template), or -1.
int32_t ChosenIndex(Toggle* toggle);
} // namespace Managed::VorunEngine::UI::DropdownListParts
