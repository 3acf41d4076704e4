#include "Managed/EngineApi/imgui/IMGUIGUILayoutEntry.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUINewObject.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <algorithm>
#include <cstdio>

namespace Managed::VorunEngine
{
namespace
{
template <class T> T Unboxed(System::Object* value)
{
    if (value == nullptr)
        TorvicRaiseNullReference();
    if (value->klass != TorvicClassOf<T>())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), "Specified cast is not valid.");
    return *static_cast<T*>(torvic_object_unbox(reinterpret_cast<TorvicObject*>(value)));
}
} // namespace

GUILayoutOption* GUILayoutOption::New(GUILayoutOptionType type, System::Object* value)
{
    auto* option = NewIMGUIObject<GUILayoutOption>();
    option->Construct(static_cast<int32_t>(type), value);
    return option;
}

void GUILayoutOption::Construct(int32_t newType, System::Object* newValue)
{
    type = newType;
    value = newValue;
}

float GUILayoutOption::FloatValue() { return Unboxed<float>(value); }

int32_t GUILayoutOption::IntValue() { return Unboxed<int32_t>(value); }

void GUILayoutEntry::InitializeStatics()
{
    dummyRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    indent = 0;
}

GUILayoutEntry* GUILayoutEntry::New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                    TorvicArrayOf<GUILayoutOption*>* options)
{
    auto* entry = NewIMGUIObject<GUILayoutEntry>();
    entry->ConstructWithOptions(minWidth, maxWidth, minHeight, maxHeight, style, options);
    return entry;
}

void GUILayoutEntry::Construct(float newMinWidth, float newMaxWidth, float newMinHeight, float newMaxHeight,
                               GUIStyle* newStyle)
{
    style = GUIStyle::get_none();
    minWidth = newMinWidth;
    maxWidth = newMaxWidth;
    minHeight = newMinHeight;
    maxHeight = newMaxHeight;
    set_style(newStyle != nullptr ? newStyle : GUIStyle::get_none());
}

void GUILayoutEntry::ConstructWithOptions(float newMinWidth, float newMaxWidth, float newMinHeight, float newMaxHeight,
                                          GUIStyle* newStyle, TorvicArrayOf<GUILayoutOption*>* options)
{
    style = GUIStyle::get_none();
    minWidth = newMinWidth;
    maxWidth = newMaxWidth;
    minHeight = newMinHeight;
    maxHeight = newMaxHeight;
    set_style(newStyle);
    VirtualApplyOptions(options);
}

void GUILayoutEntry::set_style(GUIStyle* value)
{
    style = value;
    VirtualApplyStyleSettings(value);
}

RectOffset* GUILayoutEntry::get_margin()
{
    if (style == nullptr)
        TorvicRaiseNullReference();
    return style->get_margin();
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    rect.x = x;
    rect.width = width;
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    rect.y = y;
    rect.height = height;
}

void GUILayoutEntry::ApplyStyleSettings(GUIStyle* newStyle)
{
    if (newStyle == nullptr)
        TorvicRaiseNullReference();
    stretchWidth = newStyle->get_fixedWidth() == 0.0f && newStyle->get_stretchWidth() ? 1 : 0;
    stretchHeight = newStyle->get_fixedHeight() == 0.0f && newStyle->get_stretchHeight() ? 1 : 0;
    style = newStyle;
}

void GUILayoutEntry::ApplyOptions(TorvicArrayOf<GUILayoutOption*>* options)
{
    if (options == nullptr)
        return;
    const int32_t count = TorvicArrayLength(options);
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutOption* option = TorvicArrayAt(options, i);
        if (option == nullptr)
            TorvicRaiseNullReference();
        switch (static_cast<GUILayoutOptionType>(option->type))
        {
        case GUILayoutOptionType::fixedWidth:
            minWidth = maxWidth = option->FloatValue();
            stretchWidth = 0;
            break;
        case GUILayoutOptionType::fixedHeight:
            minHeight = maxHeight = option->FloatValue();
            stretchHeight = 0;
            break;
        case GUILayoutOptionType::minWidth:
            minWidth = option->FloatValue();
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case GUILayoutOptionType::maxWidth:
            maxWidth = option->FloatValue();
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case GUILayoutOptionType::minHeight:
            minHeight = option->FloatValue();
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case GUILayoutOptionType::maxHeight:
            maxHeight = option->FloatValue();
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case GUILayoutOptionType::stretchWidth: stretchWidth = option->IntValue(); break;
        case GUILayoutOptionType::stretchHeight: stretchHeight = option->IntValue(); break;
        default: break;
        }
    }
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

