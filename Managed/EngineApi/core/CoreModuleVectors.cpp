#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <limits>

namespace Managed::VorunEngine
{
static_assert(sizeof(Vector2) == sizeof(Vector2f) && offsetof(Vector2, y) == offsetof(Vector2f, y));
static_assert(sizeof(Vector3) == sizeof(Vector3f) && offsetof(Vector3, y) == offsetof(Vector3f, y) &&
              offsetof(Vector3, z) == offsetof(Vector3f, z));
static_assert(sizeof(Vector4) == sizeof(Vector4f) && offsetof(Vector4, y) == offsetof(Vector4f, y) &&
              offsetof(Vector4, z) == offsetof(Vector4f, z) && offsetof(Vector4, w) == offsetof(Vector4f, w));

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
} // namespace

Vector2 Vector2::s_Zero, Vector2::s_One, Vector2::s_Up, Vector2::s_Down, Vector2::s_Left, Vector2::s_Right,
    Vector2::s_PositiveInfinity, Vector2::s_NegativeInfinity;
Vector3 Vector3::s_Zero, Vector3::s_One, Vector3::s_Up, Vector3::s_Down, Vector3::s_Left, Vector3::s_Right,
    Vector3::s_Forward, Vector3::s_Back, Vector3::s_PositiveInfinity, Vector3::s_NegativeInfinity;
Vector4 Vector4::s_Zero, Vector4::s_One, Vector4::s_PositiveInfinity, Vector4::s_NegativeInfinity;

void Vector2::InitializeStatics()
{
    s_Zero = {0.0f, 0.0f};
    s_One = {1.0f, 1.0f};
    s_Up = {0.0f, 1.0f};
    s_Down = {0.0f, -1.0f};
    s_Left = {-1.0f, 0.0f};
    s_Right = {1.0f, 0.0f};
    s_PositiveInfinity = {kInfinity, kInfinity};
    s_NegativeInfinity = {-kInfinity, -kInfinity};
}

void Vector3::InitializeStatics()
{
    s_Zero = {0.0f, 0.0f, 0.0f};
    s_One = {1.0f, 1.0f, 1.0f};
    s_Up = {0.0f, 1.0f, 0.0f};
    s_Down = {0.0f, -1.0f, 0.0f};
    s_Left = {-1.0f, 0.0f, 0.0f};
    s_Right = {1.0f, 0.0f, 0.0f};
    s_Forward = {0.0f, 0.0f, 1.0f};
    s_Back = {0.0f, 0.0f, -1.0f};
    s_PositiveInfinity = {kInfinity, kInfinity, kInfinity};
    s_NegativeInfinity = {-kInfinity, -kInfinity, -kInfinity};
}

void Vector4::InitializeStatics()
{
    s_Zero = {0.0f, 0.0f, 0.0f, 0.0f};
    s_One = {1.0f, 1.0f, 1.0f, 1.0f};
    s_PositiveInfinity = {kInfinity, kInfinity, kInfinity, kInfinity};
    s_NegativeInfinity = {-kInfinity, -kInfinity, -kInfinity, -kInfinity};
}

void Vector2::Construct(float inX, float inY)
{
    x = inX;
    y = inY;
}

void Vector3::Construct(float inX, float inY, float inZ)
{
    x = inX;
    y = inY;
    z = inZ;
}

void Vector3::ConstructXY(float inX, float inY) { Construct(inX, inY, 0.0f); }

void Vector4::Construct(float inX, float inY, float inZ, float inW)
{
    x = inX;
    y = inY;
    z = inZ;
    w = inW;
}

TORVIC_CLASS(kCoreModuleAssembly, Vector2, System::ValueType, "VorunEngine", "Vector2", kCoreModuleStruct)
{
    Field("x", &Vector2::x);
    Field("y", &Vector2::y);
    StaticField("zeroVector", &Vector2::s_Zero, kStaticValue);
    StaticField("oneVector", &Vector2::s_One, kStaticValue);
    StaticField("upVector", &Vector2::s_Up, kStaticValue);
    StaticField("downVector", &Vector2::s_Down, kStaticValue);
    StaticField("leftVector", &Vector2::s_Left, kStaticValue);
    StaticField("rightVector", &Vector2::s_Right, kStaticValue);
    StaticField("positiveInfinityVector", &Vector2::s_PositiveInfinity, kStaticValue);
    StaticField("negativeInfinityVector", &Vector2::s_NegativeInfinity, kStaticValue);
    Constructor<&Vector2::Construct>();
    StaticConstructor<&Vector2::InitializeStatics>();
}

TORVIC_CLASS(kCoreModuleAssembly, Vector3, System::ValueType, "VorunEngine", "Vector3", kCoreModuleStruct)
{
    Field("x", &Vector3::x);
    Field("y", &Vector3::y);
    Field("z", &Vector3::z);
    StaticField("zeroVector", &Vector3::s_Zero, kStaticValue);
    StaticField("oneVector", &Vector3::s_One, kStaticValue);
    StaticField("upVector", &Vector3::s_Up, kStaticValue);
    StaticField("downVector", &Vector3::s_Down, kStaticValue);
    StaticField("leftVector", &Vector3::s_Left, kStaticValue);
    StaticField("rightVector", &Vector3::s_Right, kStaticValue);
    StaticField("forwardVector", &Vector3::s_Forward, kStaticValue);
    StaticField("backVector", &Vector3::s_Back, kStaticValue);
    StaticField("positiveInfinityVector", &Vector3::s_PositiveInfinity, kStaticValue);
    StaticField("negativeInfinityVector", &Vector3::s_NegativeInfinity, kStaticValue);
    Constructor<&Vector3::Construct>();
    Constructor<&Vector3::ConstructXY>();
    StaticConstructor<&Vector3::InitializeStatics>();
}

TORVIC_CLASS(kCoreModuleAssembly, Vector4, System::ValueType, "VorunEngine", "Vector4", kCoreModuleStruct)
{
    Field("x", &Vector4::x);
    Field("y", &Vector4::y);
    Field("z", &Vector4::z);
    Field("w", &Vector4::w);
    StaticField("zeroVector", &Vector4::s_Zero, kStaticValue);
    StaticField("oneVector", &Vector4::s_One, kStaticValue);
    StaticField("positiveInfinityVector", &Vector4::s_PositiveInfinity, kStaticValue);
    StaticField("negativeInfinityVector", &Vector4::s_NegativeInfinity, kStaticValue);
    Constructor<&Vector4::Construct>();
    StaticConstructor<&Vector4::InitializeStatics>();
}
} // namespace Managed::VorunEngine
