/*
 * Keeps at most one live fade object in a static field and lets callers fade it like any other
 * tween target. Creating an object stores it, and moving, fading or destroying it first asks
 * HasScreenFade. Without an object the fades log an error, while moving and destroying do nothing.
 * The screen texture is built on its own and is not attached to the object here.
 */
#pragma once
// The second class's screen-fade object (created, moved in depth, destroyed, and faded by its
// screen-fade tweens) and a screen-sized texture of one colour. Included by TweenEngine.cpp only.
// Main thread: the static field is touched there alone.
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/PluginScripts/TweenEngineDrawing.h"

namespace Managed
{
namespace TweenArguments
{
inline void LogNoScreenFade()
{
    LogText(&VorunEngine::Debug::LogError, "There is no screen-fade object to fade; create one first.");
}
} // namespace TweenArguments

template <TweenEngineClass C> bool TweenEngineOf<C>::HasScreenFade()
{
    // The class must be initialised before its static field is read, and callers rely on this call
    // having done it.
    torvic_class_init(TorvicClassOf<TweenEngineOf>());
    return VorunEngine::Object::op_Implicit(screenFadeObject);
}

template <TweenEngineClass C>
typename TweenEngineOf<C>::GameObject* TweenEngineOf<C>::CreateScreenFade(System::Object*, int32_t depth)
{
    // While an object lives, a second call gives null and not the existing object, so a caller
    // that needs it must keep the first result.
    if (HasScreenFade())
        return nullptr;
    auto* created = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
    if (created == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // sizeof counts the closing zero, so 11 - 1 passes just the 10 letters.
    static const char kName[] = "ScreenFade";
    created->Construct(torvic_string_new_utf8(kName, sizeof kName - 1));
    // Stored only once constructed, so an exception in the construction leaves the field as it
    // was.
    screenFadeObject = created;
    // The depth goes into z alone; SetScreenFadeDepth later changes z and keeps this x and y.
    created->get_transform()->set_position(Vector3{0.5f, 0.5f, static_cast<float>(depth)});
    return created;
}

template <TweenEngineClass C> typename TweenEngineOf<C>::GameObject* TweenEngineOf<C>::CreateScreenFade()
{
    torvic_class_init(TorvicClassOf<DefaultValues>());
    return CreateScreenFade(nullptr, DefaultValues::screenFadeDepth);
}

template <TweenEngineClass C> void TweenEngineOf<C>::SetScreenFadeDepth(int32_t depth)
{
    if (!HasScreenFade())
        return;
    Transform* placed = screenFadeObject->get_transform();
    Vector3 position = placed->get_position();
    position.z = static_cast<float>(depth);
    placed->set_position(position);
}

template <TweenEngineClass C> void TweenEngineOf<C>::DestroyScreenFade()
{
    // The field keeps the reference; the existence test then counts it absent.
    if (HasScreenFade())
        VorunEngine::Object::Destroy(screenFadeObject);
}

template <TweenEngineClass C> VorunEngine::Texture2D* TweenEngineOf<C>::MakeScreenTexture(VorunEngine::Color colour)
{
    using VorunEngine::Screen;
    auto* texture =
        reinterpret_cast<VorunEngine::Texture2D*>(torvic_object_new(TorvicClassOf<VorunEngine::Texture2D>()));
    if (texture == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    texture->Construct(Screen::get_width(), Screen::get_height(), static_cast<VorunEngine::TextureFormat>(5), false);
    // One array element per pixel: a 1920 by 1080 screen needs 2073600 colours. The size is that
    // of the moment, so a later change of resolution needs a new texture.
    const int32_t count = Screen::get_width() * Screen::get_height();
    auto* pixels = System::Collections::Generic::TorvicNewArrayOf<VorunEngine::Color>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(pixels, i) = colour;
    // The pixels must be set before Apply, which makes them take effect.
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

template <TweenEngineClass C> void TweenEngineOf<C>::ScreenFadeTo(System::Collections::Hashtable* table)
{
    if (!HasScreenFade())
        return TweenArguments::LogNoScreenFade();
    TintTo(screenFadeObject, table);
}

template <TweenEngineClass C> void TweenEngineOf<C>::ScreenFadeFrom(System::Collections::Hashtable* table)
{
    if (!HasScreenFade())
        return TweenArguments::LogNoScreenFade();
    TintFrom(screenFadeObject, table);
}

template <TweenEngineClass C> void TweenEngineOf<C>::ScreenFadeTo(float level, float seconds)
{
    using TweenArguments::Box;
    // Tested before the table is built, so nothing is allocated without an object. The level
    // travels under magnitude, which PrepareTintToward reads as the end alpha.
    if (!HasScreenFade())
        return TweenArguments::LogNoScreenFade();
    ScreenFadeTo(ShortTable(TweenKeys::magnitude.Get(), Box(level), TweenKeys::duration.Get(), Box(seconds)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ScreenFadeFrom(float level, float seconds)
{
    using TweenArguments::Box;
    if (!HasScreenFade())
        return TweenArguments::LogNoScreenFade();
    ScreenFadeFrom(ShortTable(TweenKeys::magnitude.Get(), Box(level), TweenKeys::duration.Get(), Box(seconds)));
}
} // namespace Managed
