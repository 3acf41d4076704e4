/*
 * Keeps a dropdown's options, selected index and label in step, and registers the class and its
 * nested types with the managed runtime. The property setters for the template, label parts and
 * options, like the methods that edit the option list, make their change first and then call
 * RefreshLabel, which shows the option at m_Value or a shared empty one. set_value goes further:
 * it adds a profiler marker and raises the change event last. RefreshLabel relies on the static
 * constructor for the empty option, and Awake creates the driver used for fading.
 */
#include "Managed/UI/UIDropdown.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleInspectorAttributes.h"
#include "Managed/EngineApi/core/CoreModulePolledYieldInstruction.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIDropdownListParts.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr char kDropdownMarkerName[] = "Dropdown.value";
using ObjectChecks::Present;

// Allocates only; the caller still has to run Construct on the result, as Dropdown::Construct does
// for the event. A failed allocation raises OutOfMemoryException, so the result is never null.
template <class T> T* NewObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

using DropdownListParts::ClampIndex;
using DropdownListParts::ListedOptions;
using DropdownListParts::OptionImage;
using DropdownListParts::OptionText;
} // namespace

// The null check keeps an option that already exists, so there is one shared empty option for all
// dropdowns.
void Dropdown::StaticConstruct()
{
    if (s_EmptyOption == nullptr)
        s_EmptyOption = DropdownOption::New(nullptr, nullptr);
}

// Sets this class's own fields before the base constructor runs, the order in which C# field
// initializers work. The fade driver is not made here but in Awake.
void Dropdown::Construct()
{
    m_Options = DropdownOptionList::New();
    auto* changed = NewObject<DropdownChangedEvent>();
    changed->Construct();
    m_OnValueChanged = changed;
    openRows = RowList::New();
    templateReady = false;
    Selectable::Construct();
}

void Dropdown::set_template(RectTransform* value)
{
    m_Template = value;
    RefreshLabel();
}

void Dropdown::set_labelText(Text* value)
{
    m_LabelText = value;
    RefreshLabel();
}

void Dropdown::set_labelImage(Image* value)
{
    m_LabelImage = value;
    RefreshLabel();
}

void Dropdown::set_optionText(Text* value)
{
    m_OptionText = value;
    RefreshLabel();
}

void Dropdown::set_optionImage(Image* value)
{
    m_OptionImage = value;
    RefreshLabel();
}

// Replaces the list inside m_Options and keeps the caller's list by reference. m_Value is left as
// it is; RefreshLabel bounds the index when it reads the new list.
void Dropdown::set_options(Options* value)
{
    m_Options->m_Options = value;
    RefreshLabel();
}

// Stores a new index, then updates the label, then tells the listeners, so a listener reading the
// dropdown already sees the new state.
void Dropdown::set_value(int32_t value)
{
    const int32_t count = ListedOptions(this)->get_Count();
    // While playing, setting the present value or having no options does nothing and raises no
    // event. Outside play mode the call always goes on. The test uses the value as passed in,
    // before clamping, so an out-of-range value can raise the event although the stored index ends
    // up unchanged.
    if (Application::get_isPlaying() && (value == m_Value || count == 0))
        return;
    m_Value = ClampIndex(value, count);
    RefreshLabel();
    // The length is given without the terminating zero, hence the minus one.
    UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kDropdownMarkerName, sizeof(kDropdownMarkerName) - 1), this);
    // An event a script set to null raises, as in managed code.
    if (m_OnValueChanged == nullptr)
        TorvicRaiseNullReference();
    // Passes the clamped index, not the argument. By this point the value and label are changed,
    // so they stay changed even if the null check above or a listener raises.
    m_OnValueChanged->Invoke(m_Value);
}

// Either label part may be missing; each is updated only if present.
void Dropdown::RefreshLabel()
{
    // Makes sure the static constructor has run, because s_EmptyOption is read below and a direct
    // C++ call does not trigger it by itself.
    torvic_class_init(TorvicClassOf<Dropdown>());
    Options* options = ListedOptions(this);
    // The stored value may lie past the end after options were replaced or removed, so it is
    // clamped for reading here and m_Value is not corrected.
    DropdownOption* option =
        options->get_Count() > 0 ? options->get_Item(ClampIndex(m_Value, options->get_Count())) : s_EmptyOption;
    if (Present(m_LabelText))
    {
        TorvicString* text = OptionText(option);
        // An option without text clears the label with an empty string instead of passing null on.
        m_LabelText->set_text(text != nullptr ? text : torvic_string_new_utf8("", 0));
    }
    if (Present(m_LabelImage))
    {
        m_LabelImage->set_sprite(OptionImage(option));
        // Checked after the sprite is set, so an option without a sprite disables the image rather
        // than leaving a blank graphic visible.
        m_LabelImage->set_enabled(Present(m_LabelImage->get_sprite()));
    }
}

