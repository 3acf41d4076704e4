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
#include "Managed/UI/UIDropdownListFlow.h"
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

    void Awake();
};

// The listener on one item's toggle, and the delayed destruction of a closed list.
using QLR_DropdownItemChoice = VorunEngine::UI::DropdownListFlow::ItemChoice<QLR_Dropdown>;
using QLR_DropdownDestroyRoutine = VorunEngine::UI::DropdownListFlow::CloseRoutine<QLR_Dropdown>;
} // namespace Managed::Quillo

template <> struct Managed::VorunEngine::UI::DropdownListTraits<Managed::Quillo::QLR_Dropdown>
{
    using D = Managed::Quillo::QLR_Dropdown;
    using Item = Managed::Quillo::QLR_DropdownListItem;
    static constexpr const char16_t* kItemPrefix = u"Item ";

    static GameObject*& List(D* d) { return d->m_List; }
    static GameObject*& Blocker(D* d) { return d->m_Blocker; }
    static D::Items* Items(D* d) { return d->m_Items; }
    static int32_t Selected(D* d) { return d->m_SelectedIndex; }
    static bool& TemplateValid(D* d) { return d->m_TemplateValid; }
    static void PrepareTemplate(D* d) { d->PrepareTemplate(); }
    static void SetSelected(D* d, int32_t index) { d->set_selectedIndex(index); }
    static Item* AddItem(D* d, Managed::Quillo::QLR_DropdownOption* option, int32_t, Item* itemTemplate,
                         D::Items* items)
    {
        return d->AddItem(option, itemTemplate, items);
    }
    static void ItemToggled(D* d, Toggle* toggle) { d->OnItemToggled(toggle); }
    static void FadeBetween(D* d, float duration, float start, float end) { d->FadeListBetween(duration, start, end); }
    static void FadeTo(D* d, float duration, float alpha) { d->FadeList(duration, alpha); }
    static void DestroyListAfter(D* d, float delay) { d->DestroyListAfter(delay); }
    static GameObject* CreateList(D* d, GameObject* listTemplate)
    {
        return TorvicCallVirtual<&D::CreateList>(d, listTemplate);
    }
    static Item* CreateItem(D* d, Item* itemTemplate) { return TorvicCallVirtual<&D::CreateItem>(d, itemTemplate); }
    static GameObject* CreateBlocker(D* d, Canvas* rootCanvas)
    {
        return TorvicCallVirtual<&D::CreateBlocker>(d, rootCanvas);
    }
    static void DestroyBlocker(D* d, GameObject* blocker) { TorvicCallVirtual<&D::DestroyBlocker>(d, blocker); }
    static void DestroyItem(D* d, Item* item) { TorvicCallVirtual<&D::DestroyItem>(d, item); }
    static void DestroyList(D* d, GameObject* list) { TorvicCallVirtual<&D::DestroyList>(d, list); }
};
