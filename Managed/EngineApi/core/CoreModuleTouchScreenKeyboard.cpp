#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Managed/EngineApi/core/CoreModuleFinalization.h"

#include <atomic>

namespace Managed::VorunEngine
{
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == 24);

namespace
{
uint32_t Flag(bool value) { return value ? 1u : 0u; }

TorvicString* EmptyText() { return torvic_string_new_utf8("", 0); }

template <class Fn> Fn* Call(std::atomic<Fn*>& slot, const char* signature)
{
    return TorvicInternalCall(slot, signature);
}
} // namespace

void TouchScreenKeyboard::Construct(TorvicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                    bool multiline, bool secure, bool alert, TorvicString* textPlaceholder,
                                    int32_t characterLimit)
{
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autoCorrect = Flag(autocorrection);
    arguments.multiLine = Flag(multiline);
    arguments.secureEntry = Flag(secure);
    arguments.alertAppearance = Flag(alert);
    arguments.characterLimit = characterLimit;
    TouchScreenKeyboard_InternalConstructorHelper(arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Finalize()
{
    ReleaseThenFinalize(*this, [this] { Destroy(); });
}

void TouchScreenKeyboard::Destroy()
{
    static std::atomic<void (*)(TouchScreenKeyboard*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::Destroy()")(this);
}

TouchScreenKeyboard* TouchScreenKeyboard::Show(TorvicString* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               TorvicString* textPlaceholder, int32_t characterLimit)
{
    auto* keyboard = reinterpret_cast<TouchScreenKeyboard*>(torvic_object_new(TorvicClassOf<TouchScreenKeyboard>()));
    keyboard->Construct(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder, characterLimit);
    return keyboard;
}

TouchScreenKeyboard* TouchScreenKeyboard::Show(TorvicString* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure)
{
    return Show(text, keyboardType, autocorrection, multiline, secure, false, EmptyText(), 0);
}

TouchScreenKeyboard* TouchScreenKeyboard::Show(TorvicString* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline)
{
    return Show(text, keyboardType, autocorrection, multiline, false, false, EmptyText(), 0);
}

bool TouchScreenKeyboard::get_isSupported()
{
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 23:
    case 31:
    case 32: return true;
    default: return false;
    }
}

TorvicString* TouchScreenKeyboard::get_text()
{
    static std::atomic<TorvicString* (*)(TouchScreenKeyboard*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::get_text()")(this);
}

void TouchScreenKeyboard::set_text(TorvicString* value)
{
    static std::atomic<void (*)(TouchScreenKeyboard*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::set_text(System.String)")(this, value);
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    static std::atomic<void (*)(bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")(value);
}

bool TouchScreenKeyboard::get_active()
{
    static std::atomic<bool (*)(TouchScreenKeyboard*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::get_active()")(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    static std::atomic<void (*)(TouchScreenKeyboard*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::set_active(System.Boolean)")(this, value);
}

bool TouchScreenKeyboard::get_done()
{
    static std::atomic<bool (*)(TouchScreenKeyboard*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::get_done()")(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    static std::atomic<bool (*)(TouchScreenKeyboard*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::get_wasCanceled()")(this);
}

int32_t TouchScreenKeyboard::get_status()
{
    static std::atomic<int32_t (*)(TouchScreenKeyboard*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::get_status()")(this);
}

void TouchScreenKeyboard::set_characterLimit(int32_t value)
{
    static std::atomic<void (*)(TouchScreenKeyboard*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::set_characterLimit(System.Int32)")(this, value);
}

bool TouchScreenKeyboard::get_canGetSelection()
{
    static std::atomic<bool (*)(TouchScreenKeyboard*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::get_canGetSelection()")(this);
}

bool TouchScreenKeyboard::get_canSetSelection()
{
    static std::atomic<bool (*)(TouchScreenKeyboard*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::get_canSetSelection()")(this);
}

IntRange TouchScreenKeyboard::get_selection()
{
    IntRange selection{0, 0};
    GetSelectionInternal(selection.start, selection.length);
    return selection;
}

void TouchScreenKeyboard::set_selection(IntRange value) { SetSelectionInternal(value.start, value.length); }

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, TorvicString* text,
    TorvicString* textPlaceholder)
{
    static std::atomic<void (*)(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*,
                                TorvicString*, TorvicString*)>
        slot;
    TorvicInternalCall(
        slot, "VorunEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
              "VorunEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)")(
        this, &arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::GetSelectionInternal(int32_t& start, int32_t& length)
{
    static std::atomic<void (*)(int32_t*, int32_t*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::GetSelectionInternal(System.Int32&,System.Int32&)")(
        &start, &length);
}

void TouchScreenKeyboard::SetSelectionInternal(int32_t start, int32_t length)
{
    static std::atomic<void (*)(int32_t, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.TouchScreenKeyboard::SetSelectionInternal(System.Int32,System.Int32)")(
        start, length);
}

TORVIC_CLASS(kCoreModuleAssembly, TouchScreenKeyboardType, System::Enum, "VorunEngine", "TouchScreenKeyboardType",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Default", TouchScreenKeyboardType::Default);
    Value("ASCIICapable", TouchScreenKeyboardType::ASCIICapable);
    Value("NumbersAndPunctuation", TouchScreenKeyboardType::NumbersAndPunctuation);
    Value("NumberPad", TouchScreenKeyboardType::NumberPad);
    Value("EmailAddress", TouchScreenKeyboardType::EmailAddress);
}

TORVIC_CLASS(kCoreModuleAssembly, TouchScreenKeyboard_InternalConstructorHelperArguments, System::ValueType,
             "VorunEngine", "TouchScreenKeyboard_InternalConstructorHelperArguments", kCoreModuleStruct)
{
    using Arguments = TouchScreenKeyboard_InternalConstructorHelperArguments;
    Field("keyboardType", &Arguments::keyboardType);
    Field("autoCorrect", &Arguments::autoCorrect);
    Field("multiLine", &Arguments::multiLine);
    Field("secureEntry", &Arguments::secureEntry);
    Field("alertAppearance", &Arguments::alertAppearance);
    Field("characterLimit", &Arguments::characterLimit);
}

TORVIC_CLASS(kCoreModuleAssembly, TouchScreenKeyboard, System::Object, "VorunEngine", "TouchScreenKeyboard",
             kCoreModuleClass | kTorvicTypeSealed)
{
    using Keyboard = TouchScreenKeyboard;
    using FullShow =
        Keyboard* (*)(TorvicString*, TouchScreenKeyboardType, bool, bool, bool, bool, TorvicString*, int32_t);
    using SecureShow = Keyboard* (*)(TorvicString*, TouchScreenKeyboardType, bool, bool, bool);
    using ShortShow = Keyboard* (*)(TorvicString*, TouchScreenKeyboardType, bool, bool);
    Field("nativeKeyboard", &Keyboard::nativeKeyboard, kTorvicFieldPrivate);
    Constructor<&Keyboard::Construct>();
    Finalizer<&Keyboard::Finalize>();
    Method<&Keyboard::Destroy>("Destroy", kTorvicMethodPrivate);
    DefaultArguments(Method<static_cast<FullShow>(&Keyboard::Show)>("Show"), 1,
                     {"TouchScreenKeyboardType.Default", "true", "false", "false", "false", "\"\"", "0"});
    Method<static_cast<SecureShow>(&Keyboard::Show)>("Show").Attribute<DocsExcludedAttribute>();
    Method<static_cast<ShortShow>(&Keyboard::Show)>("Show").Attribute<DocsExcludedAttribute>();
    Method<&Keyboard::get_isSupported>("get_isSupported", kCoreModuleAccessor);
    Method<&Keyboard::get_text>("get_text", kCoreModuleAccessor);
    Method<&Keyboard::set_text>("set_text", kCoreModuleAccessor);
    Method<&Keyboard::set_hideInput>("set_hideInput", kCoreModuleAccessor);
    Method<&Keyboard::get_active>("get_active", kCoreModuleAccessor);
    Method<&Keyboard::set_active>("set_active", kCoreModuleAccessor);
    Method<&Keyboard::get_done>("get_done", kCoreModuleAccessor);
    Method<&Keyboard::get_wasCanceled>("get_wasCanceled", kCoreModuleAccessor);
    Method<&Keyboard::get_status>("get_status", kCoreModuleAccessor);
    Method<&Keyboard::set_characterLimit>("set_characterLimit", kCoreModuleAccessor);
    Method<&Keyboard::get_canGetSelection>("get_canGetSelection", kCoreModuleAccessor);
    Method<&Keyboard::get_canSetSelection>("get_canSetSelection", kCoreModuleAccessor);
    Method<&Keyboard::get_selection>("get_selection", kCoreModuleAccessor);
    Method<&Keyboard::set_selection>("set_selection", kCoreModuleAccessor);
    Method<&Keyboard::TouchScreenKeyboard_InternalConstructorHelper>("TouchScreenKeyboard_InternalConstructorHelper",
                                                                     kTorvicMethodPrivate);
    Method<&Keyboard::GetSelectionInternal>("GetSelectionInternal", kTorvicMethodPrivate);
    Method<&Keyboard::SetSelectionInternal>("SetSelectionInternal", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
