// The native side of the managed VorunEngine.TouchScreenKeyboard. The managed object owns a
// keyboard record through its handle field; members answer their default without one. Hiding
// the input and the selection act on the shell's one keyboard, record or not. Main thread, except
// Destroy from the managed finaliser: the record closes the shell's view, so it is handed back to
// the main thread, which destroys it before the next record opens and at the next frame's start.
#include "Runtime/Graphics/ScreenManager/KeyboardRecord.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
// TouchScreenKeyboard_InternalConstructorHelperArguments, in its managed field order.
struct ConstructorArguments
{
    // The flags cross as 32-bit integers rather than bool, and ConstructorHelper tests them with
    // != 0, so any nonzero value counts as set.
    int32_t keyboardType;
    int32_t autocorrection;
    int32_t multiline;
    int32_t secure;
    int32_t alert;
    int32_t characterLimit;
};
// Six 4-byte fields without padding make 24 bytes. The struct arrives by address from managed
// memory, so a field added on one side alone would shift what the other reads.
static_assert(sizeof(ConstructorArguments) == 24);

// Separates two cases for the instance members: a null object raises, while a live object without
// a record gives nullptr. Callers must test the result before using it.
KeyboardRecord* RecordOf(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullExceptionObject(self);
    return static_cast<KeyboardRecord*>(ScriptingObjectGetCachedPtr(self));
}

// Builds a record from the managed arguments and ties it to the object. The arguments struct is
// read during the call and its address isn't kept, so it may live on the caller's stack.
void ConstructorHelper(ScriptingObjectPtr self, const ConstructorArguments* arguments, ScriptingStringPtr text,
                       ScriptingStringPtr placeholder)
{
    if (self == nullptr)
        RaiseNullExceptionObject(self);
    ScriptingStringArgument textArgument(text);
    ScriptingStringArgument placeholderArgument(placeholder);
    // Has to come before Create and Init. Destroying a queued record closes the shell's one
    // keyboard, and after Init that would be the keyboard just opened.
    KeyboardRecord::DestroyQueuedRecords();
    KeyboardRecord* record = KeyboardRecord::Create();
    // The ToUTF8 temporaries live until the end of this statement, so both c_str pointers are
    // valid for the whole of Init but not beyond it.
    record->Init(textArgument.ToUTF8().c_str(), arguments->keyboardType, arguments->autocorrection != 0,
                 arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0,
                 placeholderArgument.ToUTF8().c_str(), arguments->characterLimit);
    // Stored last, so the managed object never refers to a record that hasn't been through Init.
    // From here on the object owns the record until Destroy.
    ScriptingObjectSetCachedPtr(self, record);
}

// Can be called again: the first call clears the handle, so a second finds no record and returns.
// A null object still raises.
void Destroy(ScriptingObjectPtr self)
{
    KeyboardRecord* record = RecordOf(self);
    if (record == nullptr)
        return;
    // The handle is cleared before the record is given up on either path. Once queued, the record
    // may be destroyed by the main thread at any moment, so the object must no longer point to it.
    ScriptingObjectSetCachedPtr(self, nullptr);
    // Before start-up records the main thread, every caller counts as it.
    if (GetMainThreadID() == 0 || CurrentThread::IsMainThread())
        KeyboardRecord::Destroy(record);
    else
        KeyboardRecord::QueueDestruction(record);
}

ScriptingStringPtr GetText(ScriptingObjectPtr self)
{
    const KeyboardRecord* record = RecordOf(self);
    if (record == nullptr)
        return ScriptingStringNew("");
    // The local string keeps the characters alive while the managed string is made from them, and
    // its size is passed along instead of being measured again.
    EngineString text = record->GetText();
    return ScriptingStringNewLength(text.c_str(), text.size());
}

// Without a record the text is dropped silently. With one, the converted text is a temporary that
// lasts just for the SetText call.
void SetText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    if (KeyboardRecord* record = RecordOf(self))
        record->SetText(ScriptingStringArgument(text).ToUTF8().c_str());
}

bool GetActive(ScriptingObjectPtr self)
{
    const KeyboardRecord* record = RecordOf(self);
    return record != nullptr && record->IsActive();
}

