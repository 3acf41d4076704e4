/*
 * Builds an argument table from alternating keys and values and hands it to TweenEngine, once in
 * each behaviour's Start. Both go through StartTable, so they differ only in the kind of tween,
 * the amount, the easing and the delay.
 */
#include "Managed/PluginScripts/TweenOnStart.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>

namespace Managed
{
namespace
{
System::Object* Key(const char* text)
{
    return reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, std::strlen(text)));
}

template <class T> System::Object* Boxed(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

// The table of an x amount, an easing, a back-and-forth repeat and a delay.
System::Collections::Hashtable* StartTable(System::Object* amount, const char* easing, double delay)
{
    // Keys stand at even places with their value right after, so a new setting is added as a pair.
    // The count below follows the list: eight items for four pairs.
    System::Object* const values[] = {
        Key("xaxis"),      amount,       Key("easing"), Key(easing), Key("repeat"), Key("backandforth"),
        Key("startdelay"), Boxed(delay),
    };
    constexpr int32_t kCount = sizeof(values) / sizeof(values[0]);
    TorvicArrayOf<System::Object*>* items = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(kCount);
    for (int32_t i = 0; i < kCount; ++i)
        TorvicArrayAt(items, i) = values[i];
    return TweenEngine::Hash(items);
}
} // namespace

void MoveTweenOnStart::Start()
{
    // The amount is boxed as an int32 and the delay as a double; the started tween holds them as
    // floats, 2.0 and 0.1.
    TweenEngine::TravelRelative(get_gameObject(), StartTable(Boxed<int32_t>(2), "QuadraticInOut", 0.1));
}

void RotateTweenOnStart::Start()
{
    TweenEngine::TurnRelative(get_gameObject(), StartTable(Boxed(0.25), "CubicOut", 0.4));
}

TORVIC_CLASS(kPluginScriptsAssembly, MoveTweenOnStart, VorunEngine::MonoBehaviour, "", "MoveTweenOnStart",
             kTorvicTypePublic)
{
    Method<&MoveTweenOnStart::Start>("Start", kTorvicMethodPrivate);
}

TORVIC_CLASS(kPluginScriptsAssembly, RotateTweenOnStart, VorunEngine::MonoBehaviour, "", "RotateTweenOnStart",
             kTorvicTypePublic)
{
    Method<&RotateTweenOnStart::Start>("Start", kTorvicMethodPrivate);
}
} // namespace Managed
