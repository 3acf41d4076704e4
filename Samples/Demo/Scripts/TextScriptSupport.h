#pragma once
// What the app's text scripts share: managed strings of their literals and the UTF-16 units of a
// managed string (none for null), the log through VorunEngine.Debug, and a random opaque colour
// from the engine's generator (red, green and blue drawn in that order, each 0 to 254).
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicString.h"

#include <cstring>
#include <string>

namespace Managed::Demo
{
inline TorvicString* AppText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
inline TorvicString* AppText(const std::u16string& units)
{
    return torvic_string_new_utf16(units.data(), static_cast<int32_t>(units.size()));
}
inline std::u16string UnitsOf(const TorvicString* text)
{
    return text == nullptr ? std::u16string() : std::u16string(text->chars, static_cast<size_t>(text->length));
}
inline void AppLog(const char* text) { VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(AppText(text))); }
inline VorunEngine::Color32 RandomOpaqueColour()
{
    const auto r = static_cast<uint8_t>(VorunEngine::Random::Range(0, 255));
    const auto g = static_cast<uint8_t>(VorunEngine::Random::Range(0, 255));
    const auto b = static_cast<uint8_t>(VorunEngine::Random::Range(0, 255));
    return {r, g, b, 255};
}
} // namespace Managed::Demo
