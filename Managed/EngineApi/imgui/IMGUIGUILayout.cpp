#include "Managed/EngineApi/imgui/IMGUIGUILayout.h"

#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutGroup.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutSizers.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::VorunEngine
{
namespace
{
// A missing skin raises as the managed member access would.
GUISkin* LayoutSkin()
{
    GUISkin* skin = GUI::get_skin();
    if (skin == nullptr)
        TorvicRaiseNullReference();
    return skin;
}

template <class T> System::Object* Boxed(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}
} // namespace

void GUILayout::Label(TorvicString* text, Options* options)
{
    DoLabel(GUIContent::Temp(text), LayoutSkin()->get_label(), options);
}

void GUILayout::DoLabel(GUIContent* content, GUIStyle* style, Options* options)
{
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}

void GUILayout::Box(TorvicString* text, Options* options)
{
    DoBox(GUIContent::Temp(text), LayoutSkin()->get_box(), options);
}

void GUILayout::DoBox(GUIContent* content, GUIStyle* style, Options* options)
{
    GUI::BoxWithStyle(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Button(TorvicString* text, Options* options)
{
    return DoButton(GUIContent::Temp(text), LayoutSkin()->get_button(), options);
}

bool GUILayout::DoButton(GUIContent* content, GUIStyle* style, Options* options)
{
    return GUI::ButtonWithStyle(GUILayoutUtility::GetRect(content, style, options), content, style);
}

TorvicString* GUILayout::TextField(TorvicString* text, Options* options)
{
    return DoTextField(text, -1, false, LayoutSkin()->get_textField(), options);
}

TorvicString* GUILayout::DoTextField(TorvicString* text, int32_t maxLength, bool multiline, GUIStyle* style,
                                     Options* options)
{
    const int32_t id = GUIUtility::GetControlIDForFocus(FocusType::Keyboard);
    GUIContent* content = GUIContent::Temp(text);
    const bool focused = id == GUIUtility::get_keyboardControl();
    if (focused)
    {
        TorvicString* composition = Input::get_compositionString();
        if (composition != nullptr && composition->length > 0)
        {
            if (text == nullptr)
                TorvicRaiseNullReference();
            std::u16string composed(text->chars, static_cast<size_t>(text->length));
            composed.append(composition->chars, static_cast<size_t>(composition->length));
            content = GUIContent::Temp(torvic_string_new_utf16(composed.data(), static_cast<int32_t>(composed.size())));
        }
    }
    const Rect rect = GUILayoutUtility::GetRect(content, style, options);
    if (focused)
        content = GUIContent::Temp(text);
    GUI::DoTextField(rect, id, content, multiline, maxLength, style);
    return content->get_text();
}

int32_t GUILayout::ButtonGrid(int32_t selected, TorvicArrayOf<TorvicString*>* texts, int32_t xCount, Options* options)
{
    return ButtonGridWithStyle(selected, GUIContent::TempArray(texts), xCount, LayoutSkin()->get_button(), options);
}

int32_t GUILayout::ButtonGridWithStyle(int32_t selected, TorvicArrayOf<GUIContent*>* contents, int32_t xCount,
                                       GUIStyle* style, Options* options)
{
    return GUI::ButtonGrid(GUIGridSizer::GetRect(contents, xCount, style, options), selected, contents, xCount, style);
}

void GUILayout::BeginHorizontal(Options* options)
{
    GUIContent::EnsureInitialized();
    BeginHorizontalWithStyle(GUIContent::none, GUIStyle::get_none(), options);
}

void GUILayout::BeginHorizontalWithStyle(GUIContent* content, GUIStyle* style, Options* options)
{
    GUIContent::EnsureInitialized();
    GUILayoutGroup* g = GUILayoutUtility::BeginLayoutGroup(
        style, options, reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<GUILayoutGroup>())));
    g->isVertical = false;
    if (style != GUIStyle::get_none() || content != GUIContent::none)
        GUI::BoxWithStyle(g->rect, content, style);
}

void GUILayout::EndHorizontal() { GUILayoutUtility::EndLayoutGroup(); }

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, Options* options)
{
    GUISkin* skin = LayoutSkin();
    return BeginScrollViewWithStyles(scrollPosition, false, false, skin->get_horizontalScrollbar(),
                                     skin->get_verticalScrollbar(), skin->get_scrollView(), options);
}

