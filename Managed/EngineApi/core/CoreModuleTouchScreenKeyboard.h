#pragma once
// The on-screen keyboard: each managed keyboard owns one engine keyboard record, which drives the
// shell's keyboard. The members answer their defaults once the record is gone. Main thread; the
// finaliser hands the record back to the main thread for destruction.
#include "Managed/EngineApi/core/CoreModuleRanges.h"

#include <cstdint>

namespace Managed::VorunEngine
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    NumberPad = 4,
    EmailAddress = 7,
};

// Read by the engine in this layout: 24 bytes.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autoCorrect;
    uint32_t multiLine;
    uint32_t secureEntry;
    uint32_t alertAppearance;
    int32_t characterLimit;
};

struct TouchScreenKeyboard : System::Object
{
    // The engine's record; null before construction completes and after Destroy.
    void* nativeKeyboard;

    void Construct(TorvicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                   bool secure, bool alert, TorvicString* textPlaceholder, int32_t characterLimit);
    void Finalize();
    void Destroy();

    static TouchScreenKeyboard* Show(TorvicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure, bool alert, TorvicString* textPlaceholder,
                                     int32_t characterLimit);
    static TouchScreenKeyboard* Show(TorvicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure);
    static TouchScreenKeyboard* Show(TorvicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline);
    // True for the platform codes of the phone and tablet players (8 here).
    static bool get_isSupported();

    TorvicString* get_text();
    void set_text(TorvicString* value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    // 0 visible, 1 done (also without a record), 2 canceled, 3 lost focus.
    int32_t get_status();
    void set_characterLimit(int32_t value);
    bool get_canGetSelection();
    bool get_canSetSelection();
    // The shell's current keyboard answers, whichever managed keyboard asks.
    IntRange get_selection();
    void set_selection(IntRange value);

    void
    TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
                                                  TorvicString* text, TorvicString* textPlaceholder);
    static void GetSelectionInternal(int32_t& start, int32_t& length);
    static void SetSelectionInternal(int32_t start, int32_t length);
};
} // namespace Managed::VorunEngine
