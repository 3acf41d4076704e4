#pragma once
// The flow of a dropdown's list shared by every assembly's dropdown D: opening (Show), adding an
// item, picking one, closing (Hide) and the delayed destruction, over DropdownListTraits<D>,
// which each dropdown specialises beside its class: its item and choice-listener types, its
// fields (List, Blocker, Items, Selected, TemplateValid) and its own operations, virtual ones
// through their slots. D has m_Template, get_options, Select and Hide; its items have m_Text,
// m_Image, m_RectTransform and m_Toggle. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModulePolledYieldInstruction.h"
#include "Managed/UI/UIDropdownListParts.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UISelectable.h"

#include <string>

namespace Managed::VorunEngine::UI
{
template <class D> struct DropdownListTraits;

namespace DropdownListFlow
{
using ObjectChecks::Present;

inline TorvicString* Utf8(const char* text)
{
    return torvic_string_new_utf8(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

template <class T> T* NewManaged()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

// Checks the template once and gives its item toggle the item script over the item text and image,
// and the template its sorting canvas; TemplateValid tells whether it passed.
template <class D, class Text> void PrepareTemplate(D* d, Text* itemText, Image* itemImage)
{
    using Item = typename DropdownListTraits<D>::Item;
    bool& valid = DropdownListTraits<D>::TemplateValid(d);
    valid = false;
    if (!Present(d->m_Template))
    {
        Debug::LogError(reinterpret_cast<System::Object*>(Utf8("The dropdown has no template; its list cannot open.")),
                        d);
        return;
    }
    Toggle* toggle = DropdownListParts::CheckTemplate(d->m_Template, itemText, itemImage);
    if (toggle == nullptr)
        return;
    auto* item = toggle->get_gameObject()->template AddComponent<Item>();
    item->m_Text = itemText;
    item->m_Image = itemImage;
    item->m_Toggle = toggle;
    item->m_RectTransform = LayoutRebuildPass::AsRect(toggle->get_transform());
    if (item->m_RectTransform == nullptr)
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    GameObject* templateObject = d->m_Template->get_gameObject();
    DropdownListParts::PrepareListCanvas(templateObject);
    templateObject->SetActive(false);
    valid = true;
}

// A copy of the item template under its parent, named by its index, showing the option.
template <class D, class Item, class Option, class Items>
Item* AddItem(D* d, Option* option, Item* itemTemplate, Items* items)
{
    Item* item = DropdownListTraits<D>::CreateItem(d, itemTemplate);
    item->m_RectTransform->SetParent(itemTemplate->m_RectTransform->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    item->get_gameObject()->set_name(DropdownListParts::ItemName(DropdownListTraits<D>::kItemPrefix, items->get_Count(),
                                                                 u": ", DropdownListParts::OptionText(option)));
    if (item->m_Toggle != nullptr)
        DropdownListParts::SetOn(item->m_Toggle, false);
    if (Present(item->m_Text))
        item->m_Text->set_text(DropdownListParts::OptionText(option));
    if (Present(item->m_Image))
    {
        item->m_Image->set_sprite(DropdownListParts::OptionImage(option));
        item->m_Image->set_enabled(Present(item->m_Image->get_sprite()));
    }
    items->Add(item);
    return item;
}

// The listener on one item's toggle: tells the dropdown which toggle changed.
template <class D> struct ItemChoice : System::Object
{
    D* dropdown;
    Toggle* toggle;

    void Changed(bool on) { DropdownListTraits<D>::ItemToggled(dropdown, toggle); }
};

template <class D> void Show(D* d)
{
    using T = DropdownListTraits<D>;
    using Item = typename T::Item;
    using namespace DropdownListParts;
    if (!TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(d) ||
        !TorvicCallVirtual<&Selectable::AcceptsInteraction>(d) || Present(T::List(d)))
        return;
    if (!T::TemplateValid(d))
        T::PrepareTemplate(d);
    if (!T::TemplateValid(d))
        return;
    Canvas* rootCanvas = RootCanvasOf(d->get_gameObject());
    if (rootCanvas == nullptr)
        return;
    // Options a script set to null raise before anything is opened.
    auto* options = ListedOptions(d);

    GameObject* templateObject = d->m_Template->get_gameObject();
    templateObject->SetActive(true);
    GameObject* list = T::CreateList(d, templateObject);
    T::List(d) = list;
    list->set_name(Utf8("Dropdown List"));
    list->SetActive(true);
    auto* listRect = list->template GetComponent<RectTransform>();
    listRect->SetParent(d->m_Template->get_parent(), false);

    auto* itemTemplate = list->template GetComponentInChildren<Item>();
    // A row hidden in the template after it was checked leaves the copy without one.
    if (!Present(itemTemplate))
        TorvicRaiseNullReference();
    RectTransform* itemRect = itemTemplate->m_RectTransform;
    auto* content = itemRect->get_parent()->get_gameObject()->template GetComponent<RectTransform>();
    itemTemplate->get_gameObject()->SetActive(true);
    const ItemFrame frame = MeasureItem(content, itemRect);

    auto* items = T::Items(d);
    items->Clear();
    Toggle* previous = nullptr;
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        Item* item = T::AddItem(d, options->get_Item(i), i, itemTemplate, items);
        if (!Present(item))
            continue;
        Toggle* toggle = item->m_Toggle;
        SetOn(toggle, i == T::Selected(d));
        auto* choice = NewManaged<ItemChoice<D>>();
        auto* callback = NewManaged<Events::ListenerDelegateOf<bool>>();
        choice->dropdown = d;
        choice->toggle = toggle;
        callback->m_target = choice;
        callback->method = TorvicMethodOf<&ItemChoice<D>::Changed>();
        toggle->onValueChanged->AddListener(callback);
        if (toggle->get_isOn())
            toggle->Select();
        if (previous != nullptr)
            LinkNavigation(previous, toggle);
        previous = toggle;
    }

    const int32_t count = items->get_Count();
    FitList(listRect, content, frame, count, rootCanvas);
    for (int32_t i = 0; i < count; ++i)
        PlaceItem(items->get_Item(i)->m_RectTransform, frame, i, count);

    T::FadeBetween(d, kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    itemTemplate->get_gameObject()->SetActive(false);
    T::Blocker(d) = T::CreateBlocker(d, rootCanvas);
}

// The blocker's click calls the dropdown's Hide.
template <class D> GameObject* CreateBlocker(D* d, TorvicString* name, Canvas* rootCanvas)
{
    auto* callback = NewManaged<Events::ListenerDelegate>();
    callback->m_target = d;
    callback->method = TorvicMethodOf<&D::Hide>();
    return DropdownListParts::CreateBlocker(name, rootCanvas, DropdownListTraits<D>::List(d), callback);
}

// The selected item cannot be unchecked; picking it only closes the list.
template <class D> void ItemToggled(D* d, Toggle* toggle)
{
    if (!toggle->get_isOn())
        DropdownListParts::SetOn(toggle, true);
    const int32_t index = DropdownListParts::ChosenIndex(toggle);
    if (index < 0)
        return;
    DropdownListTraits<D>::SetSelected(d, index);
    d->Hide();
}

template <class D> void Hide(D* d)
{
    using T = DropdownListTraits<D>;
    if (Present(T::List(d)))
    {
        T::FadeTo(d, DropdownListParts::kFadeSeconds, 0.0f);
        if (TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(d))
            T::DestroyListAfter(d, DropdownListParts::kFadeSeconds);
    }
    if (Present(T::Blocker(d)))
        T::DestroyBlocker(d, T::Blocker(d));
    T::Blocker(d) = nullptr;
    d->Select();
}

// The delayed destruction of a closed list: waits the delay of real time, then destroys the
// items and the list. State 0 not started, 1 waiting, -1 finished.
template <class D> struct CloseRoutine : System::Object
{
    D* dropdown;
    float delay;
    System::Object* current;
    int32_t state;

    bool MoveNext()
    {
        using T = DropdownListTraits<D>;
        const int32_t s = state;
        state = -1;
        if (s == 0)
        {
            auto* wait = NewManaged<WaitForRealSeconds>();
            wait->Construct(delay);
            current = wait;
            state = 1;
            return true;
        }
        if (s != 1)
            return false;
        auto* items = T::Items(dropdown);
        for (int32_t i = 0; i < items->get_Count(); ++i)
            if (Present(items->get_Item(i)))
                T::DestroyItem(dropdown, items->get_Item(i));
        items->Clear();
        if (Present(T::List(dropdown)))
            T::DestroyList(dropdown, T::List(dropdown));
        T::List(dropdown) = nullptr;
        return false;
    }
    System::Object* get_Current() { return current; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

    static void Start(D* d, float delay)
    {
        auto* routine = NewManaged<CloseRoutine>();
        routine->dropdown = d;
        routine->delay = delay;
        d->StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
    }
};

// The members of the two nested helper classes, described in each dropdown's TORVIC_CLASS of
// ItemChoice<D> and CloseRoutine<D>.
template <class Builder> void DescribeItemChoice(Builder& b)
{
    using L = typename Builder::Self;
    b.Field("dropdown", &L::dropdown, kTorvicFieldPublic);
    b.Field("toggle", &L::toggle, kTorvicFieldPublic);
    b.template Method<&L::Changed>("Changed");
}
template <class Builder> void DescribeCloseRoutine(Builder& b)
{
    using L = typename Builder::Self;
    b.template Implements<System::Collections::Generic::IEnumerator_1>();
    b.template Implements<System::Collections::IEnumerator>();
    b.template Implements<System::IDisposable>();
    b.Field("dropdown", &L::dropdown, kTorvicFieldPrivate);
    b.Field("delay", &L::delay, kTorvicFieldPrivate);
    b.Field("current", &L::current, kTorvicFieldPrivate);
    b.Field("state", &L::state, kTorvicFieldPrivate);
    b.template Virtual<&L::MoveNext>("MoveNext");
    b.template Virtual<&L::get_Current>("get_Current");
    b.template Virtual<&L::Dispose>("Dispose");
    b.template Virtual<&L::Reset>("Reset");
}
} // namespace DropdownListFlow
} // namespace Managed::VorunEngine::UI
