#pragma once
// The assembly file name of the shared internals module and the type attributes of its classes.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine
{
inline constexpr char kSharedInternalsAssembly[] = "VorunEngine.SharedInternalsModule.dll";
inline constexpr uint32_t kSharedInternalsClass = kTorvicTypePublic;
} // namespace Managed::VorunEngine
