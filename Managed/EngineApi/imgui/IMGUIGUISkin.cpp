#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::VorunEngine
{
const char* const kGUISkinSlotNames[kGUISkinSlotCount] = {
    "panel",       "pushbutton",     "checkbox",        "caption",         "lineentry",
    "textblock",   "frame",          "hslider",         "hsliderknob",     "vslider",
    "vsliderknob", "hscrollbar",     "hscrollbarknob",  "hscrollbarstart", "hscrollbarend",
    "vscrollbar",  "vscrollbarknob", "vscrollbarstart", "vscrollbarend",   "scrollarea",
};

namespace
{
TorvicString* SkinText(const std::string& text) { return torvic_string_new_utf8(text.c_str(), text.size()); }

TorvicString* Key(TorvicString* name)
{
    if (name == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentNullException>(), "Value cannot be null.\nParameter name: key");
    return reinterpret_cast<System::StringInstanceMethods*>(name)->ToLowerInvariant();
}

// The frame (slot 7) enters the table before the line entry and the text block.
constexpr int32_t kEntryOrder[kGUISkinSlotCount] = {0,  1,  2,  3,  6,  4,  5,  7,  8,  9,
                                                    10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
} // namespace

void GUISkin::Construct()
{
    ScriptableObject::Construct();
    settings = GUISettings::New();
    styleTable = nullptr;
    m_CustomStyles = System::Collections::Generic::TorvicNewArrayOf<GUIStyle*>(1);
}

GUIStyle*& GUISkin::Slot(int32_t index)
{
    static GUIStyle* GUISkin::*const s_Slots[kGUISkinSlotCount] = {
        &GUISkin::m_Panel,          &GUISkin::m_PushButton,      &GUISkin::m_CheckBox,      &GUISkin::m_Caption,
        &GUISkin::m_LineEntry,      &GUISkin::m_TextBlock,       &GUISkin::m_Frame,         &GUISkin::m_HSlider,
        &GUISkin::m_HSliderKnob,    &GUISkin::m_VSlider,         &GUISkin::m_VSliderKnob,   &GUISkin::m_HScrollbar,
        &GUISkin::m_HScrollbarKnob, &GUISkin::m_HScrollbarStart, &GUISkin::m_HScrollbarEnd, &GUISkin::m_VScrollbar,
        &GUISkin::m_VScrollbarKnob, &GUISkin::m_VScrollbarStart, &GUISkin::m_VScrollbarEnd, &GUISkin::m_ScrollArea,
    };
    return this->*s_Slots[index];
}

GUIStyle* GUISkin::get_errorStyle()
{
    if (errorStyle == nullptr)
        errorStyle = GUIStyle::New();
    return errorStyle;
}

void GUISkin::BuildStyleCache()
{
    for (int32_t i = 0; i < kGUISkinSlotCount; ++i)
    {
        if (Slot(i) == nullptr)
            Slot(i) = GUIStyle::New();
    }
    styleTable = StyleTable::New();
    for (int32_t index : kEntryOrder)
    {
        TorvicString* name = SkinText(kGUISkinSlotNames[index]);
        styleTable->set_Item(Key(name), Slot(index));
        Slot(index)->set_name(name);
    }
    for (int32_t i = 0; m_CustomStyles != nullptr && i < TorvicArrayLength(m_CustomStyles); ++i)
    {
        if (GUIStyle* custom = TorvicArrayAt(m_CustomStyles, i))
            styleTable->set_Item(Key(custom->get_name()), custom);
    }
    GUIStyle* error = get_errorStyle();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

GUIStyle* GUISkin::FindStyle(TorvicString* styleName)
{
    if (Object::op_Equality(this, nullptr))
    {
        Debug::LogError(reinterpret_cast<System::Object*>(SkinText("The GUI skin has been destroyed.")));
        return nullptr;
    }
    if (styleTable == nullptr)
        BuildStyleCache();
    GUIStyle* style = nullptr;
    styleTable->TryGetValue(Key(styleName), style);
    return style;
}

GUIStyle* GUISkin::GetStyle(TorvicString* styleName)
{
    if (GUIStyle* style = FindStyle(styleName))
        return style;
    Event* event = Event::get_current();
    System::Object* type = nullptr;
    if (event != nullptr)
    {
        const EventType value = event->get_type();
        type = reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<EventType>(), &value));
    }
    Debug::LogWarning(reinterpret_cast<System::Object*>(System::StringMethods::Format(
        SkinText("Unable to find the GUI style '{0}' in skin '{1}' for event {2}"),
        reinterpret_cast<System::Object*>(styleName), reinterpret_cast<System::Object*>(get_name()), type)));
    return get_errorStyle();
}

void GUISkin::MakeCurrent()
{
    current = this;
    GUIStyle::SetDefaultFont(font);
    if (skinChanged != nullptr)
        System::TorvicInvokeDelegate(skinChanged);
}

TORVIC_CLASS(kIMGUIAssembly, GUISkin, ScriptableObject, "VorunEngine", "GUISkin",
             kIMGUIClass | kTorvicTypeSerializable | kTorvicTypeSealed)
{
    using T = GUISkin;
    Field("font", &T::font, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Panel", &T::m_Panel, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_PushButton", &T::m_PushButton, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_CheckBox", &T::m_CheckBox, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Caption", &T::m_Caption, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_LineEntry", &T::m_LineEntry, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_TextBlock", &T::m_TextBlock, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Frame", &T::m_Frame, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HSlider", &T::m_HSlider, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HSliderKnob", &T::m_HSliderKnob, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VSlider", &T::m_VSlider, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VSliderKnob", &T::m_VSliderKnob, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HScrollbar", &T::m_HScrollbar, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HScrollbarKnob", &T::m_HScrollbarKnob, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HScrollbarStart", &T::m_HScrollbarStart, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HScrollbarEnd", &T::m_HScrollbarEnd, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VScrollbar", &T::m_VScrollbar, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VScrollbarKnob", &T::m_VScrollbarKnob, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VScrollbarStart", &T::m_VScrollbarStart, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VScrollbarEnd", &T::m_VScrollbarEnd, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ScrollArea", &T::m_ScrollArea, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_CustomStyles", &T::m_CustomStyles, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("settings", &T::settings, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("styleTable", &T::styleTable, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    StaticField("errorStyle", &T::errorStyle, kTorvicFieldPrivate);
    StaticField("skinChanged", &T::skinChanged, kIMGUIInternalField);
    StaticField("current", &T::current, kIMGUIInternalField);
    Constructor<&T::Construct>();
    Method<&T::get_font>("get_font", kIMGUIAccessor);
    Method<&T::get_settings>("get_settings", kIMGUIAccessor);
    Method<&T::get_customStyles>("get_customStyles", kIMGUIAccessor);
    Method<&T::get_box>("get_box", kIMGUIAccessor);
    Method<&T::get_button>("get_button", kIMGUIAccessor);
    Method<&T::get_label>("get_label", kIMGUIAccessor);
    Method<&T::get_textField>("get_textField", kIMGUIAccessor);
    Method<&T::get_horizontalScrollbar>("get_horizontalScrollbar", kIMGUIAccessor);
    Method<&T::get_verticalScrollbar>("get_verticalScrollbar", kIMGUIAccessor);
    Method<&T::get_scrollView>("get_scrollView", kIMGUIAccessor);
    Method<&T::get_errorStyle>("get_errorStyle", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::FindStyle>("FindStyle", kTorvicMethodPublic);
    Method<&T::GetStyle>("GetStyle", kTorvicMethodPublic);
    Method<&T::MakeCurrent>("MakeCurrent", kIMGUIInternal);
    Method<&T::BuildStyleCache>("BuildStyleCache", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
