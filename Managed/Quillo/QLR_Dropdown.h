#pragma once
// Quillo.QLR_Dropdown: a selectable showing the selected option in a rich-text caption and an
// optional image and, when clicked or submitted, opening a list of all options copied from an
// inactive template: on its own canvas above everything else (order 30000) over a transparent
// full-canvas blocker one order below. Picking an item selects it and raises the event with its
// index (not for the item already selected); the list fades in and out over 0.15 s and is
// destroyed 0.15 s of real time after closing. Main thread.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/FloatTween.h"
#include "Managed/Quillo/QLR_DropdownListItem.h"
#include "Managed/Quillo/QLR_DropdownOptions.h"
#include "Managed/Quillo/ValueTweenRunner.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::Quillo
{
struct QLR_Text;

// Quillo.QLR_Dropdown.SelectionEvent: raised with the new index.
struct QLR_DropdownSelectionEvent : VorunEngine::Events::VorunEventOf<int32_t>
{
    void Construct() { VorunEngine::Events::VorunEventOf<int32_t>::Construct(); }
};

struct QLR_Dropdown;

// The listener on one item's toggle: tells the dropdown which toggle changed.
struct QLR_DropdownItemChoice : System::Object
{
    QLR_Dropdown* dropdown;
    VorunEngine::UI::Toggle* toggle;

    void Changed(bool on);
};

// QLR_Dropdown::DestroyListAfter's coroutine: waits the delay of real time, then has the dropdown
// destroy its items and list. State 0 not started, 1 waiting, -1 finished.
struct QLR_DropdownDestroyRoutine : System::Object
{
    QLR_Dropdown* dropdown;
    float delay;
    System::Object* current;
    int32_t state;

    bool MoveNext();
    System::Object* get_Current() { return current; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset();
};

struct QLR_Dropdown : VorunEngine::UI::Selectable
{
    using Options = QLR_DropdownOptionList::Options;
    using Items = System::Collections::Generic::List<QLR_DropdownListItem*>;
    using FadeRunner = ValueTweenRunner<FloatTween>;
    using Image = VorunEngine::UI::Image;
    using GameObject = VorunEngine::GameObject;

    VorunEngine::RectTransform* m_Template;
    QLR_Text* m_CaptionLabel;
    Image* m_CaptionIcon;
    QLR_Text* m_ItemLabel;
    Image* m_ItemIcon;
    int32_t m_SelectedIndex;
    QLR_DropdownOptionList* m_Options;
    QLR_DropdownSelectionEvent* m_OnSelectionChanged;
    GameObject* m_List;
    GameObject* m_Blocker;
    Items* m_Items;
    FadeRunner* m_FadeRunner;
    bool m_TemplateValid;

    // No text and no image: shown when there are no options. Made by the class constructor.
    static inline QLR_DropdownOption* s_EmptyOption = nullptr;
    static void StaticConstruct();

    void Construct();
    VorunEngine::RectTransform* get_template() { return m_Template; }
    void set_template(VorunEngine::RectTransform* value);
    QLR_Text* get_captionLabel() { return m_CaptionLabel; }
    void set_captionLabel(QLR_Text* value);
    Image* get_captionIcon() { return m_CaptionIcon; }
    void set_captionIcon(Image* value);
    QLR_Text* get_itemLabel() { return m_ItemLabel; }
    void set_itemLabel(QLR_Text* value);
    Image* get_itemIcon() { return m_ItemIcon; }
    void set_itemIcon(Image* value);
    Options* get_options() { return m_Options->m_Options; }
    void set_options(Options* value);
    QLR_DropdownSelectionEvent* get_onSelectionChanged() { return m_OnSelectionChanged; }
    void set_onSelectionChanged(QLR_DropdownSelectionEvent* value) { m_OnSelectionChanged = value; }
    int32_t get_selectedIndex() { return m_SelectedIndex; }
    void set_selectedIndex(int32_t value);
    bool get_isExpanded() { return !VorunEngine::Object::op_Equality(m_List, nullptr); }

    void AddOptions(Options* options);
    void AddOptionTexts(System::Collections::Generic::List<TorvicString*>* texts);
    void AddOptionImages(System::Collections::Generic::List<VorunEngine::Sprite*>* images);
    void ClearOptions();
    void RefreshCaption();

    void HandlePointerClick(VorunEngine::UIEvents::PointerEventInfo* info) { Show(); }
    void HandleSubmit(VorunEngine::UIEvents::EventInfoBase* info) { Show(); }
    void HandleCancel(VorunEngine::UIEvents::EventInfoBase* info) { Hide(); }

    // The open list (QLR_DropdownList.cpp).
    void Show();
    void Hide();
    GameObject* CreateBlocker(VorunEngine::Canvas* rootCanvas);
    void DestroyBlocker(GameObject* blocker) { VorunEngine::Object::Destroy(blocker); }
    GameObject* CreateList(GameObject* listTemplate);
    void DestroyList(GameObject* list) { VorunEngine::Object::Destroy(list); }
    QLR_DropdownListItem* CreateItem(QLR_DropdownListItem* itemTemplate);
    void DestroyItem(QLR_DropdownListItem* item) {}
    void PrepareTemplate();
    QLR_DropdownListItem* AddItem(QLR_DropdownOption* option, QLR_DropdownListItem* itemTemplate, Items* items);
    void OnItemToggled(VorunEngine::UI::Toggle* toggle);
    void FadeList(float duration, float alpha);
    void FadeListBetween(float duration, float start, float end);
    void SetListAlpha(float alpha);
    void DestroyListAfter(float delay);
    // The end of DestroyListAfter: every item, then the list.
    void DestroyItemsAndList();

    void Awake();
};
} // namespace Managed::Quillo
