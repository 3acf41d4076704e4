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
} // namespace Managed::VorunEngine
