// The engine side of VorunEngine.GUIStyle's and GUIStyleState's records: styles and stand-alone
// states their parameterless constructors create and their finalisers free, the states and
// offsets inside a style, and the style's plain settings. A null wrapper or a released record
// raises "GetRef". Main thread (records and settings) and the runtime's finaliser thread
// (Cleanup).
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyleState.h"
#include "Modules/IMGUI/Bindings/GUINativeRecords.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
namespace Api = Managed::VorunEngine;
using Obj = ScriptingObjectPtr;

// Every call looks the record up in the wrapper again and keeps no reference between calls. The
// raise happens before the dereference, so callers below use the result without a null check.
GUIStyle& Style(Obj self) { return *GetNativeHandleOrRaise<GUIStyle>(self); }
GUIStyleState& State(Obj self) { return *GetNativeHandleOrRaise<GUIStyleState>(self); }

void StyleInit(Api::GUIStyle* self) { self->nativePtr = NewGUINativeRecord<GUIStyle>(); }
// Null-safe; the name goes with the record.
void StyleCleanup(Api::GUIStyle* self)
{
    auto* style = static_cast<GUIStyle*>(self->nativePtr);
    // Cleared before the delete, so the wrapper never points at a freed record: a later
    // Style(self) finds null and raises.
    self->nativePtr = nullptr;
    DeleteGUINativeRecord(style);
}
ScriptingStringPtr GetName(Obj self) { return ScriptingStringNew(Style(self).m_Name.c_str()); }
void SetName(Obj self, ScriptingStringPtr name)
{
    // Resolved before the string is converted, so a released style raises with its name untouched.
    GUIStyle& style = Style(self);
    ScriptingStringArgument text(name);
    // The EngineString is built in the same statement as ToUTF8(), because c_str() points into
    // that call's result.
    style.m_Name = EngineString(text.ToUTF8().c_str());
}
// index 0-7 and 0-3: the managed side passes no other values.
void GetStyleStatePtr(Obj self, int32_t index, void** pointer) { *pointer = &Style(self).m_States[index]; }
void GetRectOffsetPtr(Obj self, int32_t index, void** pointer)
{
    // The pointer handed out lies inside the style's own record. It stays valid until StyleCleanup
    // frees the style and must not be freed on its own.
    GUIStyle& style = Style(self);
    // The position in this list is the index the managed side passes: 0 border, 1 margin, 2
    // padding, 3 overflow, so index 2 yields &m_Padding. Reordering it would still compile but
    // hand out the wrong offsets.
    RectOffset* const offsets[] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    *pointer = offsets[index];
}
int32_t GetImagePosition(Obj self) { return Style(self).m_ImagePosition; }
// The flag is stored as a number; any value but 0 reads as true.
bool GetWordWrap(Obj self) { return Style(self).m_WordWrap != 0; }
float GetFixedWidth(Obj self) { return Style(self).m_FixedWidth; }
float GetFixedHeight(Obj self) { return Style(self).m_FixedHeight; }
bool GetStretchWidth(Obj self) { return Style(self).m_StretchWidth != 0; }
// Writes exactly 1 or 0, the form the getter's comparison with 0 expects.
void SetStretchWidth(Obj self, bool value) { Style(self).m_StretchWidth = value ? 1 : 0; }
bool GetStretchHeight(Obj self) { return Style(self).m_StretchHeight != 0; }
void SetStretchHeight(Obj self, bool value) { Style(self).m_StretchHeight = value ? 1 : 0; }
// Turns a stored instance ID into a managed wrapper. ID 0 means no object and gives null without a
// lookup.
Obj WrapperOf(int32_t instanceID)
{
    return instanceID != 0 ? ScriptingWrapperForObject(ResolvePPtr(instanceID)) : nullptr;
}
// The style holds its font as an instance ID, not as a pointer, so the object is resolved on each
// read.
Obj GetFont(Obj self) { return WrapperOf(Style(self).m_Font); }
// Null clears it.
void SetDefaultFont(Obj font)
{
    // The reverse of WrapperOf: a null wrapper becomes ID 0.
    GUIStyle::SetDefaultFont(font != nullptr ? GetInstanceIDFromScriptingWrapper(font) : 0);
}
// Vectors and colours cross the boundary through pointers, in both directions, while the floats
// and flags above go by value.
void GetContentOffset(Obj self, Vector2f* value) { *value = Style(self).m_ContentOffset; }
void SetContentOffset(Obj self, const Vector2f* value) { Style(self).m_ContentOffset = *value; }