Vector2 GUILayout::BeginScrollViewWithStyles(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                             GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                             GUIStyle* background, Options* options)
{
    GUIUtility::CheckOnGUI();
    GUILayoutGroup* group = GUILayoutUtility::BeginLayoutGroup(
        background, nullptr,
        reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<GUIScrollGroup>())));
    if (group == nullptr || group->klass != TorvicClassOf<GUIScrollGroup>())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    auto* g = static_cast<GUIScrollGroup*>(group);
    Event* event = Event::get_current();
    if (event == nullptr)
        TorvicRaiseNullReference();
    if (event->get_type() == EventType::Layout)
    {
        g->isVertical = true;
        g->resetCoords = true;
        g->stretchWidth = 1;
        g->stretchHeight = 1;
        g->horizontalScrollbar = horizontalScrollbar;
        g->verticalScrollbar = verticalScrollbar;
        g->needsVerticalScrollbar = alwaysShowVertical;
        g->needsHorizontalScrollbar = alwaysShowHorizontal;
        g->ApplyOptions(options);
    }
    return GUI::BeginScrollView(g->rect, scrollPosition, Rect{0.0f, 0.0f, g->clientWidth, g->clientHeight},
                                alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                background);
}

void GUILayout::EndScrollView() { EndScrollViewHandlingWheel(true); }

void GUILayout::EndScrollViewHandlingWheel(bool handleScrollWheel)
{
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndScrollView(handleScrollWheel);
}

GUILayoutOption* GUILayout::Width(float width)
{
    return GUILayoutOption::New(GUILayoutOptionType::fixedWidth, Boxed(width));
}

GUILayoutOption* GUILayout::Height(float height)
{
    return GUILayoutOption::New(GUILayoutOptionType::fixedHeight, Boxed(height));
}

GUILayoutOption* GUILayout::ExpandHeight(bool expand)
{
    return GUILayoutOption::New(GUILayoutOptionType::stretchHeight, Boxed<int32_t>(expand ? 1 : 0));
}

TORVIC_CLASS(kIMGUIAssembly, GUILayout, System::Object, "VorunEngine", "GUILayout", kIMGUIClass)
{
    using T = GUILayout;
    Method<&T::Label>("Label");
    Method<&T::DoLabel>("DoLabel", kTorvicMethodPrivate);
    Method<&T::Box>("Box");
    Method<&T::DoBox>("DoBox", kTorvicMethodPrivate);
    Method<&T::Button>("Button");
    Method<&T::DoButton>("DoButton", kTorvicMethodPrivate);
    Method<&T::TextField>("TextField");
    Method<&T::DoTextField>("DoTextField", kTorvicMethodPrivate);
    Method<&T::ButtonGrid>("ButtonGrid");
    Method<&T::ButtonGridWithStyle>("ButtonGrid");
    Method<&T::BeginHorizontal>("BeginHorizontal");
    Method<&T::BeginHorizontalWithStyle>("BeginHorizontal");
    Method<&T::EndHorizontal>("EndHorizontal");
    Method<&T::BeginScrollView>("BeginScrollView");
    Method<&T::BeginScrollViewWithStyles>("BeginScrollView");
    Method<&T::EndScrollView>("EndScrollView");
    Method<&T::EndScrollViewHandlingWheel>("EndScrollView", kIMGUIInternal);
    Method<&T::Width>("Width");
    Method<&T::Height>("Height");
    Method<&T::ExpandHeight>("ExpandHeight");
}
} // namespace Managed::VorunEngine
