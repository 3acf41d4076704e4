/*
 * Keeps a dropdown's options, selected index and caption in step, and describes the dropdown and
 * its nested types to the managed runtime. Setters and option edits store their change first and
 * then call RefreshCaption, which works out the shown option again from the list and the index. A
 * new selection also raises the selection event, after the caption is up to date. Construct makes
 * the option holder, the event and the item list, while Awake makes the fade runner, so Awake has
 * to come before the first fade. The open list itself runs through the shared list flow, which
 * reaches this class through DropdownListTraits.
 */
#include "Managed/Quillo/QLR_Dropdown.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/UI/UIDropdownListParts.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::Quillo
{
namespace
{
using VorunEngine::UI::DropdownListParts::ClampIndex;
using VorunEngine::UI::DropdownListParts::ListedOptions;
using VorunEngine::UI::DropdownListParts::OptionImage;
using VorunEngine::UI::DropdownListParts::OptionText;

// Asks the engine's own equality operator instead of testing the pointer, so whatever that
// operator treats as null counts as absent here.
bool Present(VorunEngine::Object* o) { return !VorunEngine::Object::op_Equality(o, nullptr); }
} // namespace

// Either argument may be null: AddOptionTexts passes no image, AddOptionImages no text, and the
// shared empty option has neither.
QLR_DropdownOption* QLR_DropdownOption::New(TorvicString* text, VorunEngine::Sprite* image)
{
    auto* option = QuilloNew<QLR_DropdownOption>();
    option->ConstructWithBoth(text, image);
    return option;
}

void QLR_Dropdown::StaticConstruct()
{
    // The test keeps the first object if this runs again, so s_EmptyOption stays one shared
    // instance.
    if (s_EmptyOption == nullptr)
        s_EmptyOption = QLR_DropdownOption::New(nullptr, nullptr);
}

void QLR_Dropdown::Construct()
{
    // This holder has to exist early, because get_options and set_options go straight through
    // m_Options to the list inside it.
    m_Options = QuilloNew<QLR_DropdownOptionList>();
    m_OnSelectionChanged = QuilloNew<QLR_DropdownSelectionEvent>();
    m_Items = Items::New();
    m_TemplateValid = false;
    VorunEngine::UI::Selectable::Construct();
}

void QLR_Dropdown::set_template(VorunEngine::RectTransform* value)
{
    m_Template = value;
    RefreshCaption();
}

void QLR_Dropdown::set_captionLabel(QLR_Text* value)
{
    m_CaptionLabel = value;
    RefreshCaption();
}

void QLR_Dropdown::set_captionIcon(Image* value)
{
    m_CaptionIcon = value;
    RefreshCaption();
}

void QLR_Dropdown::set_itemLabel(QLR_Text* value)
{
    m_ItemLabel = value;
    RefreshCaption();
}

void QLR_Dropdown::set_itemIcon(Image* value)
{
    m_ItemIcon = value;
    RefreshCaption();
}

void QLR_Dropdown::set_options(Options* value)
{
    // Only the list inside the holder is replaced, and by reference: the dropdown now works on the
    // caller's own list object. m_SelectedIndex is left alone, and no selection event is raised.
    m_Options->m_Options = value;
    RefreshCaption();
}

void QLR_Dropdown::set_selectedIndex(int32_t value)
{
    const int32_t count = ListedOptions(this)->get_Count();
    // In play mode, setting the current index again or setting any index on an empty list does
    // nothing and raises no event. Outside play mode the method always goes on, so the caption is
    // refreshed even for an unchanged index. The comparison uses the raw value, before clamping:
    // with index 2 stored, a value of 7 passes the test.
    if (VorunEngine::Application::get_isPlaying() && (value == m_SelectedIndex || count == 0))
        return;
    m_SelectedIndex = ClampIndex(value, count);
    // The index is stored and the caption refreshed before the event goes out, so a listener that
    // reads the dropdown sees the new state. If the event is null, the exception comes after the
    // new selection has already taken effect.
    RefreshCaption();
    // An event a script set to null raises, as in managed code.
    if (m_OnSelectionChanged == nullptr)
        TorvicRaiseNullReference();
    // Sends the stored index, not the argument, so listeners get the value after clamping.
    m_OnSelectionChanged->Invoke(m_SelectedIndex);
}

void QLR_Dropdown::RefreshCaption()
{
    // Makes sure the class constructor has run, since s_EmptyOption is read below and is null
    // until then.
    torvic_class_init(TorvicClassOf<QLR_Dropdown>());
    Options* options = ListedOptions(this);
    // The clamping applies to this lookup only and is not written back. If the list shrinks to two
    // options while 5 is stored, the caption shows an option that exists and m_SelectedIndex stays
    // 5. The count test comes first because an empty list has no item to fetch.
    QLR_DropdownOption* option =
        options->get_Count() > 0 ? options->get_Item(ClampIndex(m_SelectedIndex, options->get_Count())) : s_EmptyOption;
    if (Present(m_CaptionLabel))
    {
        TorvicString* text = OptionText(option);
        // An option without text sets an empty string, which clears the previous caption and keeps
        // null away from the label.
        m_CaptionLabel->set_text(text != nullptr ? text : torvic_string_new_utf8("", 0));
    }
    if (Present(m_CaptionIcon))
    {
        // The sprite has to be set first, because the next line reads it back to decide whether
        // the icon is enabled. An option without an image therefore switches the icon off, and a
        // later one with an image switches it on again.
        m_CaptionIcon->set_sprite(OptionImage(option));
        m_CaptionIcon->set_enabled(Present(m_CaptionIcon->get_sprite()));
    }
}

void QLR_Dropdown::AddOptions(Options* options)
{
    // Checked before the loop, so a null argument raises with the options unchanged.
    if (options == nullptr)
        TorvicRaiseNullReference();
    // Adds the option objects themselves, not copies, so the source list and the dropdown share
    // them afterwards.
    for (int32_t i = 0; i < options->get_Count(); ++i)
        ListedOptions(this)->Add(options->get_Item(i));
    RefreshCaption();
}

void QLR_Dropdown::AddOptionTexts(System::Collections::Generic::List<TorvicString*>* texts)
{
    if (texts == nullptr)
        TorvicRaiseNullReference();
    // Each text is wrapped in a new option without an image and goes at the end: two texts added
    // to three options become indices 3 and 4.
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        ListedOptions(this)->Add(QLR_DropdownOption::New(texts->get_Item(i), nullptr));
    RefreshCaption();
}

void QLR_Dropdown::AddOptionImages(System::Collections::Generic::List<VorunEngine::Sprite*>* images)
{
    if (images == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = 0; i < images->get_Count(); ++i)
        ListedOptions(this)->Add(QLR_DropdownOption::New(nullptr, images->get_Item(i)));
    // One refresh covers the whole batch. It matters most when the list was empty, as the caption
    // then moves from the empty option to a real one.
    RefreshCaption();
}

void QLR_Dropdown::ClearOptions()
{
    ListedOptions(this)->Clear();
    // With no options left the caption falls back to s_EmptyOption, giving blank text and a
    // disabled icon. The stored index is kept and no event is raised.
    RefreshCaption();
}

void QLR_Dropdown::Awake()
{
    // FadeListBetween uses this runner without a null check, so it must be in place before the
    // list first fades.
    m_FadeRunner = FadeRunner::New();
    m_FadeRunner->Init(this);
    // Applies the same rule as RefreshCaption to the sprite the icon already has, without choosing
    // an option.
    if (Present(m_CaptionIcon))
        m_CaptionIcon->set_enabled(Present(m_CaptionIcon->get_sprite()));
    // The template only serves as the source for copies, so its own object is hidden at start.
    if (Present(m_Template))
        m_Template->get_gameObject()->SetActive(false);
}

void QLR_Dropdown::DestroyListAfter(float delay) { QLR_DropdownDestroyRoutine::Start(this, delay); }

// Nested types have an empty namespace in managed metadata; NestedIn supplies the outer type that
// completes the name.
TORVIC_CLASS(kQuilloAssembly, QLR_DropdownOption, System::Object, "", "Option",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    using VorunEngine::SerializeField;
    NestedIn<QLR_Dropdown>();
    Field("m_Text", &QLR_DropdownOption::m_Text, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Image", &QLR_DropdownOption::m_Image, kTorvicFieldPrivate).Attribute<SerializeField>();
    // Four differently named C++ functions become overloads of one managed constructor, told apart
    // by their parameters.
    Constructor<&QLR_DropdownOption::Construct>();
    Constructor<&QLR_DropdownOption::ConstructWithText>();
    Constructor<&QLR_DropdownOption::ConstructWithImage>();
    Constructor<&QLR_DropdownOption::ConstructWithBoth>();
    Method<&QLR_DropdownOption::get_text>("get_text");
    Method<&QLR_DropdownOption::set_text>("set_text");
    Method<&QLR_DropdownOption::get_image>("get_image");
    Method<&QLR_DropdownOption::set_image>("set_image");
}

TORVIC_CLASS(kQuilloAssembly, QLR_DropdownOptionList, System::Object, "", "OptionList",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<QLR_Dropdown>();
    Field("m_Options", &QLR_DropdownOptionList::m_Options, kTorvicFieldPrivate)
        .Attribute<VorunEngine::SerializeField>();
    Constructor<&QLR_DropdownOptionList::Construct>();
    Method<&QLR_DropdownOptionList::get_options>("get_options");
    Method<&QLR_DropdownOptionList::set_options>("set_options");
}

TORVIC_CLASS(kQuilloAssembly, QLR_DropdownSelectionEvent, VorunEngine::Events::VorunEventOf<int32_t>, "",
             "SelectionEvent", kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<QLR_Dropdown>();
    Constructor<&QLR_DropdownSelectionEvent::Construct>();
}

// The type is an instance of a shared template, so the shared flow describes its members; only the
// name and the nesting are set here.
TORVIC_CLASS(kQuilloAssembly, QLR_DropdownItemChoice, System::Object, "", "ItemChoice",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<QLR_Dropdown>();
    VorunEngine::UI::DropdownListFlow::DescribeItemChoice(*this);
}

TORVIC_CLASS(kQuilloAssembly, QLR_DropdownDestroyRoutine, System::Object, "", "DestroyListAfterRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<QLR_Dropdown>();
    VorunEngine::UI::DropdownListFlow::DescribeCloseRoutine(*this);
}

TORVIC_CLASS(kQuilloAssembly, QLR_Dropdown, VorunEngine::UI::Selectable, "Quillo", "QLR_Dropdown", kQuilloClass)
{
    using VorunEngine::SerializeField;
    // The 15 is the byte length of the menu path and has to change together with the text.
    Attribute<VorunEngine::ComponentMenuAttribute>(
        [](VorunEngine::ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("UI/QLR Dropdown", 15)); });
    Attribute<VorunEngine::ComponentDependencyAttribute>(
        [](VorunEngine::ComponentDependencyAttribute* attribute)
        { attribute->ConstructWithOne(VorunEngine::TypeOf<VorunEngine::RectTransform>()); });
    Implements<VorunEngine::UIEvents::IPointerClickReceiver>();
    Implements<VorunEngine::UIEvents::ISubmitReceiver>();
    Implements<VorunEngine::UIEvents::ICancelReceiver>();
    Field("m_Template", &QLR_Dropdown::m_Template, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_CaptionLabel", &QLR_Dropdown::m_CaptionLabel, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_CaptionIcon", &QLR_Dropdown::m_CaptionIcon, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ItemLabel", &QLR_Dropdown::m_ItemLabel, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ItemIcon", &QLR_Dropdown::m_ItemIcon, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_SelectedIndex", &QLR_Dropdown::m_SelectedIndex, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Options", &QLR_Dropdown::m_Options, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_OnSelectionChanged", &QLR_Dropdown::m_OnSelectionChanged, kTorvicFieldPrivate).Attribute<SerializeField>();
    // State of an open list or of a running component, which is not saved: Construct and Awake set
    // up what is needed again.
    constexpr uint16_t kRuntime = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("m_List", &QLR_Dropdown::m_List, kRuntime);
    Field("m_Blocker", &QLR_Dropdown::m_Blocker, kRuntime);
    Field("m_Items", &QLR_Dropdown::m_Items, kRuntime);
    Field("m_FadeRunner", &QLR_Dropdown::m_FadeRunner, kRuntime);
    Field("m_TemplateValid", &QLR_Dropdown::m_TemplateValid, kRuntime);
    StaticField("s_EmptyOption", &QLR_Dropdown::s_EmptyOption, kTorvicFieldPrivate);
    StaticConstructor<&QLR_Dropdown::StaticConstruct>();
    Constructor<&QLR_Dropdown::Construct>();
    Method<&QLR_Dropdown::get_template>("get_template");
    Method<&QLR_Dropdown::set_template>("set_template");
    Method<&QLR_Dropdown::get_captionLabel>("get_captionLabel");
    Method<&QLR_Dropdown::set_captionLabel>("set_captionLabel");
    Method<&QLR_Dropdown::get_captionIcon>("get_captionIcon");
    Method<&QLR_Dropdown::set_captionIcon>("set_captionIcon");
    Method<&QLR_Dropdown::get_itemLabel>("get_itemLabel");
    Method<&QLR_Dropdown::set_itemLabel>("set_itemLabel");
    Method<&QLR_Dropdown::get_itemIcon>("get_itemIcon");
    Method<&QLR_Dropdown::set_itemIcon>("set_itemIcon");
    Method<&QLR_Dropdown::get_options>("get_options");
    Method<&QLR_Dropdown::set_options>("set_options");
    Method<&QLR_Dropdown::get_onSelectionChanged>("get_onSelectionChanged");
    Method<&QLR_Dropdown::set_onSelectionChanged>("set_onSelectionChanged");
    Method<&QLR_Dropdown::get_selectedIndex>("get_selectedIndex");
    Method<&QLR_Dropdown::set_selectedIndex>("set_selectedIndex");
    Method<&QLR_Dropdown::get_isExpanded>("get_isExpanded");
    // The three C++ names share one managed name, so scripts see AddOptions overloaded on the
    // list's element type.
    Method<&QLR_Dropdown::AddOptions>("AddOptions");
    Method<&QLR_Dropdown::AddOptionTexts>("AddOptions");
    Method<&QLR_Dropdown::AddOptionImages>("AddOptions");
    Method<&QLR_Dropdown::ClearOptions>("ClearOptions");
    Method<&QLR_Dropdown::RefreshCaption>("RefreshCaption");
    Virtual<&QLR_Dropdown::HandlePointerClick>("HandlePointerClick");
    Virtual<&QLR_Dropdown::HandleSubmit>("HandleSubmit");
    Virtual<&QLR_Dropdown::HandleCancel>("HandleCancel");
    // The six creation and destruction hooks are protected virtuals. DropdownListTraits calls them
    // through TorvicCallVirtual, so a subclass's override takes effect in the shared flow too.
    Virtual<&QLR_Dropdown::CreateBlocker>("CreateBlocker", kTorvicMethodFamily);
    Virtual<&QLR_Dropdown::DestroyBlocker>("DestroyBlocker", kTorvicMethodFamily);
    Virtual<&QLR_Dropdown::CreateList>("CreateList", kTorvicMethodFamily);
    Virtual<&QLR_Dropdown::DestroyList>("DestroyList", kTorvicMethodFamily);
    Virtual<&QLR_Dropdown::CreateItem>("CreateItem", kTorvicMethodFamily);
    Virtual<&QLR_Dropdown::DestroyItem>("DestroyItem", kTorvicMethodFamily);
    Method<&QLR_Dropdown::Show>("Show");
    Method<&QLR_Dropdown::Hide>("Hide");
    Method<&QLR_Dropdown::PrepareTemplate>("PrepareTemplate", kTorvicMethodPrivate);
    Method<&QLR_Dropdown::AddItem>("AddItem", kTorvicMethodPrivate);
    Method<&QLR_Dropdown::OnItemToggled>("OnItemToggled", kTorvicMethodPrivate);
    Method<&QLR_Dropdown::FadeList>("FadeList", kTorvicMethodPrivate);
    // Shares the name FadeList with the entry above; the overloads differ in taking two or three
    // floats.
    Method<&QLR_Dropdown::FadeListBetween>("FadeList", kTorvicMethodPrivate);
    Method<&QLR_Dropdown::SetListAlpha>("SetListAlpha", kTorvicMethodPrivate);
    Method<&QLR_Dropdown::DestroyListAfter>("DestroyListAfter", kTorvicMethodPrivate);
    Virtual<&QLR_Dropdown::Awake>("Awake", kTorvicMethodFamily);
}
} // namespace Managed::Quillo