std::string GUILayoutEntry::SizeText(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
    return text;
}

std::string GUILayoutEntry::DescribeEntry()
{
    const auto number = &SizeText;
    std::string text(static_cast<size_t>(std::max(indent, 0)), ' ');
    text += style != nullptr ? TorvicStringToUtf8(style->get_name()) : "<no style>";
    text += ":" + std::string(klass->name) + " (" + number(rect.x) + "-" + number(rect.get_xMax()) + ", " +
            number(rect.y) + "-" + number(rect.get_yMax()) + ") - W: " + number(minWidth) + "-" + number(maxWidth) +
            (stretchWidth != 0 ? "+" : "") + ", H: " + number(minHeight) + "-" + number(maxHeight) +
            (stretchHeight != 0 ? "+" : "");
    return text;
}

TorvicString* GUILayoutEntry::ToString()
{
    const std::string text = DescribeEntry();
    return torvic_string_new_utf8(text.c_str(), text.size());
}

RectOffset* GUILayoutEntry::Margin() { return TorvicCallVirtual<&GUILayoutEntry::get_margin>(this); }

void GUILayoutEntry::VirtualCalcWidth() { TorvicCallVirtual<&GUILayoutEntry::CalcWidth>(this); }

void GUILayoutEntry::VirtualCalcHeight() { TorvicCallVirtual<&GUILayoutEntry::CalcHeight>(this); }

void GUILayoutEntry::VirtualSetHorizontal(float x, float width)
{
    TorvicCallVirtual<&GUILayoutEntry::SetHorizontal>(this, x, width);
}

void GUILayoutEntry::VirtualSetVertical(float y, float height)
{
    TorvicCallVirtual<&GUILayoutEntry::SetVertical>(this, y, height);
}

void GUILayoutEntry::VirtualApplyStyleSettings(GUIStyle* newStyle)
{
    TorvicCallVirtual<&GUILayoutEntry::ApplyStyleSettings>(this, newStyle);
}

void GUILayoutEntry::VirtualApplyOptions(TorvicArrayOf<GUILayoutOption*>* options)
{
    TorvicCallVirtual<&GUILayoutEntry::ApplyOptions>(this, options);
}

TORVIC_CLASS(kIMGUIAssembly, GUILayoutOption, System::Object, "VorunEngine", "GUILayoutOption",
             kIMGUIClass | kTorvicTypeSealed)
{
    Field("type", &GUILayoutOption::type, kIMGUIInternalField);
    Field("value", &GUILayoutOption::value, kIMGUIInternalField);
    Constructor<&GUILayoutOption::Construct>();
}

TORVIC_CLASS(kIMGUIAssembly, GUILayoutEntry, System::Object, "VorunEngine", "GUILayoutEntry", kIMGUIClass)
{
    using T = GUILayoutEntry;
    Field("minWidth", &T::minWidth);
    Field("maxWidth", &T::maxWidth);
    Field("minHeight", &T::minHeight);
    Field("maxHeight", &T::maxHeight);
    Field("rect", &T::rect);
    Field("stretchWidth", &T::stretchWidth);
    Field("stretchHeight", &T::stretchHeight);
    Field("style", &T::style, kTorvicFieldPrivate);
    StaticField("dummyRect", &T::dummyRect, kIMGUIInternalField);
    StaticField("indent", &T::indent, kIMGUIInternalField);
    StaticConstructor<&T::InitializeStatics>();
    Constructor<&T::Construct>();
    Constructor<&T::ConstructWithOptions>();
    Method<&T::get_style>("get_style", kIMGUIAccessor);
    Method<&T::set_style>("set_style", kIMGUIAccessor);
    Virtual<&T::get_margin>("get_margin", kIMGUIAccessor);
    Virtual<&T::CalcWidth>("CalcWidth");
    Virtual<&T::CalcHeight>("CalcHeight");
    Virtual<&T::SetHorizontal>("SetHorizontal");
    Virtual<&T::SetVertical>("SetVertical");
    Virtual<&T::ApplyStyleSettings>("ApplyStyleSettings");
    Virtual<&T::ApplyOptions>("ApplyOptions");
    Virtual<&T::ToString>("ToString");
}
} // namespace Managed::VorunEngine
