/*
 * Exposes the engine's input event to managed code as the Event class, with its type, pointer,
 * modifier and key data read and written through internal calls. The managed object holds no copy
 * of that data, so a getter may answer differently after a setter or Use has run. One shared
 * master event is made current for a display, while KeyboardEvent builds separate events from
 * strings such as "#f1" through a table of key names that is filled on first use. Equals,
 * GetHashCode and ToString first sort events into key, mouse and other types, and then look at the
 * data that matters for that kind. The class builders at the end register the enums and Event
 * under their managed names.
 */
#include "Managed/EngineApi/imgui/IMGUIEvent.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <string>

namespace Managed::VorunEngine
{
namespace
{
// Bits of the EventModifiers mask, kept as plain integers because the code below combines them
// with int32_t masks. They have to agree with the CapsLock and FunctionKey members registered at
// the end.
constexpr int32_t kCapsLock = 32;
constexpr int32_t kFunctionKey = 64;

// The length is passed explicitly, so the managed string gets exactly the bytes held in text.
TorvicString* Text(const std::string& text) { return torvic_string_new_utf8(text.c_str(), text.size()); }

bool IsKeyType(EventType type) { return type == EventType::KeyDown || type == EventType::KeyUp; }

// Decides whether Equals, GetHashCode and ToString use the pointer position. Values 0 to 3, 16, 20
// and 21 count as mouse types; any other, 6 for example, does not.
bool IsMouseType(EventType type)
{
    const int32_t value = static_cast<int32_t>(type);
    return (value >= 0 && value <= 3) || value == 16 || value == 20 || value == 21;
}

// What a named key does to the function-key bit (64) of the modifiers that KeyboardEvent has
// parsed from the prefix.
enum class FunctionBit
{
    // Leaves the modifiers as the prefix set them, with no second set_modifiers call.
    Keep,
    // Adds 64 to the prefix bits. These are only 1, 2, 4 and 8, so the addition cannot disturb
    // them.
    Set,
    Clear,
};

// One row of the key table: the spelling KeyboardEvent accepts and what it writes to the event for
// it.
struct KeyName
{
    // Must be lower case, because KeyboardEvent lowers its input before the lookup and an
    // upper-case letter here would never match.
    const char* name;
    char16_t character;
    // Cast straight to KeyCode, so it has to be the numeric value of the member meant. Two
    // spellings may share one value: "pgup" and "page up" both give 280.
    int32_t keyCode;
    FunctionBit function;
};

// Indices 0 to 48; a character of 0 sets none.
constexpr KeyName kKeyNames[] = {
    {"[0]", u'0', 256, FunctionBit::Keep},      {"[1]", u'1', 257, FunctionBit::Keep},
    {"[2]", u'2', 258, FunctionBit::Keep},      {"[3]", u'3', 259, FunctionBit::Keep},
    {"[4]", u'4', 260, FunctionBit::Keep},      {"[5]", u'5', 261, FunctionBit::Keep},
    {"[6]", u'6', 262, FunctionBit::Keep},      {"[7]", u'7', 263, FunctionBit::Keep},
    {"[8]", u'8', 264, FunctionBit::Keep},      {"[9]", u'9', 265, FunctionBit::Keep},
    {"[.]", u'.', 266, FunctionBit::Keep},      {"[/]", u'/', 267, FunctionBit::Keep},
    {"[-]", u'-', 269, FunctionBit::Keep},      {"[+]", u'+', 270, FunctionBit::Keep},
    {"[=]", u'=', 272, FunctionBit::Keep},      {"[equals]", u'=', 272, FunctionBit::Keep},
    {"[enter]", u'\n', 271, FunctionBit::Keep}, {"up", 0, 273, FunctionBit::Set},
    {"down", 0, 274, FunctionBit::Set},         {"left", 0, 276, FunctionBit::Set},
    {"right", 0, 275, FunctionBit::Set},        {"insert", 0, 277, FunctionBit::Set},
    {"home", 0, 278, FunctionBit::Set},         {"end", 0, 279, FunctionBit::Set},
    {"pgdown", 0, 281, FunctionBit::Set},       {"page up", 0, 280, FunctionBit::Set},
    {"pgup", 0, 280, FunctionBit::Set},         {"page down", 0, 281, FunctionBit::Set},
    {"backspace", 0, 8, FunctionBit::Set},      {"delete", 0, 127, FunctionBit::Set},
    {"tab", 0, 9, FunctionBit::Keep},           {"f1", 0, 282, FunctionBit::Set},
    {"f2", 0, 283, FunctionBit::Set},           {"f3", 0, 284, FunctionBit::Set},
    {"f4", 0, 285, FunctionBit::Set},           {"f5", 0, 286, FunctionBit::Set},
    {"f6", 0, 287, FunctionBit::Set},           {"f7", 0, 288, FunctionBit::Set},
    {"f8", 0, 289, FunctionBit::Set},           {"f9", 0, 290, FunctionBit::Set},
    {"f10", 0, 291, FunctionBit::Set},          {"f11", 0, 292, FunctionBit::Set},
    {"f12", 0, 293, FunctionBit::Set},          {"f13", 0, 294, FunctionBit::Set},
    {"f14", 0, 295, FunctionBit::Set},          {"f15", 0, 296, FunctionBit::Set},
    {"escape", 0, 27, FunctionBit::Keep},       {"return", u'\n', 13, FunctionBit::Clear},
    {"space", u' ', 32, FunctionBit::Clear},
};
// The dictionary stores positions in this table, so adding or dropping a row means changing this
// count and the index range noted above as well.
static_assert(std::size(kKeyNames) == 49);

// Maps each spelling to its index in kKeyNames rather than to a key code, so that one lookup
// yields the character, the key code and the function-bit rule together. The map is built on the
// first call and kept in a static field of Event.
System::Collections::Generic::Dictionary<TorvicString*, int32_t>* KeyNames()
{
    if (Event::s_KeyboardEventNames == nullptr)
    {
        auto* names = System::Collections::Generic::Dictionary<TorvicString*, int32_t>::New();
        // set_Item overwrites an existing key instead of raising, so if a spelling were listed
        // twice the later row would win.
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kKeyNames)); ++i)
            names->set_Item(Text(kKeyNames[i].name), i);
        // Stored only once it is full. If an allocation raises during the loop, the field stays
        // null and the next call starts afresh.
        Event::s_KeyboardEventNames = names;
    }
    return Event::s_KeyboardEventNames;
}

