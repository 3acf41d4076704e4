#include "Managed/EngineApi/imgui/IMGUIGUISettings.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>

namespace Managed::VorunEngine
{
GUISettings* GUISettings::New()
{
    auto* settings = reinterpret_cast<GUISettings*>(torvic_object_new(TorvicClassOf<GUISettings>()));
    settings->Construct();
    return settings;
}

void GUISettings::Construct()
{
    doubleClickSelectsWord = true;
    tripleClickSelectsLine = true;
    cursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    cursorFlashSpeed = -1.0f;
    selectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

float GUISettings::get_cursorFlashSpeed()
{
    return cursorFlashSpeed >= 0.0f ? cursorFlashSpeed : Internal_GetCursorFlashSpeed();
}

float GUISettings::Internal_GetCursorFlashSpeed()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUISettings::Internal_GetCursorFlashSpeed()")();
}

TORVIC_CLASS(kIMGUIAssembly, GUISettings, System::Object, "VorunEngine", "GUISettings",
             kIMGUIClass | kTorvicTypeSerializable | kTorvicTypeSealed)
{
    using T = GUISettings;
    Field("doubleClickSelectsWord", &T::doubleClickSelectsWord, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("tripleClickSelectsLine", &T::tripleClickSelectsLine, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("cursorColor", &T::cursorColor, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("cursorFlashSpeed", &T::cursorFlashSpeed, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("selectionColor", &T::selectionColor, kTorvicFieldPrivate).Attribute<SerializeField>();
    Constructor<&T::Construct>();
    Method<&T::get_doubleClickSelectsWord>("get_doubleClickSelectsWord", kIMGUIAccessor);
    Method<&T::get_tripleClickSelectsLine>("get_tripleClickSelectsLine", kIMGUIAccessor);
    Method<&T::get_cursorColor>("get_cursorColor", kIMGUIAccessor);
    Method<&T::get_cursorFlashSpeed>("get_cursorFlashSpeed", kIMGUIAccessor);
    Method<&T::get_selectionColor>("get_selectionColor", kIMGUIAccessor);
    Method<&T::Internal_GetCursorFlashSpeed>("Internal_GetCursorFlashSpeed", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
