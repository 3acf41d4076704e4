/*
 * Registers the integer vector, rectangle and box types as managed value types, field by field,
 * after compile-time checks that their memory layouts hold.
 */
#include "Managed/EngineApi/core/CoreModuleIntegerValues.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Runtime/Math/Rect.h"

#include <cstddef>

namespace Managed::VorunEngine
{
static_assert(sizeof(Vector2Int) == 8 && sizeof(Vector3Int) == 12 && sizeof(BoundsInt) == 24);
// The size follows the three int32 values of the position: 3 x 4 = 12.
static_assert(offsetof(BoundsInt, m_Size) == 12);
// The leading :: names the engine's own record; inside this namespace plain RectInt finds the
// managed type. A field reordered or widened on one side alone stops the build here instead of
// shifting values at run time.
static_assert(sizeof(RectInt) == sizeof(::RectInt) && offsetof(RectInt, y) == offsetof(::RectInt, y) &&
              offsetof(RectInt, width) == offsetof(::RectInt, width) &&
              offsetof(RectInt, height) == offsetof(::RectInt, height));

TORVIC_CLASS(kCoreModuleAssembly, Vector2Int, System::ValueType, "VorunEngine", "Vector2Int", kCoreModuleStruct)
{
    Field("x", &Vector2Int::x);
    Field("y", &Vector2Int::y);
}

TORVIC_CLASS(kCoreModuleAssembly, Vector3Int, System::ValueType, "VorunEngine", "Vector3Int", kCoreModuleStruct)
{
    Field("x", &Vector3Int::x);
    Field("y", &Vector3Int::y);
    Field("z", &Vector3Int::z);
}

TORVIC_CLASS(kCoreModuleAssembly, RectInt, System::ValueType, "VorunEngine", "RectInt", kCoreModuleStruct)
{
    Field("x", &RectInt::x);
    Field("y", &RectInt::y);
    Field("width", &RectInt::width);
    Field("height", &RectInt::height);
}

TORVIC_CLASS(kCoreModuleAssembly, BoundsInt, System::ValueType, "VorunEngine", "BoundsInt", kCoreModuleStruct)
{
    Field("m_Position", &BoundsInt::m_Position);
    Field("m_Size", &BoundsInt::m_Size);
}
} // namespace Managed::VorunEngine
