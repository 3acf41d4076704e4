/*
 * Shows an overlay with a fade until the user has dismissed it once, which a key in PlayerPrefs
 * remembers. Showing and hiding both go through one tween that drives the canvas group's alpha by
 * calling back into this component by method name. Hiding ends with the object being deactivated,
 * and showing activates it before its tween starts. The helpers at the top pack the tween's
 * settings into the managed hashtable it takes.
 */
#include "Samples/Demo/Scripts/FirstRunOverlay.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <initializer_list>

namespace Managed::Demo
{
namespace
{
// Wraps a plain value in a managed object of its own type, because the argument array holds only
// object references.
template <class T> System::Object* Boxed(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

System::Object* Key(const char* text) { return reinterpret_cast<System::Object*>(AppText(text)); }

using System::Collections::Generic::TorvicNewArrayOf;

// Items must alternate key and value, in that order. Fade passes ten items for showing and twelve
// for hiding.
System::Collections::Hashtable* Arguments(std::initializer_list<System::Object*> items)
{
    auto* array = TorvicNewArrayOf<System::Object*>(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (System::Object* item : items)
        TorvicArrayAt(array, i++) = item;
    return TweenEngine::Hash(array);
}
} // namespace

// Default fade length, handed to the tween as its duration.
void FirstRunOverlay::Construct() { fadeTime = 0.5f; }

// Awake runs before Start, which already needs the canvas group.
void FirstRunOverlay::Awake() { canvasGroup = GetComponentInChildren<VorunEngine::CanvasGroup>(); }

void FirstRunOverlay::Start()
{
    // Starts out transparent and inactive, so a dismissed overlay is left that way; otherwise Show
    // activates it again.
    VorunEngine::AR::NotNull(canvasGroup)->set_alpha(0.0f);
    get_gameObject()->SetActive(false);
    // Only the key's presence counts, not the value stored under it.
    if (!VorunEngine::PlayerPrefs::HasKey(AppText(kDismissedKey)))
        Show();
}

void FirstRunOverlay::Show()
{
    VorunEngine::AR::NotNull(canvasGroup)->set_alpha(0.0f);
    get_gameObject()->SetActive(true);
    VorunEngine::AR::NotNull(scrollbar)->set_value(1.0f);
    Fade(0.0f, 1.0f, false);
}

void FirstRunOverlay::Hide() { Fade(1.0f, 0.0f, true); }

// Stores the key before the fade begins, so the choice does not depend on the fade finishing. Hide
// on its own stores nothing, and the overlay appears again at the next Start.
void FirstRunOverlay::Dismiss()
{
    VorunEngine::PlayerPrefs::SetInt(AppText(kDismissedKey), 1);
    Hide();
}

void FirstRunOverlay::SetAlpha(float value) { VorunEngine::AR::NotNull(canvasGroup)->set_alpha(value); }

void FirstRunOverlay::Deactivate() { get_gameObject()->SetActive(false); }

void FirstRunOverlay::Fade(float from, float to, bool deactivateAtEnd)
{
    // Ease type 4 of the engine's enumeration.
    const auto ease = static_cast<TweenEngine::EaseKind>(4);
    System::Object* easing =
        reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<TweenEngine::EaseKind>(), &ease));
    // Show runs 0 to 1 with no finish callback; Hide runs 1 to 0 and adds Deactivate as the last
    // pair. The start value is fixed, so a fade does not pick up from the current alpha.
    System::Collections::Hashtable* arguments =
        deactivateAtEnd
            ? Arguments({Key("startvalue"), Boxed(from), Key("toward"), Boxed(to), Key("duration"), Boxed(fadeTime),
                         Key("easing"), easing, Key("onstep"), Key("SetAlpha"), Key("onfinish"), Key("Deactivate")})
            : Arguments({Key("startvalue"), Boxed(from), Key("toward"), Boxed(to), Key("duration"), Boxed(fadeTime),
                         Key("easing"), easing, Key("onstep"), Key("SetAlpha")});
    TweenEngine::AnimateValue(get_gameObject(), arguments);
}

TORVIC_CLASS(kDemoScriptAssembly, FirstRunOverlay, VorunEngine::MonoBehaviour, "Demo", "FirstRunOverlay",
             kTorvicTypePublic)
{
    Field("fadeTime", &FirstRunOverlay::fadeTime);
    Field("canvasGroup", &FirstRunOverlay::canvasGroup, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("scrollbar", &FirstRunOverlay::scrollbar);
    Constructor<&FirstRunOverlay::Construct>();
    Method<&FirstRunOverlay::Awake>("Awake", kTorvicMethodPrivate);
    Method<&FirstRunOverlay::Start>("Start", kTorvicMethodPrivate);
    Method<&FirstRunOverlay::Show>("Show");
    Method<&FirstRunOverlay::Hide>("Hide");
    Method<&FirstRunOverlay::Dismiss>("Dismiss");
    // The tween is given SetAlpha and Deactivate as strings, so these registered names must match
    // the ones in Fade.
    Method<&FirstRunOverlay::SetAlpha>("SetAlpha");
    Method<&FirstRunOverlay::Deactivate>("Deactivate");
}

} // namespace Managed::Demo
