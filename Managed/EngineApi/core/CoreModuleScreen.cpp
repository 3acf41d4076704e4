/*
 * Answers the managed screen and cursor queries by calling the engine's natives, and registers the
 * managed types under the names scripts use. Each accessor passes a static slot and the native's
 * full signature to TorvicInternalCall and calls the function it gets back. The resolution is the
 * exception in shape: it is a record, so the native fills it through a reference instead of
 * returning it.
 */
#include "Managed/EngineApi/core/CoreModuleScreen.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleTextForms.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"

#include <atomic>

namespace Managed::VorunEngine
{
// Resolution{750, 1334, 60} gives "750 x 1334 @ 60Hz"; negative and zero values are printed as
// they are.
TorvicString* Resolution::ToString() { return FormatBoxed("{0} x {1} @ {2}Hz", width, height, refreshRate); }

int32_t Screen::get_width()
{
    // Static, so the slot outlasts the call, and used for this one signature only, since its type
    // is that of the function.
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Screen::get_width()")();
}

int32_t Screen::get_height()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Screen::get_height()")();
}

float Screen::get_dpi()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Screen::get_dpi()")();
}

Resolution Screen::get_currentResolution()
{
    // Zeroed first, so a member the native leaves unwritten reads as 0 and not as stale stack
    // contents.
    Resolution resolution{};
    get_currentResolution_Injected(resolution);
    return resolution;
}

void Screen::get_currentResolution_Injected(Resolution& ret)
{
    static std::atomic<void (*)(Resolution*)> slot;
    // The managed by-reference parameter is a plain pointer on the native side; the caller owns
    // the record.
    TorvicInternalCall(slot, "VorunEngine.Screen::get_currentResolution_Injected(VorunEngine.Resolution&)")(&ret);
}

CursorLockMode Cursor::get_lockState()
{
    static std::atomic<CursorLockMode (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Cursor::get_lockState()")();
}

TORVIC_CLASS(kCoreModuleAssembly, Resolution, System::ValueType, "VorunEngine", "Resolution", kCoreModuleStruct)
{
    // The fields are private to scripts, which read width and height through the accessors below.
    Field("width", &Resolution::width, kTorvicFieldPrivate);
    Field("height", &Resolution::height, kTorvicFieldPrivate);
    Field("refreshRate", &Resolution::refreshRate, kTorvicFieldPrivate);
    Method<&Resolution::get_width>("get_width", kCoreModuleAccessor);
    Method<&Resolution::get_height>("get_height", kCoreModuleAccessor);
    Virtual<&Resolution::ToString>("ToString");
}

TORVIC_CLASS(kCoreModuleAssembly, Screen, System::Object, "VorunEngine", "Screen", kCoreModuleClass | kTorvicTypeSealed)
{
    Attribute<NativeStaticAccessAttribute>(NativeStaticAccessor("GetScreenManager()", 0));
    Method<&Screen::get_width>("get_width", kCoreModuleAccessor);
    Method<&Screen::get_height>("get_height", kCoreModuleAccessor);
    Method<&Screen::get_dpi>("get_dpi", kCoreModuleAccessor);
    Method<&Screen::get_currentResolution>("get_currentResolution", kCoreModuleAccessor);
    // Private: scripts go through get_currentResolution, which supplies the record.
    Method<&Screen::get_currentResolution_Injected>("get_currentResolution_Injected", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, CursorLockMode, System::Enum, "VorunEngine", "CursorLockMode",
             kCoreModuleClass | kTorvicTypeSealed)
{
    // The managed values are taken from the C++ enumerators, so both sides share the same numbers.
    Value("None", CursorLockMode::None);
    Value("Locked", CursorLockMode::Locked);
    Value("Confined", CursorLockMode::Confined);
}

TORVIC_CLASS(kCoreModuleAssembly, Cursor, System::Object, "VorunEngine", "Cursor", kCoreModuleClass)
{
    Method<&Cursor::get_lockState>("get_lockState", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine
