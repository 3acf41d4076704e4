#pragma once
// The assembly file name and the type attributes that the core module's declarations share.
#include "Platform/Torvic/TorvicMetadata.h"

#include <cstdint>

namespace Managed::VorunEngine
{
inline constexpr char kCoreModuleAssembly[] = "VorunEngine.CoreModule.dll";
inline constexpr uint32_t kCoreModuleClass = kTorvicTypePublic;
inline constexpr uint32_t kCoreModuleStruct = kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout;
// A static class: abstract and sealed.
inline constexpr uint32_t kCoreModuleStaticClass = kCoreModuleClass | kTorvicTypeAbstract | kTorvicTypeSealed;
inline constexpr uint32_t kCoreModuleInterface = kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract;
// Property accessors.
inline constexpr uint16_t kCoreModuleAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
// The private static readonly values that a value type's class constructor writes.
inline constexpr uint16_t kStaticValue = kTorvicFieldPrivate | kTorvicFieldInitOnly;
} // namespace Managed::VorunEngine
