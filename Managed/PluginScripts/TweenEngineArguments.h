/*
 * Carries a tween's settings from the caller to the component that runs it. A table is built from
 * pairs, its numbers become floats and its keys lower case, and Attach puts it in the registry
 * before adding the component. On waking, the component searches the registry for the table whose
 * object entry is its own game object and copies the settings into its fields. The registry is the
 * only link between the two sides, so that order matters. Normalising matters as well, because
 * settings are later unboxed as exactly float or bool and looked up under fixed keys.
 */
#pragma once
// The argument tables: building and normalising them, registering one and adding its component
// (Attach), and the component's adoption of its table when it wakes. Included by TweenEngine.cpp
// only. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Managed/PluginScripts/TweenEngineKeys.h"
#include "Platform/Torvic/ClassLibrary/CorlibGuid.h"
#include "Platform/Torvic/TorvicException.h"

#include <cmath>
#include <cstring>

namespace Managed
{
namespace TweenArguments
{
inline System::Object* AsObject(TorvicString* text) { return reinterpret_cast<System::Object*>(text); }

inline void LogText(void (*log)(System::Object*), const char* text)
{
    log(AsObject(torvic_string_new_utf8(text, std::strlen(text))));
}

// A table value read as T the way a C# cast does: a value type must be boxed exactly as T (null
// raises System.NullReferenceException), a reference is cast (null stays null).
template <class T> T Read(System::Object* value)
{
    if constexpr (kTorvicIsReference<T>)
        return reinterpret_cast<T>(VorunEngine::CastToClass(value, TorvicClassOf<std::remove_pointer_t<T>>()));
    else
    {
        // Tested before the cast, since a null has nothing to unbox. The class must match exactly:
        // a boxed int 2 cannot be read as a float here, which is why plain numbers are converted
        // beforehand.
        if (value == nullptr)
            TorvicRaiseNullReference();
        return *static_cast<T*>(torvic_object_unbox(VorunEngine::CastToClass(value, TorvicClassOf<T>())));
    }
}

template <class T> System::Object* Box(T value)
{
    // Takes the address of this function's own copy; the box receives its contents and does not
    // depend on the caller's variable.
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

inline System::Collections::Hashtable* NewTable(int32_t capacity)
{
    auto* table = reinterpret_cast<System::Collections::Hashtable*>(
        torvic_object_new(TorvicClassOf<System::Collections::Hashtable>()));
    if (table == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // Allocation alone does not run the constructor, so the table is not usable before this call.
    table->Construct(capacity);
    return table;
}

// True when invariant lower-casing leaves the text as it is: ASCII without capitals (any other
// character is left to the lower-casing itself).
inline bool IsLowerCaseAscii(const TorvicString* text)
{
    // "time" passes, while "Time" does not. A lower-case letter outside ASCII fails too, which
    // only means that the full lower-casing is run on it.
    for (int32_t i = 0; i < text->length; ++i)
        if (text->chars[i] >= u'\x80' || (text->chars[i] >= u'A' && text->chars[i] <= u'Z'))
            return false;
    return true;
}

// The entries of a table, walked through its enumerator.
template <class F> void ForEachEntry(System::Collections::Hashtable* table, F&& visit)
{
    if (table == nullptr)
        TorvicRaiseNullReference();
    auto* entries = reinterpret_cast<System::Collections::HashtableEnumerator*>(table->GetEnumerator());
    // The visitor must not change the table it walks: a Hashtable enumerator raises on its next
    // MoveNext once the table has been modified.
    while (entries->MoveNext())
    {
        const System::Collections::DictionaryEntry entry = entries->get_Entry();
        visit(entry._key, entry._value);
    }
}
} // namespace TweenArguments

// Reads the items as alternating keys and values. An odd count logs an error and returns null, so
// a caller has to expect that.
template <TweenEngineClass C>
System::Collections::Hashtable* TweenEngineOf<C>::Hash(TorvicArrayOf<System::Object*>* items)
{
    using namespace TweenArguments;
    const int32_t count = TorvicArrayLength(items);
    if (count % 2 != 0)
    {
        LogText(&VorunEngine::Debug::LogError, "Tween arguments must come in key and value pairs; an odd number of "
                                               "items was given, so no table was made.");
        return nullptr;
    }
    System::Collections::Hashtable* table = NewTable(count / 2);
    // Four items give the pairs at 0 and 2. Add raises on a null key or on a key given twice, so a
    // repeated setting does not silently replace the first.
    for (int32_t i = 0; i < count - 1; i += 2)
        table->Add(TorvicArrayAt(items, i), TorvicArrayAt(items, i + 1));
    return table;
}

// Replaces boxed ints and doubles by floats in the caller's own table. Large values lose
// precision: the int 16777217 becomes 16777216. The result tells whether all keys are already
// lower-case ASCII strings and says nothing about the numbers.
template <TweenEngineClass C> bool TweenEngineOf<C>::ConvertPlainNumbers(System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    auto isPlainNumber = [](System::Object* value) {
        // Compares the exact class, so a boxed enumeration value is not taken for an int and
        // reaches ReadEnumeration unchanged.
        return value != nullptr &&
               (value->klass == TorvicClassOf<int32_t>() || value->klass == TorvicClassOf<double>());
    };
    bool anyNumber = false;
    bool lowerCaseKeys = true;
    ForEachEntry(table,
                 [&](System::Object* key, System::Object* value)
                 {
                     anyNumber = anyNumber || isPlainNumber(value);
                     // The class test must come before the text test, which reads the key as a
                     // string without checking it.
                     lowerCaseKeys = lowerCaseKeys && key->klass == TorvicClassOf<TorvicString>() &&
                                     IsLowerCaseAscii(reinterpret_cast<TorvicString*>(key));
                 });
    // Converted while walking a copy, so the caller's table changes under no enumeration; a table
    // without plain numbers needs neither.
    if (!anyNumber)
        return lowerCaseKeys;
    System::Collections::Hashtable* scratch = NewTable(table->get_Count());
    ForEachEntry(table, [&](System::Object* key, System::Object* value) { scratch->Add(key, value); });
    ForEachEntry(scratch,
                 [&](System::Object* key, System::Object* value)
                 {
                     if (value == nullptr)
                         return;
                     // Replaces the value under an existing key. The walk is over scratch, so
                     // writing to table is allowed here.
                     if (value->klass == TorvicClassOf<int32_t>())
                         table->set_Item(key, Box(static_cast<float>(Read<int32_t>(value))));
                     else if (value->klass == TorvicClassOf<double>())
                         table->set_Item(key, Box(static_cast<float>(Read<double>(value))));
                 });
    return lowerCaseKeys;
}

// Builds a new table and leaves the given one alone. Values are shared with it, and a key that is
// not a string raises in the cast.
template <TweenEngineClass C>
System::Collections::Hashtable* TweenEngineOf<C>::LowerCasedCopy(System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    System::Collections::Hashtable* result = NewTable(table->get_Count());
    ForEachEntry(table,
                 [&](System::Object* key, System::Object* value)
                 {
                     auto* text = Read<TorvicString*>(key);
                     if (text == nullptr)
                         TorvicRaiseNullReference();
                     // A key lower-casing leaves as it is serves as its own lower-cased text.
                     System::Object* lowered =
                         IsLowerCaseAscii(text)
                             ? key
                             : AsObject(reinterpret_cast<System::StringInstanceMethods*>(text)->ToLowerInvariant());
                     // Add raises when two keys become equal, so a table with both "Time" and
                     // "time" is refused here instead of one entry winning by chance.
                     result->Add(lowered, value);
                 });
    return result;
}

// Has a side effect on its argument: the number conversion stays in the caller's table, while the
// lower-cased keys appear only in the returned copy. The copy is made even if the keys needed no
// change, so the caller's table is not the one that gets registered.
template <TweenEngineClass C>
System::Collections::Hashtable* TweenEngineOf<C>::NormalizeArgs(System::Collections::Hashtable* table)
{
    if (table == nullptr)
        TorvicRaiseNullReference();
    ConvertPlainNumbers(table);
    return LowerCasedCopy(table);
}

template <TweenEngineClass C> TorvicString* TweenEngineOf<C>::NewTweenId()
{
    return System::Guid::NewGuid().ToString();
}

// Expects a normalised table. An id or object entry already present is kept. The object entry
// should be the target itself, because the new component finds its table by comparing that entry
// with its own game object.
template <TweenEngineClass C> void TweenEngineOf<C>::Attach(GameObject* target, System::Collections::Hashtable* table)
{
    torvic_class_init(TorvicClassOf<TweenEngineOf>());
    if (table == nullptr || target == nullptr)
        TorvicRaiseNullReference();
    if (!table->Contains(TweenKeys::tweenid.Get()))
        table->set_Item(TweenKeys::tweenid.Get(), TweenArguments::AsObject(NewTweenId()));
    if (!table->Contains(TweenKeys::object.Get()))
        table->set_Item(TweenKeys::object.Get(), target);
    // Inserted at the front, so that with several tweens on one object the search in AdoptArgs
    // meets the newest table first.
    registry->Insert(0, table);
    // Comes last because the component looks for its table in the registry as it wakes and removes
    // itself if there is none.
    target->AddComponent(VorunEngine::TypeOf<TweenEngineOf>());
}

// Accepts either a boxed value of the enumeration or its name in any letter case. A missing key
// returns absent without a message; a value that cannot be read logs the warning and returns
// fallback.
template <TweenEngineClass C>
template <class E>
int32_t TweenEngineOf<C>::ReadEnumeration(TweenKey& key, int32_t absent, int32_t fallback, const char* warning)
{
    using namespace TweenArguments;
    if (!args->Contains(key.Get()))
        return absent;
    System::Object* value = args->get_Item(key.Get());
    if (value != nullptr && value->klass == TorvicClassOf<E>())
        return static_cast<int32_t>(Read<E>(value));
    try
    {
        // A plain number has become a float by now and fails this cast, so it ends in the fallback
        // as an unknown name does.
        TorvicString* text = Read<TorvicString*>(value);
        // Enum.Parse also accepts digits, so the text "99" yields 99 even if no member has that
        // value. Users of the result cannot assume a named member; Eased checks its range for that
        // reason.
        System::Object* parsed = System::Enum::Parse(VorunEngine::TypeOf<E>(), text, true);
        return static_cast<int32_t>(Read<E>(parsed));
    }
    catch (const TorvicManagedException& e)
    {
        // Only managed exceptions derived from System.Exception count as an unreadable value;
        // anything else goes on to the caller.
        if (!e.IsInstanceOf(TorvicClassOf<System::Exception>()))
            throw;
    }
    LogText(&VorunEngine::Debug::LogWarning, warning);
    return fallback;
}

template <TweenEngineClass C> void TweenEngineOf<C>::AdoptArgs()
{
    using namespace TweenArguments;
    using Defaults = DefaultValues;
    torvic_class_init(TorvicClassOf<TweenEngineOf>());
    torvic_class_init(TorvicClassOf<DefaultValues>());
    GameObject* own = get_gameObject();
    for (int32_t i = 0; i < registry->get_Count(); ++i)
    {
        System::Collections::Hashtable* table = registry->get_Item(i);
        // Compares references, and the first match ends the search. Together with the insertion at
        // the front, this picks the latest table registered for the object.
        if (Read<GameObject*>(table->get_Item(TweenKeys::object.Get())) == own)
        {
            args = table;
            break;
        }
    }
    // Returns before any setting is read, since the readers below all use args. Awake still
    // carries on after this return.
    if (args == nullptr)
    {
        LogText(&VorunEngine::Debug::LogError, "A tween component found no registered arguments for its game "
                                               "object and removes itself.");
        VorunEngine::Object::Destroy(this);
        return;
    }
    // A missing text entry gives null, as there is no default for it. The number and flag readers
    // take a default only when the key is missing; an entry of the wrong type raises.
    auto text = [&](TweenKey& key) { return Read<TorvicString*>(args->get_Item(key.Get())); };
    auto number = [&](TweenKey& key, float absent)
    { return args->Contains(key.Get()) ? Read<float>(args->get_Item(key.Get())) : absent; };
    auto flag = [&](TweenKey& key, bool absent)
    { return args->Contains(key.Get()) ? Read<bool>(args->get_Item(key.Get())) : absent; };
    tweenId = text(TweenKeys::tweenid);
    kind = text(TweenKeys::kind);
    label = text(TweenKeys::label);
    mode = text(TweenKeys::mode);
    duration = number(TweenKeys::duration, Defaults::defaultDuration);
    if (VorunEngine::Object::op_Implicit(GetComponent(VorunEngine::TypeOf<VorunEngine::Rigidbody>())))
        usesRigidbody = true;
    startDelay = number(TweenKeys::startdelay, Defaults::defaultDelay);
    // Here the two substitutes differ: a missing key takes the class default, while an unreadable
    // one takes 0, which the warning calls _Color.
    colorProperty =
        ReadEnumeration<ColorProperty>(TweenKeys::colorproperty, Defaults::defaultColorProperty, 0,
                                       "The tween's colorproperty names no colour property; _Color is used.");
    loopMode = ReadEnumeration<LoopMode>(TweenKeys::repeat, static_cast<int32_t>(LoopMode::Once),
                                         static_cast<int32_t>(LoopMode::Once),
                                         "The tween's repeat names no loop mode; it runs once.");
    easing = ReadEnumeration<EaseKind>(TweenKeys::easing, Defaults::defaultEasing, Defaults::defaultEasing,
                                       "The tween's easing names no easing curve; the default curve is used.");
    space = ReadEnumeration<VorunEngine::Space>(TweenKeys::coordspace, Defaults::defaultSpace, Defaults::defaultSpace,
                                                "The tween's coordspace names no coordinate space; self is used.");
    useLocal = flag(TweenKeys::uselocal, Defaults::defaultUseLocal);
    useRealTime = flag(TweenKeys::unscaled, Defaults::defaultUseRealTime);
    // Must follow the reading of easing, because it binds the curve that this number selects.
    BindEasing();
}

// The transform is cached first, as the apply functions work through ownTransform. The clock is
// read last, so the time spent adopting the table lies before lastRealTime.
template <TweenEngineClass C> void TweenEngineOf<C>::Awake()
{
    ownTransform = get_transform();
    AdoptArgs();
    lastRealTime = VorunEngine::Time::get_realtimeSinceStartup();
}
} // namespace Managed
