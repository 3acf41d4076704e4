/*
 * Gives managed code its view of sprites and text assets by forwarding reads to the engine through
 * named internal calls. Numbers, flags and object references come back as return values;
 * rectangles and vectors are written by the engine into a zeroed local whose address the INTERNAL
 * forwarders pass on. Values are not kept here, so a repeated read asks the engine again; the
 * state that stays is one function slot per forwarder. The class blocks register the methods under
 * the names by which managed code finds them.
 */
#include "Managed/EngineApi/core/CoreModuleSprites.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
Rect Sprite::get_rect()
{
    // Zeroed first, so a field that the engine leaves unwritten reads as 0 and not as leftover
    // stack contents.
    Rect rect{};
    INTERNAL_get_rect(rect);
    return rect;
}

// If the engine raises an exception, control leaves before the return, so the caller does not
// receive the zeroed rectangle.
Rect Sprite::get_textureRect()
{
    Rect rect{};
    INTERNAL_get_textureRect(rect);
    return rect;
}

Texture2D* Sprite::get_texture()
{
    // The slot's function type must agree with the engine's function, since the call goes through
    // it unchecked. The sprite is the first argument there, although the name's parameter list is
    // empty: instance methods do not list their receiver.
    static std::atomic<Texture2D* (*)(Sprite*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Sprite::get_texture()")(this);
}

Texture2D* Sprite::get_associatedAlphaSplitTexture()
{
    static std::atomic<Texture2D* (*)(Sprite*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Sprite::get_associatedAlphaSplitTexture()")(this);
}

bool Sprite::get_packed()
{
    static std::atomic<bool (*)(Sprite*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Sprite::get_packed()")(this);
}

Vector4 Sprite::get_border()
{
    Vector4 border{};
    INTERNAL_get_border(border);
    return border;
}

float Sprite::get_pixelsPerUnit()
{
    static std::atomic<float (*)(Sprite*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Sprite::get_pixelsPerUnit()")(this);
}

// The managed signature says Rect&, which crosses to the engine as a plain pointer. It points at
// the caller's local, so the engine has to finish writing before it returns and must not keep the
// address.
void Sprite::INTERNAL_get_rect(Rect& value)
{
    static std::atomic<void (*)(Sprite*, Rect*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Sprite::INTERNAL_get_rect(VorunEngine.Rect&)")(this, &value);
}

void Sprite::INTERNAL_get_textureRect(Rect& value)
{
    static std::atomic<void (*)(Sprite*, Rect*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Sprite::INTERNAL_get_textureRect(VorunEngine.Rect&)")(this, &value);
}

void Sprite::INTERNAL_get_border(Vector4& value)
{
    static std::atomic<void (*)(Sprite*, Vector4*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Sprite::INTERNAL_get_border(VorunEngine.Vector4&)")(this, &value);
}

// ToString forwards here, so a change to this call also changes what a text asset prints.
TorvicString* TextAsset::get_text()
{
    static std::atomic<TorvicString* (*)(TextAsset*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TextAsset::get_text()")(this);
}

// Sprite is sealed while TextAsset below is not, so only the latter can serve as a managed base
// class.
TORVIC_CLASS(kCoreModuleAssembly, Sprite, Object, "VorunEngine", "Sprite", kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&Sprite::get_rect>("get_rect", kCoreModuleAccessor);
    Method<&Sprite::get_textureRect>("get_textureRect", kCoreModuleAccessor);
    Method<&Sprite::get_texture>("get_texture", kCoreModuleAccessor);
    Method<&Sprite::get_associatedAlphaSplitTexture>("get_associatedAlphaSplitTexture", kCoreModuleAccessor);
    Method<&Sprite::get_packed>("get_packed", kCoreModuleAccessor);
    Method<&Sprite::get_border>("get_border", kCoreModuleAccessor);
    Method<&Sprite::get_pixelsPerUnit>("get_pixelsPerUnit", kCoreModuleAccessor);
    // The three forwarders that fill a record are private: managed callers are meant to use the
    // getters, which supply the zeroed storage.
    Method<&Sprite::INTERNAL_get_rect>("INTERNAL_get_rect", kTorvicMethodPrivate);
    Method<&Sprite::INTERNAL_get_textureRect>("INTERNAL_get_textureRect", kTorvicMethodPrivate);
    Method<&Sprite::INTERNAL_get_border>("INTERNAL_get_border", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, TextAsset, Object, "VorunEngine", "TextAsset", kCoreModuleClass)
{
    Method<&TextAsset::get_text>("get_text", kCoreModuleAccessor);
    // Registered as a virtual, so a ToString call made through a plain Object reference also
    // yields the asset's text.
    Virtual<&TextAsset::ToString>("ToString");
}
} // namespace Managed::VorunEngine

namespace Managed::VorunEngine::Sprites
{
namespace
{
using VectorCall = void (*)(Sprite*, Vector4*);
} // namespace

// The sprite is an ordinary argument of a static method and is handed on without a null check, so
// the engine's function decides what a null sprite means.
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    Vector4 value{};
    INTERNAL_CALL_GetInnerUV(sprite, value);
    return value;
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    Vector4 value{};
    INTERNAL_CALL_GetOuterUV(sprite, value);
    return value;
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    Vector4 value{};
    INTERNAL_CALL_GetPadding(sprite, value);
    return value;
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    // Both components start at 0: if the engine wrote only x = 6, the caller would get (6, 0).
    Vector2 size{};
    Internal_GetMinSize(sprite, size);
    return size;
}

void DataUtility::INTERNAL_CALL_GetInnerUV(Sprite* sprite, Vector4& value)
{
    // The three vector calls share a function type but not a slot. With a common slot, whichever
    // name was resolved first would answer for the others too.
    static std::atomic<VectorCall> slot;
    TorvicInternalCall(
        slot, "VorunEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(VorunEngine.Sprite,VorunEngine.Vector4&)")(
        sprite, &value);
}

void DataUtility::INTERNAL_CALL_GetOuterUV(Sprite* sprite, Vector4& value)
{
    static std::atomic<VectorCall> slot;
    TorvicInternalCall(
        slot, "VorunEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(VorunEngine.Sprite,VorunEngine.Vector4&)")(
        sprite, &value);
}

void DataUtility::INTERNAL_CALL_GetPadding(Sprite* sprite, Vector4& value)
{
    static std::atomic<VectorCall> slot;
    TorvicInternalCall(
        slot, "VorunEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(VorunEngine.Sprite,VorunEngine.Vector4&)")(
        sprite, &value);
}

void DataUtility::Internal_GetMinSize(Sprite* sprite, Vector2& output)
{
    // Spelled out instead of using VectorCall, because this function writes a two-component
    // vector; the wider type would let the engine write past the caller's local.
    static std::atomic<void (*)(Sprite*, Vector2*)> slot;
    TorvicInternalCall(
        slot, "VorunEngine.Sprites.DataUtility::Internal_GetMinSize(VorunEngine.Sprite,VorunEngine.Vector2&)")(sprite,
                                                                                                               &output);
}

TORVIC_CLASS(kCoreModuleAssembly, DataUtility, System::Object, "VorunEngine.Sprites", "DataUtility",
             kCoreModuleStaticClass)
{
    Method<&DataUtility::GetInnerUV>("GetInnerUV");
    Method<&DataUtility::GetOuterUV>("GetOuterUV");
    Method<&DataUtility::GetPadding>("GetPadding");
    Method<&DataUtility::GetMinSize>("GetMinSize");
    Method<&DataUtility::INTERNAL_CALL_GetInnerUV>("INTERNAL_CALL_GetInnerUV", kTorvicMethodPrivate);
    Method<&DataUtility::INTERNAL_CALL_GetOuterUV>("INTERNAL_CALL_GetOuterUV", kTorvicMethodPrivate);
    Method<&DataUtility::INTERNAL_CALL_GetPadding>("INTERNAL_CALL_GetPadding", kTorvicMethodPrivate);
    Method<&DataUtility::Internal_GetMinSize>("Internal_GetMinSize", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::Sprites