void SetActive(ScriptingObjectPtr self, bool active)
{
    if (KeyboardRecord* record = RecordOf(self))
        record->SetActive(active);
}

// The same number a finished keyboard reports, so status alone can't tell a finished keyboard from
// one without a record; GetDone can.
constexpr int32_t kStatusWithoutRecord = 1;
constexpr int32_t kStatusCanceled = 2;

int32_t GetStatus(ScriptingObjectPtr self)
{
    const KeyboardRecord* record = RecordOf(self);
    return record != nullptr ? record->GetStatus() : kStatusWithoutRecord;
}

// Any nonzero status counts as done, so cancelling (2) does as well as finishing (1). Without a
// record the answer is false, although GetStatus gives 1 for the same object.
bool GetDone(ScriptingObjectPtr self)
{
    const KeyboardRecord* record = RecordOf(self);
    return record != nullptr && record->GetStatus() != 0;
}

// A cancelled keyboard answers true here and in GetDone, so a script that wants accepted text has
// to check both.
bool GetWasCanceled(ScriptingObjectPtr self)
{
    const KeyboardRecord* record = RecordOf(self);
    return record != nullptr && record->GetStatus() == kStatusCanceled;
}

void SetCharacterLimit(ScriptingObjectPtr self, int32_t limit)
{
    if (KeyboardRecord* record = RecordOf(self))
        record->SetCharacterLimit(limit);
}

bool GetCanGetSelection(ScriptingObjectPtr self)
{
    // Called for its null check alone; the result is dropped because the answer comes from the
    // shell, with or without a record.
    RecordOf(self);
    return KeyboardRecord::CanGetSelection();
}

bool GetCanSetSelection(ScriptingObjectPtr self)
{
    RecordOf(self);
    return KeyboardRecord::CanSetSelection();
}

// These three take no object, so there is no null check and no record lookup.
void GetSelectionInternal(int32_t* start, int32_t* length) { KeyboardRecord::GetSelection(start, length); }
void SetSelectionInternal(int32_t start, int32_t length) { KeyboardRecord::SetSelection(start, length); }
void SetHideInput(bool hidden) { KeyboardRecord::SetInputHidden(hidden); }

// Adjacent string literals join, so "get_text" becomes
// "VorunEngine.TouchScreenKeyboard::get_text". The member must therefore be a literal, not a
// variable.
#define KEYBOARD_CALL(member, function)                                                                                \
    {                                                                                                                  \
        "VorunEngine.TouchScreenKeyboard::" member, reinterpret_cast<const void*>(&function)                           \
    }
// Entries pair a name with an untyped address. Members that belong to an object need a function
// whose first parameter is that object; the two selection calls and set_hideInput have none.
const InternalCallDefinition kTouchScreenKeyboardCalls[] = {
    KEYBOARD_CALL("Destroy", Destroy),
    KEYBOARD_CALL("TouchScreenKeyboard_InternalConstructorHelper", ConstructorHelper),
    KEYBOARD_CALL("get_text", GetText),
    KEYBOARD_CALL("set_text", SetText),
    KEYBOARD_CALL("set_hideInput", SetHideInput),
    KEYBOARD_CALL("get_active", GetActive),
    KEYBOARD_CALL("set_active", SetActive),
    KEYBOARD_CALL("get_done", GetDone),
    KEYBOARD_CALL("get_wasCanceled", GetWasCanceled),
    KEYBOARD_CALL("get_status", GetStatus),
    KEYBOARD_CALL("set_characterLimit", SetCharacterLimit),
    KEYBOARD_CALL("get_canGetSelection", GetCanGetSelection),
    KEYBOARD_CALL("get_canSetSelection", GetCanSetSelection),
    KEYBOARD_CALL("GetSelectionInternal", GetSelectionInternal),
    KEYBOARD_CALL("SetSelectionInternal", SetSelectionInternal),
};
#undef KEYBOARD_CALL
const InternalCallTable g_TouchScreenKeyboardCalls(0, kTouchScreenKeyboardCalls, std::size(kTouchScreenKeyboardCalls));
} // namespace
