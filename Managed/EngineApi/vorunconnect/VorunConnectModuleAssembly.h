#pragma once
// The assembly file name that the connect module's declarations share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine
{
inline constexpr char kVorunConnectModuleAssembly[] = "VorunEngine.VorunConnectModule.dll";
inline constexpr uint16_t kVorunConnectAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
} // namespace Managed::VorunEngine
