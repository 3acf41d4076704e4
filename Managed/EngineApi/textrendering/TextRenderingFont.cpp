#include "Managed/EngineApi/textrendering/TextRenderingFont.h"

#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"
#include "Managed/EngineApi/textrendering/TextRenderingAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
TorvicClass* FontActionClass()
{
    TorvicClass* argument = TorvicClassOf<Font>();
    return torvic_class_inflate(TorvicClassOf<System::Action_1>(), &argument, 1);
}

// Replaces the event by `change(current)` with compare-and-swap, again when another writer got
// in between.
template <class Change> void SwapEvent(Change change)
{
    std::atomic_ref<System::Action_1*> slot(Font::s_FontTextureRebuilt);
    System::Action_1* current = slot.load();
    for (;;)
    {
        System::Delegate* next = change(current);
        if (next != nullptr && next->klass != FontActionClass())
            TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
        if (slot.compare_exchange_weak(current, static_cast<System::Action_1*>(next)))
            return;
    }
}
} // namespace

void Font::Construct() { Internal_CreateFont(this, nullptr); }

void Font::Internal_CreateFont(Font* self, TorvicString* name)
{
    static std::atomic<void (*)(Font*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Font::Internal_CreateFont(VorunEngine.Font,System.String)")(self, name);
}

Material* Font::get_material()
{
    static std::atomic<Material* (*)(Font*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Font::get_material()")(this);
}

bool Font::HasCharacter(char16_t c)
{
    static std::atomic<bool (*)(Font*, char16_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Font::HasCharacter(System.Char)")(this, c);
}

bool Font::get_dynamic()
{
    static std::atomic<bool (*)(Font*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Font::get_dynamic()")(this);
}

int32_t Font::get_fontSize()
{
    static std::atomic<int32_t (*)(Font*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Font::get_fontSize()")(this);
}

void Font::add_fontTextureRebuilt(System::Action_1* value)
{
    SwapEvent([value](System::Action_1* current) { return System::Delegate::Combine(current, value); });
}

void Font::remove_fontTextureRebuilt(System::Action_1* value)
{
    SwapEvent([value](System::Action_1* current) { return System::Delegate::Remove(current, value); });
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (System::Action_1* handlers = s_FontTextureRebuilt)
        System::TorvicInvokeDelegate(handlers, font);
    if (font == nullptr)
        TorvicRaiseNullReference();
    if (font->textureRebuildCallback != nullptr)
        System::TorvicInvokeDelegate(font->textureRebuildCallback);
}

TORVIC_CLASS(kTextRenderingAssembly, FontStyle, System::Enum, "VorunEngine", "FontStyle",
             kTextRenderingClass | kTorvicTypeSealed)
{
    Value("Normal", FontStyle::Normal);
    Value("Bold", FontStyle::Bold);
    Value("Italic", FontStyle::Italic);
    Value("BoldAndItalic", FontStyle::BoldAndItalic);
}

TORVIC_CLASS(kTextRenderingAssembly, Font, Object, "VorunEngine", "Font", kTextRenderingClass | kTorvicTypeSealed)
{
    Attribute<NativeTypeNameAttribute>(NativeTypeNamed("TextRendering::Font"));
    Field("textureRebuildCallback", &Font::textureRebuildCallback, kTorvicFieldPrivate);
    StaticField("fontTextureRebuilt", &Font::s_FontTextureRebuilt, kTorvicFieldPrivate);
    Constructor<&Font::Construct>();
    Method<&Font::get_material>("get_material", kTextRenderingAccessor);
    Method<&Font::HasCharacter>("HasCharacter");
    Method<&Font::get_dynamic>("get_dynamic", kTextRenderingAccessor);
    Method<&Font::get_fontSize>("get_fontSize", kTextRenderingAccessor);
    Method<&Font::add_fontTextureRebuilt>("add_fontTextureRebuilt", kTextRenderingAccessor);
    Method<&Font::remove_fontTextureRebuilt>("remove_fontTextureRebuilt", kTextRenderingAccessor);
    Method<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal", kTorvicMethodPrivate);
    Method<&Font::Internal_CreateFont>("Internal_CreateFont", kTorvicMethodPrivate);
}

TORVIC_CLASS(kTextRenderingAssembly, FontTextureRebuildCallback, System::MulticastDelegate, "",
             "TextureRebuildCallback", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<Font>();
}
} // namespace Managed::VorunEngine
