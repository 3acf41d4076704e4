#pragma once
// The assembly file name and the type attributes that the Game Center module's declarations share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine::SocialPlatforms
{
inline constexpr char kGameCenterModuleAssembly[] = "VorunEngine.GameCenterModule.dll";
inline constexpr uint32_t kGameCenterClass = kTorvicTypePublic;
inline constexpr uint32_t kGameCenterStruct = kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout;
inline constexpr uint32_t kGameCenterInterface = kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract;
inline constexpr uint16_t kGameCenterAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
} // namespace Managed::VorunEngine::SocialPlatforms
