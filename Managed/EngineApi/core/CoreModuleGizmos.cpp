/*
 * Forwards debug lines and their colour to the engine and registers the class. Lines carry no
 * colour of their own, so the colour is set through a separate call.
 */
#include "Managed/EngineApi/core/CoreModuleGizmos.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
// The vectors are copies owned by this call, and the private method hands their addresses to
// native code, so those addresses hold only until it returns.
void Gizmos::DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(from, to); }

void Gizmos::set_color(Color value) { INTERNAL_set_color(value); }

void Gizmos::INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to)
{
    static std::atomic<void (*)(Vector3*, Vector3*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Gizmos::INTERNAL_CALL_DrawLine(VorunEngine.Vector3&,VorunEngine.Vector3&)")(
        &from, &to);
}

// The colour crosses as a pointer, matching the ampersand in the signature text.
void Gizmos::INTERNAL_set_color(Color& value)
{
    static std::atomic<void (*)(Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Gizmos::INTERNAL_set_color(VorunEngine.Color&)")(&value);
}

TORVIC_CLASS(kCoreModuleAssembly, Gizmos, System::Object, "VorunEngine", "Gizmos", kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&Gizmos::DrawLine>("DrawLine");
    Method<&Gizmos::set_color>("set_color", kCoreModuleAccessor);
    Method<&Gizmos::INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine", kTorvicMethodPrivate);
    Method<&Gizmos::INTERNAL_set_color>("INTERNAL_set_color", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
