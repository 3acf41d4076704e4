#pragma once
// The assembly file name and the type attributes that the web-request module's declarations
// share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine
{
inline constexpr char kVorunWebRequestAssembly[] = "VorunEngine.VorunWebRequestModule.dll";
inline constexpr uint32_t kVorunWebRequestClass = kTorvicTypePublic | kTorvicTypeSequentialLayout;
inline constexpr uint32_t kVorunWebRequestStaticClass = kTorvicTypeAbstract | kTorvicTypeSealed;
inline constexpr uint16_t kVorunWebRequestAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
} // namespace Managed::VorunEngine
