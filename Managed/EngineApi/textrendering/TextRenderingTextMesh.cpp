#include "Managed/EngineApi/textrendering/TextRenderingTextMesh.h"

#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"
#include "Managed/EngineApi/textrendering/TextRenderingAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
void TextMesh::set_text(TorvicString* value)
{
    static std::atomic<void (*)(TextMesh*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextMesh::set_text(System.String)")(this, value);
}

Font* TextMesh::get_font()
{
    static std::atomic<Font* (*)(TextMesh*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TextMesh::get_font()")(this);
}

void TextMesh::set_font(Font* value)
{
    static std::atomic<void (*)(TextMesh*, Font*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextMesh::set_font(VorunEngine.Font)")(this, value);
}

void TextMesh::set_fontSize(int32_t value)
{
    static std::atomic<void (*)(TextMesh*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextMesh::set_fontSize(System.Int32)")(this, value);
}

void TextMesh::set_anchor(TextAnchor value)
{
    static std::atomic<void (*)(TextMesh*, TextAnchor)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextMesh::set_anchor(VorunEngine.TextAnchor)")(this, value);
}

Color TextMesh::get_color()
{
    Color value{};
    INTERNAL_get_color(value);
    return value;
}

void TextMesh::set_color(Color value) { INTERNAL_set_color(value); }

void TextMesh::INTERNAL_get_color(Color& value)
{
    static std::atomic<void (*)(TextMesh*, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextMesh::INTERNAL_get_color(VorunEngine.Color&)")(this, &value);
}

void TextMesh::INTERNAL_set_color(Color& value)
{
    static std::atomic<void (*)(TextMesh*, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextMesh::INTERNAL_set_color(VorunEngine.Color&)")(this, &value);
}

TORVIC_CLASS(kTextRenderingAssembly, TextMesh, Component, "VorunEngine", "TextMesh",
             kTextRenderingClass | kTorvicTypeSealed)
{
    Attribute<NativeTypeNameAttribute>(NativeTypeNamed("TextRenderingPrivate::TextMesh"));
    Method<&TextMesh::set_text>("set_text", kTextRenderingAccessor);
    Method<&TextMesh::get_font>("get_font", kTextRenderingAccessor);
    Method<&TextMesh::set_font>("set_font", kTextRenderingAccessor);
    Method<&TextMesh::set_fontSize>("set_fontSize", kTextRenderingAccessor);
    Method<&TextMesh::set_anchor>("set_anchor", kTextRenderingAccessor);
    Method<&TextMesh::get_color>("get_color", kTextRenderingAccessor);
    Method<&TextMesh::set_color>("set_color", kTextRenderingAccessor);
    Method<&TextMesh::INTERNAL_get_color>("INTERNAL_get_color", kTorvicMethodPrivate);
    Method<&TextMesh::INTERNAL_set_color>("INTERNAL_set_color", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
