#pragma once
// The UI module's assembly file name and the type attributes its declarations share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine
{
inline constexpr char kUIModuleAssembly[] = "VorunEngine.UIModule.dll";
inline constexpr uint32_t kUIModuleClass = kTorvicTypePublic;
inline constexpr uint16_t kUIModuleAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
} // namespace Managed::VorunEngine
