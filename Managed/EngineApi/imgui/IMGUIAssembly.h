#pragma once
// The assembly file name and the type attributes that the immediate-mode GUI module's
// declarations share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine
{
inline constexpr char kIMGUIAssembly[] = "VorunEngine.IMGUIModule.dll";
inline constexpr uint32_t kIMGUIClass = kTorvicTypePublic;
inline constexpr uint16_t kIMGUIAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
// C#'s internal: visible to the assembly only.
inline constexpr uint16_t kIMGUIInternal = 0x3;
inline constexpr uint16_t kIMGUIInternalField = 0x3;
} // namespace Managed::VorunEngine
