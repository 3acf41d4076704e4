#pragma once
// The UI system's assembly "VorunEngine.UI.dll" and the type attributes its classes share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
inline constexpr char kUIAssembly[] = "VorunEngine.UI.dll";
inline constexpr uint32_t kUIClass = kTorvicTypePublic;
} // namespace Managed::VorunEngine::UI
