#pragma once
// The rich-text package's assembly "Quillo.dll" and the type attributes its classes share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::Quillo
{
inline constexpr char kQuilloAssembly[] = "Quillo.dll";
inline constexpr uint32_t kQuilloClass = kTorvicTypePublic;
inline constexpr uint32_t kQuilloStaticClass = kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed;
inline constexpr uint32_t kQuilloValueType = kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout;
} // namespace Managed::Quillo