// A stand-alone state: no background, black text.
void StateInit(Api::GUIStyleState* self) { self->nativePtr = NewGUINativeRecord<GUIStyleState>(); }
void StateCleanup(Api::GUIStyleState* self)
{
    auto* state = static_cast<GUIStyleState*>(self->nativePtr);
    // Same order as in StyleCleanup. Only a record from StateInit may be freed here: the pointers
    // GetStyleStatePtr gives out are elements of a style's m_States array.
    self->nativePtr = nullptr;
    DeleteGUINativeRecord(state);
}
Obj GetBackground(Obj self) { return WrapperOf(State(self).background); }
void SetTextColor(Obj self, const ColorRGBAf* color) { State(self).textColor = *color; }

// Adjacent literals join, so "GUIStyle::Init" becomes "VorunEngine.GUIStyle::Init". The cast drops
// the function's signature, so the compiler can't check that its parameters match the managed
// declaration; both have to be changed together.
#define VORUN_STYLE_CALL(name, function)                                                                               \
    {                                                                                                                  \
        "VorunEngine." name, reinterpret_cast<const void*>(&function)                                                  \
    }
const InternalCallDefinition kStyleCalls[] = {
    VORUN_STYLE_CALL("GUIStyle::Init", StyleInit),
    VORUN_STYLE_CALL("GUIStyle::Cleanup", StyleCleanup),
    VORUN_STYLE_CALL("GUIStyle::get_name", GetName),
    VORUN_STYLE_CALL("GUIStyle::set_name", SetName),
    VORUN_STYLE_CALL("GUIStyle::INTERNAL_CALL_GetStyleStatePtr", GetStyleStatePtr),
    VORUN_STYLE_CALL("GUIStyle::INTERNAL_CALL_GetRectOffsetPtr", GetRectOffsetPtr),
    VORUN_STYLE_CALL("GUIStyle::get_imagePosition", GetImagePosition),
    VORUN_STYLE_CALL("GUIStyle::get_wordWrap", GetWordWrap),
    VORUN_STYLE_CALL("GUIStyle::get_fixedWidth", GetFixedWidth),
    VORUN_STYLE_CALL("GUIStyle::get_fixedHeight", GetFixedHeight),
    VORUN_STYLE_CALL("GUIStyle::get_stretchWidth", GetStretchWidth),
    VORUN_STYLE_CALL("GUIStyle::set_stretchWidth", SetStretchWidth),
    VORUN_STYLE_CALL("GUIStyle::get_stretchHeight", GetStretchHeight),
    VORUN_STYLE_CALL("GUIStyle::set_stretchHeight", SetStretchHeight),
    VORUN_STYLE_CALL("GUIStyle::GetFontInternal", GetFont),
    VORUN_STYLE_CALL("GUIStyle::SetDefaultFont", SetDefaultFont),
    VORUN_STYLE_CALL("GUIStyle::INTERNAL_get_contentOffset", GetContentOffset),
    VORUN_STYLE_CALL("GUIStyle::INTERNAL_set_contentOffset", SetContentOffset),
    VORUN_STYLE_CALL("GUIStyleState::Init", StateInit),
    VORUN_STYLE_CALL("GUIStyleState::Cleanup", StateCleanup),
    VORUN_STYLE_CALL("GUIStyleState::GetBackgroundInternal", GetBackground),
    VORUN_STYLE_CALL("GUIStyleState::INTERNAL_set_textColor", SetTextColor),
};
#undef VORUN_STYLE_CALL
// Defined after kStyleCalls on purpose: objects in one source file are initialised in order, so
// the array is complete when this constructor receives it. std::size keeps the count right when
// entries are added.
const InternalCallTable g_StyleCalls(0, kStyleCalls, std::size(kStyleCalls));
} // namespace