// Adds the option objects themselves, not copies, so a later change to one is seen through both
// lists. A null list raises before anything is added, and the label is refreshed once at the end.
void Dropdown::AppendOptions(Options* options)
{
    if (options == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = 0; i < options->get_Count(); ++i)
        ListedOptions(this)->Add(options->get_Item(i));
    RefreshLabel();
}

// Wraps each string in a new option without an image. A null string is accepted and shows as empty
// text.
void Dropdown::AppendOptionTexts(System::Collections::Generic::List<TorvicString*>* texts)
{
    if (texts == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        ListedOptions(this)->Add(DropdownOption::New(texts->get_Item(i), nullptr));
    RefreshLabel();
}

// Wraps each sprite in a new option without text, so a label text shows an empty string for it.
void Dropdown::AppendOptionImages(System::Collections::Generic::List<Sprite*>* images)
{
    if (images == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = 0; i < images->get_Count(); ++i)
        ListedOptions(this)->Add(DropdownOption::New(nullptr, images->get_Item(i)));
    RefreshLabel();
}

// Clears the list in place, so anyone holding the same list sees it empty. m_Value keeps its
// number and the label falls back to the empty option.
void Dropdown::RemoveAllOptions()
{
    ListedOptions(this)->Clear();
    RefreshLabel();
}

void Dropdown::Awake()
{
    // The driver starts its coroutines on its host, so it needs this component set before the
    // first fade.
    fadeDriver = FadeDriver::New();
    fadeDriver->SetHost(this);
    if (Present(m_LabelImage))
        m_LabelImage->set_enabled(Present(m_LabelImage->get_sprite()));
    // The template only serves as the source for copies and must not be visible itself.
    if (Present(m_Template))
        m_Template->get_gameObject()->SetActive(false);
}

void Dropdown::DestroyListAfter(float delay) { DropdownDestroyRoutine::Start(this, delay); }

// A class of its own that closes the generic event over int32_t. It is marked serializable because
// m_OnValueChanged is a serialized field of this type.
TORVIC_CLASS(kUIAssembly, DropdownChangedEvent, Events::VorunEventOf<int32_t>, "VorunEngine.UI", "DropdownChangedEvent",
             kUIClass | kTorvicTypeSerializable)
{
    NestedIn<Dropdown>();
    Constructor<&DropdownChangedEvent::Construct>();
}

// Nested types carry an empty namespace; NestedIn ties them to Dropdown.
TORVIC_CLASS(kUIAssembly, DropdownRowChoice, System::Object, "", "RowChoice",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Dropdown>();
    DropdownListFlow::DescribeItemChoice(*this);
}

TORVIC_CLASS(kUIAssembly, DropdownDestroyRoutine, System::Object, "", "DestroyRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Dropdown>();
    DropdownListFlow::DescribeCloseRoutine(*this);
}

// Describes the class to the runtime. The names given as strings are what managed code and
// serialized data see, so renaming one breaks them even if the C++ member keeps its name.
TORVIC_CLASS(kUIAssembly, Dropdown, Selectable, "VorunEngine.UI", "Dropdown", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Dropdown", 11), 35); });
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<UIEvents::IPointerClickReceiver>();
    Implements<UIEvents::ISubmitReceiver>();
    Implements<UIEvents::ICancelReceiver>();
    // Shared by the four fields that get a space above them in the inspector.
    auto space = [](InspectorSpaceAttribute* attribute) { attribute->Construct(); };
    Field("m_Template", &Dropdown::m_Template, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_LabelText", &Dropdown::m_LabelText, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_LabelImage", &Dropdown::m_LabelImage, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_OptionText", &Dropdown::m_OptionText, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorSpaceAttribute>(space);
    Field("m_OptionImage", &Dropdown::m_OptionImage, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Value", &Dropdown::m_Value, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorSpaceAttribute>(space);
    Field("m_Options", &Dropdown::m_Options, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorSpaceAttribute>(space);
    Field("m_OnValueChanged", &Dropdown::m_OnValueChanged, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorSpaceAttribute>(space);
    // State that exists only while running: the open list, its blocker and rows, the fade driver
    // and the template check. It is kept out of serialized data.
    constexpr uint32_t kRuntime = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("openList", &Dropdown::openList, kRuntime);
    Field("blocker", &Dropdown::blocker, kRuntime);
    Field("openRows", &Dropdown::openRows, kRuntime);
    Field("fadeDriver", &Dropdown::fadeDriver, kRuntime);
    Field("templateReady", &Dropdown::templateReady, kRuntime);
    // Registered under a name without the C++ prefix.
    StaticField("emptyOption", &Dropdown::s_EmptyOption, kTorvicFieldPrivate);
    StaticConstructor<&Dropdown::StaticConstruct>();
    Constructor<&Dropdown::Construct>();
    Method<&Dropdown::get_template>("get_template");
    Method<&Dropdown::set_template>("set_template");
    Method<&Dropdown::get_labelText>("get_labelText");
    Method<&Dropdown::set_labelText>("set_labelText");
    Method<&Dropdown::get_labelImage>("get_labelImage");
    Method<&Dropdown::set_labelImage>("set_labelImage");
    Method<&Dropdown::get_optionText>("get_optionText");
    Method<&Dropdown::set_optionText>("set_optionText");
    Method<&Dropdown::get_optionImage>("get_optionImage");
    Method<&Dropdown::set_optionImage>("set_optionImage");
    Method<&Dropdown::get_options>("get_options");
    Method<&Dropdown::set_options>("set_options");
    Method<&Dropdown::get_value>("get_value");
    Method<&Dropdown::set_value>("set_value");
    Method<&Dropdown::get_onValueChanged>("get_onValueChanged");
    Method<&Dropdown::set_onValueChanged>("set_onValueChanged");
    Method<&Dropdown::RefreshLabel>("RefreshLabel");
    // Three overloads under one managed name, told apart by their list type. The C++ names differ
    // so that each can be given as a plain member pointer.
    Method<&Dropdown::AppendOptions>("AppendOptions");
    Method<&Dropdown::AppendOptionTexts>("AppendOptions");
    Method<&Dropdown::AppendOptionImages>("AppendOptions");
    Method<&Dropdown::RemoveAllOptions>("RemoveAllOptions");
    Virtual<&Dropdown::HandlePointerClick>("HandlePointerClick");
    Virtual<&Dropdown::HandleSubmit>("HandleSubmit");
    Virtual<&Dropdown::HandleCancel>("HandleCancel");
    // These six are the points a subclass can override. DropdownListTraits reaches them through
    // TorvicCallVirtual; a direct C++ call would bypass an override.
    Virtual<&Dropdown::CreateBlockingLayer>("CreateBlockingLayer", kTorvicMethodFamily);
    Virtual<&Dropdown::DestroyBlockingLayer>("DestroyBlockingLayer", kTorvicMethodFamily);
    Virtual<&Dropdown::CreateListObject>("CreateListObject", kTorvicMethodFamily);
    Virtual<&Dropdown::DestroyListObject>("DestroyListObject", kTorvicMethodFamily);
    Virtual<&Dropdown::CreateRow>("CreateRow", kTorvicMethodFamily);
    Virtual<&Dropdown::DestroyRow>("DestroyRow", kTorvicMethodFamily);
    Method<&Dropdown::Show>("Show");
    Method<&Dropdown::Hide>("Hide");
    Method<&Dropdown::PrepareTemplate>("PrepareTemplate", kTorvicMethodPrivate);
    Method<&Dropdown::AddRow>("AddRow", kTorvicMethodPrivate);
    Method<&Dropdown::OnRowChosen>("OnRowChosen", kTorvicMethodPrivate);
    Method<&Dropdown::FadeList>("FadeList", kTorvicMethodPrivate);
    // The second FadeList overload, with an explicit starting alpha.
    Method<&Dropdown::FadeListBetween>("FadeList", kTorvicMethodPrivate);
    Method<&Dropdown::SetListAlpha>("SetListAlpha", kTorvicMethodPrivate);
    Method<&Dropdown::DestroyListAfter>("DestroyListAfter", kTorvicMethodPrivate);
    Virtual<&Dropdown::Awake>("Awake", kTorvicMethodFamily);
    Method<&Dropdown::Start>("Start", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
