#pragma once
// The assembly file name and the type attributes that the text-rendering module's declarations
// share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine
{
inline constexpr char kTextRenderingAssembly[] = "VorunEngine.TextRenderingModule.dll";
inline constexpr uint32_t kTextRenderingClass = kTorvicTypePublic;
inline constexpr uint32_t kTextRenderingStruct = kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout;
inline constexpr uint16_t kTextRenderingAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
} // namespace Managed::VorunEngine
