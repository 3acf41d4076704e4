#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace Managed::VorunEngine
{
namespace
{
RectOffset* OffsetWrapper(GUIStyle* style, RectOffset*& cache, int32_t index)
{
    if (cache == nullptr)
    {
        void* pointer = nullptr;
        GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(style, index, pointer);
        cache = reinterpret_cast<RectOffset*>(torvic_object_new(TorvicClassOf<RectOffset>()));
        cache->ConstructOver(style, pointer);
    }
    return cache;
}
} // namespace

void GUIStyle::InitializeStatics() { drawKeyboardFocus = true; }

GUIStyle* GUIStyle::New()
{
    auto* style = reinterpret_cast<GUIStyle*>(torvic_object_new(TorvicClassOf<GUIStyle>()));
    style->Construct();
    return style;
}

void GUIStyle::Construct() { Init(); }

void GUIStyle::Finalize()
{
    ReleaseThenFinalize(*this, [this] { Cleanup(); });
}

GUIStyleState* GUIStyle::get_normal()
{
    if (m_Normal == nullptr)
    {
        void* pointer = nullptr;
        INTERNAL_CALL_GetStyleStatePtr(this, 0, pointer);
        m_Normal = GUIStyleState::GetStyleState(this, pointer);
    }
    return m_Normal;
}

RectOffset* GUIStyle::get_margin() { return OffsetWrapper(this, m_Margin, 1); }

RectOffset* GUIStyle::get_padding() { return OffsetWrapper(this, m_Padding, 2); }

TorvicString* GUIStyle::get_name()
{
    static std::atomic<TorvicString* (*)(GUIStyle*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::get_name()")(this);
}

void GUIStyle::set_name(TorvicString* value)
{
    static std::atomic<void (*)(GUIStyle*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::set_name(System.String)")(this, value);
}

int32_t GUIStyle::get_imagePosition()
{
    static std::atomic<int32_t (*)(GUIStyle*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::get_imagePosition()")(this);
}

bool GUIStyle::get_wordWrap()
{
    static std::atomic<bool (*)(GUIStyle*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::get_wordWrap()")(this);
}

Vector2 GUIStyle::get_contentOffset()
{
    Vector2 value{};
    INTERNAL_get_contentOffset(value);
    return value;
}

void GUIStyle::set_contentOffset(Vector2 value) { INTERNAL_set_contentOffset(value); }

void GUIStyle::set_Internal_clipOffset(Vector2 value) { INTERNAL_set_Internal_clipOffset(value); }

float GUIStyle::get_fixedWidth()
{
    static std::atomic<float (*)(GUIStyle*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::get_fixedWidth()")(this);
}

float GUIStyle::get_fixedHeight()
{
    static std::atomic<float (*)(GUIStyle*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::get_fixedHeight()")(this);
}

bool GUIStyle::get_stretchWidth()
{
    static std::atomic<bool (*)(GUIStyle*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::get_stretchWidth()")(this);
}

void GUIStyle::set_stretchWidth(bool value)
{
    static std::atomic<void (*)(GUIStyle*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::set_stretchWidth(System.Boolean)")(this, value);
}

bool GUIStyle::get_stretchHeight()
{
    static std::atomic<bool (*)(GUIStyle*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::get_stretchHeight()")(this);
}

void GUIStyle::set_stretchHeight(bool value)
{
    static std::atomic<void (*)(GUIStyle*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::set_stretchHeight(System.Boolean)")(this, value);
}

Font* GUIStyle::get_font()
{
    static std::atomic<Font* (*)(GUIStyle*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::GetFontInternal()")(this);
}

float GUIStyle::get_lineHeight() { return std::nearbyint(Internal_GetLineHeight(nativePtr)); }

bool GUIStyle::get_isHeightDependentOnWidth()
{
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != 2;
}

GUIStyle* GUIStyle::get_none()
{
    if (s_None == nullptr)
        s_None = New();
    return s_None;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    static std::atomic<void (*)(Font*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::SetDefaultFont(VorunEngine.Font)")(font);
}

void GUIStyle::SetMouseTooltip(TorvicString* tooltip, Rect screenRect)
{
    INTERNAL_CALL_SetMouseTooltip(tooltip, screenRect);
}

void GUIStyle::Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Internal_DrawArguments arguments{nativePtr,        position,   isHover ? 1 : 0,
                                     isActive ? 1 : 0, on ? 1 : 0, hasKeyboardFocus ? 1 : 0};
    Internal_Draw(content, arguments);
}

void GUIStyle::DrawEmpty(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    GUIContent::EnsureInitialized();
    Draw(position, GUIContent::none, isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::DrawWithControlID(Rect position, GUIContent* content, int32_t controlId, bool on)
{
    if (content == nullptr)
    {
        const char text[] = "GUIStyle.Draw was given no content; use GUIContent.none.";
        Debug::LogError(reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, sizeof(text) - 1)));
        return;
    }
    INTERNAL_CALL_Internal_Draw2(nativePtr, position, content, controlId, on);
}

TorvicString* GUIStyle::ToString()
{
    const char format[] = "GUIStyle '{0}'";
    return System::StringMethods::Format(torvic_string_new_utf8(format, sizeof(format) - 1),
                                         reinterpret_cast<System::Object*>(get_name()));
}

void GUIStyle::Init()
{
    static std::atomic<void (*)(GUIStyle*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::Init()")(this);
}

void GUIStyle::Cleanup()
{
    static std::atomic<void (*)(GUIStyle*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::Cleanup()")(this);
}

void GUIStyle::INTERNAL_CALL_GetStyleStatePtr(GUIStyle* self, int32_t index, void*& pointer)
{
    static std::atomic<void (*)(GUIStyle*, int32_t, void**)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(VorunEngine.GUIStyle,System.Int32,"
                             "System.IntPtr&)")(self, index, &pointer);
}

void GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(GUIStyle* self, int32_t index, void*& pointer)
{
    static std::atomic<void (*)(GUIStyle*, int32_t, void**)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(VorunEngine.GUIStyle,System.Int32,"
                             "System.IntPtr&)")(self, index, &pointer);
}

void GUIStyle::INTERNAL_get_contentOffset(Vector2& value)
{
    static std::atomic<void (*)(GUIStyle*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_get_contentOffset(VorunEngine.Vector2&)")(this, &value);
}

void GUIStyle::INTERNAL_set_contentOffset(Vector2& value)
{
    static std::atomic<void (*)(GUIStyle*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_set_contentOffset(VorunEngine.Vector2&)")(this, &value);
}

void GUIStyle::INTERNAL_set_Internal_clipOffset(Vector2& value)
{
    static std::atomic<void (*)(GUIStyle*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(VorunEngine.Vector2&)")(this,
                                                                                                             &value);
}

float GUIStyle::Internal_GetLineHeight(void* target)
{
    static std::atomic<float (*)(void*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)")(target);
}

void GUIStyle::Internal_Draw(GUIContent* content, Internal_DrawArguments& arguments)
{
    static std::atomic<void (*)(GUIContent*, Internal_DrawArguments*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::Internal_Draw(VorunEngine.GUIContent,"
                             "VorunEngine.Internal_DrawArguments&)")(content, &arguments);
}

void GUIStyle::INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, GUIContent* content, int32_t controlId,
                                            bool on)
{
    static std::atomic<void (*)(void*, Rect*, GUIContent*, int32_t, bool)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,VorunEngine.Rect&,"
                       "VorunEngine.GUIContent,System.Int32,System.Boolean)")(style, &position, content, controlId, on);
}

void GUIStyle::INTERNAL_CALL_SetMouseTooltip(TorvicString* tooltip, Rect& screenRect)
{
    static std::atomic<void (*)(TorvicString*, Rect*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_CALL_SetMouseTooltip(System.String,VorunEngine.Rect&)")(
        tooltip, &screenRect);
}

TORVIC_CLASS(kIMGUIAssembly, Internal_DrawArguments, System::ValueType, "VorunEngine", "Internal_DrawArguments",
             kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    using A = Internal_DrawArguments;
    Field("target", &A::target);
    Field("position", &A::position);
    Field("isHover", &A::isHover);
    Field("isActive", &A::isActive);
    Field("on", &A::on);
    Field("hasKeyboardFocus", &A::hasKeyboardFocus);
}

TORVIC_CLASS(kIMGUIAssembly, GUIStyle, System::Object, "VorunEngine", "GUIStyle",
             kIMGUIClass | kTorvicTypeSerializable | kTorvicTypeSequentialLayout)
{
    using T = GUIStyle;
    Field("nativePtr", &T::nativePtr, kIMGUIInternalField);
    Field("m_Normal", &T::m_Normal, kTorvicFieldPrivate);
    Field("m_Hover", &T::m_Hover, kTorvicFieldPrivate);
    Field("m_Active", &T::m_Active, kTorvicFieldPrivate);
    Field("m_Focused", &T::m_Focused, kTorvicFieldPrivate);
    Field("m_OnNormal", &T::m_OnNormal, kTorvicFieldPrivate);
    Field("m_OnHover", &T::m_OnHover, kTorvicFieldPrivate);
    Field("m_OnActive", &T::m_OnActive, kTorvicFieldPrivate);
    Field("m_OnFocused", &T::m_OnFocused, kTorvicFieldPrivate);
    Field("m_Border", &T::m_Border, kTorvicFieldPrivate);
    Field("m_Padding", &T::m_Padding, kTorvicFieldPrivate);
    Field("m_Margin", &T::m_Margin, kTorvicFieldPrivate);
    Field("m_Overflow", &T::m_Overflow, kTorvicFieldPrivate);
    StaticField("drawKeyboardFocus", &T::drawKeyboardFocus, kIMGUIInternalField);
    StaticField("s_None", &T::s_None, kTorvicFieldPrivate);
    StaticConstructor<&T::InitializeStatics>();
    Constructor<&T::Construct>();
    Finalizer<&T::Finalize>();
    Method<&T::get_normal>("get_normal", kIMGUIAccessor);
    Method<&T::get_margin>("get_margin", kIMGUIAccessor);
    Method<&T::get_padding>("get_padding", kIMGUIAccessor);
    Method<&T::get_name>("get_name", kIMGUIAccessor);
    Method<&T::set_name>("set_name", kIMGUIAccessor);
    Method<&T::get_imagePosition>("get_imagePosition", kIMGUIAccessor);
    Method<&T::get_wordWrap>("get_wordWrap", kIMGUIAccessor);
    Method<&T::get_contentOffset>("get_contentOffset", kIMGUIAccessor);
    Method<&T::set_contentOffset>("set_contentOffset", kIMGUIAccessor);
    Method<&T::set_Internal_clipOffset>("set_Internal_clipOffset", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::get_fixedWidth>("get_fixedWidth", kIMGUIAccessor);
    Method<&T::get_fixedHeight>("get_fixedHeight", kIMGUIAccessor);
    Method<&T::get_stretchWidth>("get_stretchWidth", kIMGUIAccessor);
    Method<&T::set_stretchWidth>("set_stretchWidth", kIMGUIAccessor);
    Method<&T::get_stretchHeight>("get_stretchHeight", kIMGUIAccessor);
    Method<&T::set_stretchHeight>("set_stretchHeight", kIMGUIAccessor);
    Method<&T::get_font>("get_font", kIMGUIAccessor);
    Method<&T::get_lineHeight>("get_lineHeight", kIMGUIAccessor);
    Method<&T::get_isHeightDependentOnWidth>("get_isHeightDependentOnWidth", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::get_none>("get_none", kIMGUIAccessor);
    Method<&T::SetDefaultFont>("SetDefaultFont", kIMGUIInternal);
    Method<&T::SetMouseTooltip>("SetMouseTooltip", kIMGUIInternal);
    Virtual<&T::ToString>("ToString");
    Method<&T::Draw>("Draw", kTorvicMethodPublic);
    Method<&T::DrawEmpty>("Draw", kTorvicMethodPublic);
    Method<&T::DrawWithControlID>("Draw", kTorvicMethodPublic);
    Method<&T::DrawForControl>("Draw", kTorvicMethodPublic);
    Method<&T::Internal_Draw>("Internal_Draw", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_Internal_Draw2>("INTERNAL_CALL_Internal_Draw2", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_SetMouseTooltip>("INTERNAL_CALL_SetMouseTooltip", kTorvicMethodPrivate);
    Method<&T::Init>("Init", kTorvicMethodPrivate);
    Method<&T::Cleanup>("Cleanup", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_GetStyleStatePtr>("INTERNAL_CALL_GetStyleStatePtr", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_GetRectOffsetPtr>("INTERNAL_CALL_GetRectOffsetPtr", kTorvicMethodPrivate);
    Method<&T::INTERNAL_get_contentOffset>("INTERNAL_get_contentOffset", kTorvicMethodPrivate);
    Method<&T::INTERNAL_set_contentOffset>("INTERNAL_set_contentOffset", kTorvicMethodPrivate);
    Method<&T::INTERNAL_set_Internal_clipOffset>("INTERNAL_set_Internal_clipOffset", kTorvicMethodPrivate);
    Method<&T::Internal_GetLineHeight>("Internal_GetLineHeight", kTorvicMethodPrivate);
    Method<&T::CalcSize>("CalcSize", kTorvicMethodPublic);
    Method<&T::CalcSizeWithConstraints>("CalcSizeWithConstraints", kIMGUIInternal);
    Method<&T::CalcHeight>("CalcHeight", kTorvicMethodPublic);
    Method<&T::CalcMinMaxWidth>("CalcMinMaxWidth", kTorvicMethodPublic);
    Method<&T::GetCursorPixelPosition>("GetCursorPixelPosition", kTorvicMethodPublic);
    Method<&T::GetCursorStringIndex>("GetCursorStringIndex", kTorvicMethodPublic);
    Method<&T::DrawCursor>("DrawCursor", kTorvicMethodPublic);
    Method<&T::DrawWithTextSelection>("DrawWithTextSelection", kTorvicMethodPublic);
    Method<&T::DrawWithTextSelectionPlain>("DrawWithTextSelection", kTorvicMethodPublic);
    Method<&T::DrawWithTextSelectionFull>("DrawWithTextSelection", kIMGUIInternal);
    Method<&T::Internal_CalcSize>("Internal_CalcSize", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_Internal_CalcSizeWithConstraints>("INTERNAL_CALL_Internal_CalcSizeWithConstraints",
                                                               kTorvicMethodPrivate);
    Method<&T::Internal_CalcHeight>("Internal_CalcHeight", kTorvicMethodPrivate);
    Method<&T::Internal_CalcMinMaxWidth>("Internal_CalcMinMaxWidth", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_Internal_GetCursorPixelPosition>("INTERNAL_CALL_Internal_GetCursorPixelPosition",
                                                              kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_Internal_GetCursorStringIndex>("INTERNAL_CALL_Internal_GetCursorStringIndex",
                                                            kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_Internal_DrawCursor>("INTERNAL_CALL_Internal_DrawCursor", kTorvicMethodPrivate);
    Method<&T::Internal_DrawWithTextSelection>("Internal_DrawWithTextSelection", kTorvicMethodPrivate);
    Method<&T::Internal_GetCursorFlashOffset>("Internal_GetCursorFlashOffset", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