// Boxes under the enum's own class, so that Format prints a member name such as KeyDown and not
// its number.
System::Object* Box(EventType type)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<EventType>(), &type));
}
} // namespace

// A plain event belongs to display 0.
void Event::Construct() { Init(0); }

void Event::ConstructForDisplay(int32_t displayIndex) { Init(displayIndex); }

// Passes Cleanup as the release step, so the engine's side is let go when the managed object is
// finalized, without a call by its user.
void Event::Finalize()
{
    ReleaseThenFinalize(*this, [this] { Cleanup(); });
}

// Makes the one shared event current for a display. The object is created on the first call and
// reused from then on: a call with 0 and then one with 1 leave a single event, now on display 1.
// Code that keeps a reference to the current event will therefore see it change.
void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    // The event is constructed before its nativePtr is read below. Nothing in this file assigns
    // that field, so the value comes from outside the managed code, and Init has to run first.
    if (s_MasterEvent == nullptr)
    {
        s_MasterEvent = reinterpret_cast<Event*>(torvic_object_new(TorvicClassOf<Event>()));
        s_MasterEvent->ConstructForDisplay(displayIndex);
    }
    // Needed on each call, since the constructor sees only the display index of the first one.
    s_MasterEvent->set_displayIndex(displayIndex);
    s_Current = s_MasterEvent;
    // Managed code finds the current event through s_Current and the engine through this pointer,
    // so the two are set together; changing one alone would leave them on different events.
    Internal_SetNativeEvent(s_MasterEvent->nativePtr);
}

