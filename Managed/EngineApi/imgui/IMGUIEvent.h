#pragma once
// VorunEngine.Event: the managed face of one native GUI event record, which it allocates when
// made and frees when finalised. Other systems (the UI input fields) make their own events and
// drain the engine's GUI event queue into them with PopEvent. Main thread.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
};

// Bits: shift 1, control 2, alt 4, command 8, caps lock 32, function key 64.
enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

struct Event : System::Object
{
    // The native record; set by Init, freed by Cleanup.
    void* nativePtr;
    // What GUI code sees as current: null until the engine first makes the master event current.
    static inline Event* s_Current = nullptr;
    // The one event the engine reuses for every GUI pass; made on first use.
    static inline Event* s_MasterEvent = nullptr;
    // KeyboardEvent's key names, by their index in its table; built on first use.
    static inline System::Collections::Generic::Dictionary<TorvicString*, int32_t>* s_KeyboardEventNames = nullptr;

    // For display 0.
    void Construct();
    void ConstructForDisplay(int32_t displayIndex);
    void Finalize();

    static Event* get_current() { return s_Current; }
    // Called by the engine before each GUI pass of the display.
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);

    EventType get_rawType();
    // As GUI code sees it: a disabled GUI or a mouse outside the clip hides types.
    EventType get_type();
    void set_type(EventType type);
    // As one control sees it, given the hot and the keyboard control.
    EventType GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    Vector2 get_mouseDelta();
    EventModifiers get_modifiers();
    void set_modifiers(EventModifiers modifiers);
    bool get_shift();
    bool get_alt();
    int32_t get_clickCount();
    char16_t get_character();
    void set_character(char16_t character);
    // Empty when the record has none.
    TorvicString* get_commandName();
    KeyCode get_keyCode();
    void set_keyCode(KeyCode keyCode);
    void set_displayIndex(int32_t displayIndex);
    // Marks the event used; on a repaint or layout event also warns, as no control should.
    void Use();
    bool get_isKey();
    bool get_isMouse();

    // A key-down event from a short text: modifier prefixes # ^ & % (Shift, Control, Alt,
    // Command), then a key name of the table, one character or a key-code name.
    static Event* KeyboardEvent(TorvicString* key);
    // Same type and modifiers (caps lock aside), and the same key code or mouse position; events
    // of other kinds are never equal.
    bool Equals(System::Object* other);
    int32_t GetHashCode();
    TorvicString* ToString();
    // Copies the oldest queued GUI event into outEvent and removes it from the queue; false,
    // leaving outEvent as it was, when the queue is empty.
    static bool PopEvent(Event* outEvent);

    void Init(int32_t displayIndex);
    void Cleanup();
    void Internal_GetMousePosition(Vector2& position);
    void Internal_GetMouseDelta(Vector2& delta);
    void Internal_Use();
    static void Internal_SetNativeEvent(void* native);
};
} // namespace Managed::VorunEngine
