#pragma once
// VorunEngine.UI.Dropdown: a selectable showing one option of a list in a label and, when clicked
// or submitted, opening a list of all options built from an inactive template: a copy of it on a
// canvas above everything else, one toggle row per option, over a full-screen closing button just
// below. Choosing a row sets the value, raises the change event with its index and closes the
// list, which fades in and out over 0.15 s of real time. Main thread.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UICoroutineTweenDriver.h"
#include "Managed/UI/UIDropdownListFlow.h"
#include "Managed/UI/UIDropdownOptionList.h"
#include "Managed/UI/UIDropdownRow.h"
#include "Managed/UI/UIFloatTween.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UISelectable.h"
#include "Managed/UI/UIText.h"

namespace Managed::VorunEngine::UI
{
// Dropdown/DropdownChangedEvent: raised with the new index.
struct DropdownChangedEvent : Events::VorunEventOf<int32_t>
{
    void Construct() { Events::VorunEventOf<int32_t>::Construct(); }
};

struct Dropdown : Selectable
{
    using Options = DropdownOptionList::Options;
    using RowList = System::Collections::Generic::List<DropdownRow*>;
    using FadeDriver = CoroutineTweenDriver<FloatTween>;

    RectTransform* m_Template;
    Text* m_LabelText;
    Image* m_LabelImage;
    Text* m_OptionText;
    Image* m_OptionImage;
    int32_t m_Value;
    DropdownOptionList* m_Options;
    DropdownChangedEvent* m_OnValueChanged;
    GameObject* openList;
    GameObject* blocker;
    RowList* openRows;
    FadeDriver* fadeDriver;
    bool templateReady;

    // No text and no image: shown when there are no options. Made by the class constructor.
    static inline DropdownOption* s_EmptyOption = nullptr;
    static void StaticConstruct();

    void Construct();
    RectTransform* get_template() { return m_Template; }
    void set_template(RectTransform* value);
    Text* get_labelText() { return m_LabelText; }
    void set_labelText(Text* value);
    Image* get_labelImage() { return m_LabelImage; }
    void set_labelImage(Image* value);
    Text* get_optionText() { return m_OptionText; }
    void set_optionText(Text* value);
    Image* get_optionImage() { return m_OptionImage; }
    void set_optionImage(Image* value);
    Options* get_options() { return m_Options->m_Options; }
    void set_options(Options* value);
    int32_t get_value() { return m_Value; }
    void set_value(int32_t value);
    DropdownChangedEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(DropdownChangedEvent* value) { m_OnValueChanged = value; }

    void RefreshLabel();
    void AppendOptions(Options* options);
    void AppendOptionTexts(System::Collections::Generic::List<TorvicString*>* texts);
    void AppendOptionImages(System::Collections::Generic::List<Sprite*>* images);
    void RemoveAllOptions();

    void HandlePointerClick(UIEvents::PointerEventInfo* info) { Show(); }
    void HandleSubmit(UIEvents::EventInfoBase* info) { Show(); }
    void HandleCancel(UIEvents::EventInfoBase* info) { Hide(); }

    // The open list (UIDropdownList.cpp).
    void Show();
    void Hide();
    GameObject* CreateBlockingLayer(Canvas* root);
    void DestroyBlockingLayer(GameObject* layer) { VorunEngine::Object::Destroy(layer); }
    GameObject* CreateListObject(GameObject* listTemplate);
    void DestroyListObject(GameObject* list) { VorunEngine::Object::Destroy(list); }
    DropdownRow* CreateRow(DropdownRow* rowTemplate);
    void DestroyRow(DropdownRow* row) {}
    void PrepareTemplate();
    DropdownRow* AddRow(DropdownOption* option, bool selected, DropdownRow* rowTemplate, RowList* rows);
    void OnRowChosen(Toggle* toggle);
    void FadeList(float duration, float to);
    void FadeListBetween(float duration, float from, float to);
    void SetListAlpha(float alpha);
    void DestroyListAfter(float delay);

    void Awake();
    void Start() { RefreshLabel(); }
};

// The listener on one row's toggle, and the delayed destroy of a closed list.
using DropdownRowChoice = DropdownListFlow::ItemChoice<Dropdown>;
using DropdownDestroyRoutine = DropdownListFlow::CloseRoutine<Dropdown>;

template <> struct DropdownListTraits<Dropdown>
{
    using Item = DropdownRow;
    static constexpr const char16_t* kItemPrefix = u"Row ";

    static GameObject*& List(Dropdown* d) { return d->openList; }
    static GameObject*& Blocker(Dropdown* d) { return d->blocker; }
    static Dropdown::RowList* Items(Dropdown* d) { return d->openRows; }
    static int32_t Selected(Dropdown* d) { return d->m_Value; }
    static bool& TemplateValid(Dropdown* d) { return d->templateReady; }
    static void PrepareTemplate(Dropdown* d) { d->PrepareTemplate(); }
    static void SetSelected(Dropdown* d, int32_t index) { d->set_value(index); }
    static DropdownRow* AddItem(Dropdown* d, DropdownOption* option, int32_t index, DropdownRow* rowTemplate,
                                Dropdown::RowList* rows)
    {
        return d->AddRow(option, index == d->m_Value, rowTemplate, rows);
    }
    static void ItemToggled(Dropdown* d, Toggle* toggle) { d->OnRowChosen(toggle); }
    static void FadeBetween(Dropdown* d, float duration, float from, float to)
    {
        d->FadeListBetween(duration, from, to);
    }
    static void FadeTo(Dropdown* d, float duration, float to) { d->FadeList(duration, to); }
    static void DestroyListAfter(Dropdown* d, float delay) { d->DestroyListAfter(delay); }
    static GameObject* CreateList(Dropdown* d, GameObject* listTemplate)
    {
        return TorvicCallVirtual<&Dropdown::CreateListObject>(d, listTemplate);
    }
    static DropdownRow* CreateItem(Dropdown* d, DropdownRow* rowTemplate)
    {
        return TorvicCallVirtual<&Dropdown::CreateRow>(d, rowTemplate);
    }
    static GameObject* CreateBlocker(Dropdown* d, Canvas* root)
    {
        return TorvicCallVirtual<&Dropdown::CreateBlockingLayer>(d, root);
    }
    static void DestroyBlocker(Dropdown* d, GameObject* layer)
    {
        TorvicCallVirtual<&Dropdown::DestroyBlockingLayer>(d, layer);
    }
    static void DestroyItem(Dropdown* d, DropdownRow* row) { TorvicCallVirtual<&Dropdown::DestroyRow>(d, row); }
    static void DestroyList(Dropdown* d, GameObject* list) { TorvicCallVirtual<&Dropdown::DestroyListObject>(d, list); }
};
} // namespace Managed::VorunEngine::UI
