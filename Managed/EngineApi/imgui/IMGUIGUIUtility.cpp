#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>

namespace Managed::VorunEngine
{
TorvicString* GUIUtility::get_systemCopyBuffer()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::get_systemCopyBuffer()")();
}

void GUIUtility::set_systemCopyBuffer(TorvicString* value)
{
    static std::atomic<void (*)(TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIUtility::set_systemCopyBuffer(System.String)")(value);
}

TORVIC_CLASS(kIMGUIAssembly, GUIUtility, System::Object, "VorunEngine", "GUIUtility", kIMGUIClass)
{
    Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer", kIMGUIAccessor);
    Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer", kIMGUIAccessor);
}
} // namespace Managed::VorunEngine