void Event::Internal_SetNativeEvent(void* native)
{
    // The wrappers here share this pattern: a static slot, kept between calls, for the function
    // found under the managed signature. The string and the function pointer type must describe
    // the same parameters, and the compiler does not compare them, so change both together.
    static std::atomic<void (*)(void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(native);
}

EventType Event::get_rawType()
{
    static std::atomic<EventType (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_rawType()")(this);
}

EventType Event::get_type()
{
    static std::atomic<EventType (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_type()")(this);
}

void Event::set_type(EventType type)
{
    static std::atomic<void (*)(Event*, EventType)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_type(VorunEngine.EventType)")(this, type);
}

EventType Event::GetTypeForControl(int32_t controlID)
{
    static std::atomic<EventType (*)(Event*, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::GetTypeForControl(System.Int32)")(this, controlID);
}

// The engine writes the vector through a reference parameter instead of returning it, so a zeroed
// local is passed for it to fill.
Vector2 Event::get_mousePosition()
{
    Vector2 position{};
    Internal_GetMousePosition(position);
    return position;
}

Vector2 Event::get_mouseDelta()
{
    Vector2 delta{};
    Internal_GetMouseDelta(delta);
    return delta;
}

void Event::Internal_GetMousePosition(Vector2& position)
{
    static std::atomic<void (*)(Event*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Internal_GetMousePosition(VorunEngine.Vector2&)")(this, &position);
}

void Event::Internal_GetMouseDelta(Vector2& delta)
{
    static std::atomic<void (*)(Event*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Internal_GetMouseDelta(VorunEngine.Vector2&)")(this, &delta);
}

void Event::set_modifiers(EventModifiers modifiers)
{
    static std::atomic<void (*)(Event*, EventModifiers)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_modifiers(VorunEngine.EventModifiers)")(this, modifiers);
}

// Bit 1 is the one KeyboardEvent sets for '#', so an event made from "#a" reports shift.
bool Event::get_shift() { return (static_cast<int32_t>(get_modifiers()) & 1) != 0; }

// Bit 4, which KeyboardEvent sets for '&'.
bool Event::get_alt() { return (static_cast<int32_t>(get_modifiers()) & 4) != 0; }

int32_t Event::get_clickCount()
{
    static std::atomic<int32_t (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_clickCount()")(this);
}

void Event::set_character(char16_t character)
{
    static std::atomic<void (*)(Event*, char16_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_character(System.Char)")(this, character);
}

void Event::set_keyCode(KeyCode keyCode)
{
    static std::atomic<void (*)(Event*, KeyCode)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_keyCode(VorunEngine.KeyCode)")(this, keyCode);
}

void Event::set_displayIndex(int32_t displayIndex)
{
    static std::atomic<void (*)(Event*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_displayIndex(System.Int32)")(this, displayIndex);
}

// Marks the event as used in the engine. For Repaint and Layout it logs a warning first but still
// goes on to Internal_Use, so the warning does not protect the event.
void Event::Use()
{
    const EventType type = get_type();
    if (type == EventType::Repaint || type == EventType::Layout)
    {
        const char* text = type == EventType::Repaint ? "Event.Use() should not be called for events of type Repaint"
                                                      : "Event.Use() should not be called for events of type Layout";
        Debug::LogWarning(reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, std::strlen(text))));
    }
    Internal_Use();
}

bool Event::get_isKey() { return IsKeyType(get_type()); }

bool Event::get_isMouse() { return IsMouseType(get_type()); }

// Builds a KeyDown event from a description made of modifier prefixes followed by a key name, in
// any letter case. The name is tried as a table entry, then as a single character, then as a
// KeyCode member. For "#^f1" the prefixes give 1 \| 2 = 3 and leave "f1", whose row sets key code
// 282 and adds the function bit, so the modifiers end as 67. An unknown name is logged and the
// event is still returned, without a key code set here.
Event* Event::KeyboardEvent(TorvicString* key)
{
    auto* event = reinterpret_cast<Event*>(torvic_object_new(TorvicClassOf<Event>()));
    event->Construct();
    event->set_type(EventType::KeyDown);
    // A null or empty description gives a KeyDown event with no modifiers, character or key code
    // set by this method.
    if (key == nullptr || key->length == 0)
        return event;
    int32_t modifiers = 0;
    int32_t start = 0;
    // Takes prefixes until the first character that is not one. They are combined with OR, so
    // their order and repeats make no difference: "#^a", "^#a" and "##^a" all give 3. A
    // description of prefixes alone, such as "#", leaves an empty name, which ends in the logged
    // error below.
    for (; start < key->length; ++start)
    {
        const char16_t c = key->chars[start];
        const int32_t bit = c == u'#' ? 1 : c == u'^' ? 2 : c == u'&' ? 4 : c == u'%' ? 8 : 0;
        if (bit == 0)
            break;
        modifiers |= bit;
    }
    // Set before the key is looked up, so the modifiers stay on the event whichever branch handles
    // the name, including the one that fails.
    event->set_modifiers(static_cast<EventModifiers>(modifiers));
    TorvicString* rest = torvic_string_new_utf16(key->chars + start, key->length - start);
    TorvicString* name = reinterpret_cast<System::StringInstanceMethods*>(rest)->ToLowerInvariant();

    int32_t index = -1;
    // index is valid only when the lookup succeeds, and it then lies within kKeyNames because
    // KeyNames fills the map from that table.
    if (KeyNames()->TryGetValue(name, index))
    {
        const KeyName& entry = kKeyNames[index];
        if (entry.character != 0)
            event->set_character(entry.character);
        event->set_keyCode(static_cast<KeyCode>(entry.keyCode));
        if (entry.function == FunctionBit::Set)
            event->set_modifiers(static_cast<EventModifiers>(modifiers | kFunctionKey));
        else if (entry.function == FunctionBit::Clear)
            event->set_modifiers(static_cast<EventModifiers>(modifiers & ~kFunctionKey));
        return event;
    }
    // A single character serves as its own key code: "a" gives character 'a' and key code 97. With
    // any modifier the character is cleared, so "#a" has key code 97 and character 0. "A" has
    // already been lowered and gives the same event as "a", without shift.
    if (name->length == 1)
    {
        event->set_character(modifiers != 0 ? u'\0' : name->chars[0]);
        event->set_keyCode(static_cast<KeyCode>(name->chars[0]));
        return event;
    }
    try
    {
        auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<KeyCode>()));
        // The last argument makes the match ignore case, which is required because name is already
        // lower case while enum members may contain capitals: "leftshift" has to match LeftShift.
        System::Object* parsed = System::Enum::Parse(type, name, true);
        event->set_keyCode(*static_cast<KeyCode*>(torvic_object_unbox(reinterpret_cast<TorvicObject*>(parsed))));
    }
    catch (const TorvicManagedException& e)
    {
        // Only an argument error, which Parse raises for a name that is no member, counts as a bad
        // key name. Other managed exceptions pass on to the caller.
        if (!e.IsInstanceOf(TorvicClassOf<System::ArgumentException>()))
            throw;
        Debug::LogError(reinterpret_cast<System::Object*>(System::StringMethods::Format(
            Text("Unable to find key name that matches '{0}'"), reinterpret_cast<System::Object*>(name))));
    }
    return event;
}

// Compares events by meaning and not by their whole state: type and modifiers must agree, then the
// key code for key events or the pointer position for mouse events. The character and the click
// count play no part.
bool Event::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    // Requires exactly the same class, which also makes the static_cast below valid.
    if (other->klass != klass)
        return false;
    auto* event = static_cast<Event*>(other);
    const EventType type = get_type();
    // XOR leaves the modifier bits that differ, and the mask drops caps lock from them. Shift
    // alone (1) against shift with caps lock (33) differs by 32, which the mask turns into 0, so
    // the events can still be equal.
    if (type != event->get_type() ||
        ((static_cast<int32_t>(get_modifiers()) ^ static_cast<int32_t>(event->get_modifiers())) & ~kCapsLock) != 0)
        return false;
    if (IsKeyType(type))
        return get_keyCode() == event->get_keyCode();
    if (IsMouseType(type))
        return Vector2::op_Equality(get_mousePosition(), event->get_mousePosition());
    // Other types never match by content: two separate Repaint events are unequal, and only the
    // identity test above makes such an event equal to itself.
    return false;
}

// Starts from the key code, the position's hash, or 1 for other types, multiplies by 37 and then
// sets the modifier bits. Key code 97 with modifier 2 gives 3589 \| 2 = 3591.
int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    const EventType type = get_type();
    if (IsKeyType(type))
        hash = static_cast<int32_t>(get_keyCode());
    if (IsMouseType(type))
    {
        Vector2 position = get_mousePosition();
        hash = position.GetHashCode();
    }
    // The product is formed unsigned because it may exceed 32 bits; unsigned arithmetic wraps,
    // whereas signed overflow would be undefined in C++.
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | static_cast<int32_t>(get_modifiers());
}

// Gives key events their character, modifiers and key code, mouse events their position and
// modifiers, types 13 and 14 their command name, and other types just the type.
TorvicString* Event::ToString()
{
    const EventType type = get_type();
    // The value is taken by copy, so even the result of a getter has an address to box from. The
    // class passed in decides how Format prints it.
    const auto object = [](auto value, TorvicClass* klass)
    { return reinterpret_cast<System::Object*>(torvic_value_box(klass, &value)); };
    System::Object* modifiers = object(get_modifiers(), TorvicClassOf<EventModifiers>());
    if (IsKeyType(type))
    {
        // Boxed as an integer, so the text shows the number, 282 for "f1", and not a member name.
        System::Object* keyCode = object(static_cast<int32_t>(get_keyCode()), TorvicClassOf<int32_t>());
        // A zero character is written as a visible \\0, since the number 0 or a real null
        // character in the text could mislead a reader.
        if (get_character() == 0)
            return System::StringMethods::Format(Text("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}"),
                                                 Box(type), modifiers, keyCode);
        // Printed as its numeric code, so 'a' appears as 97 and control characters such as a line
        // feed stay readable.
        System::Object* character = object(static_cast<int32_t>(get_character()), TorvicClassOf<int32_t>());
        // Four values go in an array, while the shorter formats pass their arguments directly. The
        // array order must follow the placeholders {0} to {3}.
        auto* arguments = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(4);
        TorvicArrayAt(arguments, 0) = Box(type);
        TorvicArrayAt(arguments, 1) = character;
        TorvicArrayAt(arguments, 2) = modifiers;
        TorvicArrayAt(arguments, 3) = keyCode;
        return System::StringMethods::Format(Text("Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}"),
                                             arguments);
    }
    if (IsMouseType(type))
    {
        Vector2 position = get_mousePosition();
        return System::StringMethods::Format(Text("Event: {0}   Position: {1} Modifiers: {2}"), Box(type),
                                             reinterpret_cast<System::Object*>(position.ToString()), modifiers);
    }
    if (static_cast<int32_t>(type) == 13 || static_cast<int32_t>(type) == 14)
        return System::StringMethods::Format(Text("Event: {0}  \"{1}\""), Box(type),
                                             reinterpret_cast<System::Object*>(get_commandName()));
    return System::StringMethods::Format(Text("Event: {0}"), Box(type));
}

void Event::Internal_Use()
{
    static std::atomic<void (*)(Event*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Internal_Use()")(this);
}

EventModifiers Event::get_modifiers()
{
    static std::atomic<EventModifiers (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_modifiers()")(this);
}

char16_t Event::get_character()
{
    static std::atomic<char16_t (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_character()")(this);
}

TorvicString* Event::get_commandName()
{
    static std::atomic<TorvicString* (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_commandName()")(this);
}

KeyCode Event::get_keyCode()
{
    static std::atomic<KeyCode (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_keyCode()")(this);
}

// The signature takes the event as an object and not by reference, so the engine can change the
// caller's event but cannot replace it with another. The caller must therefore supply an existing
// one.
bool Event::PopEvent(Event* outEvent)
{
    static std::atomic<bool (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::PopEvent(VorunEngine.Event)")(outEvent);
}

void Event::Init(int32_t displayIndex)
{
    static std::atomic<void (*)(Event*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Init(System.Int32)")(this, displayIndex);
}

void Event::Cleanup()
{
    static std::atomic<void (*)(Event*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Cleanup()")(this);
}

// The strings are the names managed code sees, and the ones ToString prints for a boxed type;
// renaming one changes that text.
TORVIC_CLASS(kIMGUIAssembly, EventType, System::Enum, "VorunEngine", "EventType", kIMGUIClass | kTorvicTypeSealed)
{
    Value("MouseDown", EventType::MouseDown);
    Value("MouseUp", EventType::MouseUp);
    Value("MouseMove", EventType::MouseMove);
    Value("MouseDrag", EventType::MouseDrag);
    Value("KeyDown", EventType::KeyDown);
    Value("KeyUp", EventType::KeyUp);
    Value("ScrollWheel", EventType::ScrollWheel);
    Value("Repaint", EventType::Repaint);
    Value("Layout", EventType::Layout);
    Value("DragUpdated", EventType::DragUpdated);
    Value("DragPerform", EventType::DragPerform);
    Value("Ignore", EventType::Ignore);
    Value("Used", EventType::Used);
}

TORVIC_CLASS(kIMGUIAssembly, EventModifiers, System::Enum, "VorunEngine", "EventModifiers",
             kIMGUIClass | kTorvicTypeSealed)
{
    Value("None", EventModifiers::None);
    Value("Shift", EventModifiers::Shift);
    Value("Control", EventModifiers::Control);
    Value("Alt", EventModifiers::Alt);
    Value("Command", EventModifiers::Command);
    Value("Numeric", EventModifiers::Numeric);
    Value("CapsLock", EventModifiers::CapsLock);
    Value("FunctionKey", EventModifiers::FunctionKey);
}

// Each method pointer is tied to a managed name here, so a renamed or added member needs its entry
// changed too. Sequential layout keeps instance fields in declared order, and nativePtr is the
// only instance field registered.
TORVIC_CLASS(kIMGUIAssembly, Event, System::Object, "VorunEngine", "Event",
             kIMGUIClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    using T = Event;
    Field("nativePtr", &T::nativePtr, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Constructor<&T::ConstructForDisplay>();
    Finalizer<&T::Finalize>();
    StaticField("s_Current", &T::s_Current, kTorvicFieldPrivate);
    StaticField("s_MasterEvent", &T::s_MasterEvent, kTorvicFieldPrivate);
    Method<&T::get_current>("get_current", kIMGUIAccessor);
    Method<&T::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent", kTorvicMethodPrivate);
    Method<&T::get_rawType>("get_rawType", kIMGUIAccessor);
    Method<&T::get_type>("get_type", kIMGUIAccessor);
    Method<&T::set_type>("set_type", kIMGUIAccessor);
    Method<&T::GetTypeForControl>("GetTypeForControl", kTorvicMethodPublic);
    Method<&T::get_mousePosition>("get_mousePosition", kIMGUIAccessor);
    Method<&T::get_mouseDelta>("get_mouseDelta", kIMGUIAccessor);
    Method<&T::get_modifiers>("get_modifiers", kIMGUIAccessor);
    Method<&T::set_modifiers>("set_modifiers", kIMGUIAccessor);
    Method<&T::get_shift>("get_shift", kIMGUIAccessor);
    Method<&T::get_alt>("get_alt", kIMGUIAccessor);
    Method<&T::get_clickCount>("get_clickCount", kIMGUIAccessor);
    Method<&T::get_character>("get_character", kIMGUIAccessor);
    Method<&T::set_character>("set_character", kIMGUIAccessor);
    Method<&T::get_commandName>("get_commandName", kIMGUIAccessor);
    Method<&T::get_keyCode>("get_keyCode", kIMGUIAccessor);
    Method<&T::set_keyCode>("set_keyCode", kIMGUIAccessor);
    Method<&T::set_displayIndex>("set_displayIndex", kIMGUIAccessor);
    Method<&T::Use>("Use", kTorvicMethodPublic);
    Method<&T::get_isKey>("get_isKey", kIMGUIAccessor);
    Method<&T::get_isMouse>("get_isMouse", kIMGUIAccessor);
    Method<&T::KeyboardEvent>("KeyboardEvent", kTorvicMethodPublic);
    // These three are registered as virtual so that calls through System::Object, as made by
    // collections and Format, reach the versions above.
    Virtual<&T::Equals>("Equals");
    Virtual<&T::GetHashCode>("GetHashCode");
    Virtual<&T::ToString>("ToString");
    StaticField("s_KeyboardEventNames", &T::s_KeyboardEventNames, kTorvicFieldPrivate);
    Method<&T::PopEvent>("PopEvent", kTorvicMethodPublic);
    Method<&T::Init>("Init", kTorvicMethodPrivate);
    Method<&T::Cleanup>("Cleanup", kTorvicMethodPrivate);
    Method<&T::Internal_GetMousePosition>("Internal_GetMousePosition", kTorvicMethodPrivate);
    Method<&T::Internal_GetMouseDelta>("Internal_GetMouseDelta", kTorvicMethodPrivate);
    Method<&T::Internal_Use>("Internal_Use", kTorvicMethodPrivate);
    Method<&T::Internal_SetNativeEvent>("Internal_SetNativeEvent", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
