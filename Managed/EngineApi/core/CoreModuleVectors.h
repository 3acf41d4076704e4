#pragma once
// The float vectors of the core module "VorunEngine.CoreModule.dll". Their layouts are the
// engine's Vector2f, Vector3f and Vector4f, so internal calls pass them by reference unchanged.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <bit>
#include <cmath>

// Sums of products run from the first component to the last, each step in single precision;
// op_Equality tests the squared difference against 1e-5 squared; Equals is the class library's
// exact float equality; hashes mix the components' bit patterns.
namespace Managed::VorunEngine
{
struct Vector3;

// The text form of Vector4, which the quaternion shares.
inline constexpr char kVector4Format[] = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

// The bits of v read as a signed integer (so 0 and -0 differ).
inline int32_t HashBits(float v) { return std::bit_cast<int32_t>(v); }
// The left shift of a hash term drops the high bits.
inline int32_t HashShiftLeft(int32_t v, int shift) { return static_cast<int32_t>(static_cast<uint32_t>(v) << shift); }
// The value inside `other` when it is a boxed T, else null (Equals of the value types).
template <class T> T* UnboxedValue(System::Object* other)
{
    if (other == nullptr || other->klass != TorvicClassOf<T>())
        return nullptr;
    return static_cast<T*>(torvic_object_unbox(other));
}

struct Vector2
{
    float x;
    float y;

    void Construct(float inX, float inY);
    float get_Item(int32_t index);
    void set_Item(int32_t index, float value);
    float get_magnitude();
    float get_squaredMagnitude();
    int32_t GetHashCode();
    bool Equals(System::Object* other);
    TorvicString* ToString();

    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 Scale(Vector2 a, Vector2 b);
    static float Dot(Vector2 a, Vector2 b);
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 op_Addition(Vector2 a, Vector2 b);
    static Vector2 op_Subtraction(Vector2 a, Vector2 b);
    static Vector2 op_Multiply(Vector2 a, float d);
    static Vector2 op_Division(Vector2 a, float d);
    static bool op_Equality(Vector2 a, Vector2 b);
    static bool op_Inequality(Vector2 a, Vector2 b);
    static Vector2 op_Implicit(Vector3 v);
    static Vector3 op_Implicit(Vector2 v);
    static Vector2 get_zero();
    static Vector2 get_one();
    static Vector2 get_up();
    static Vector2 get_right();

    // Written once by the class constructor, in this order.
    static Vector2 s_Zero, s_One, s_Up, s_Down, s_Left, s_Right, s_PositiveInfinity, s_NegativeInfinity;
    static void InitializeStatics();
};

struct Vector3
{
    float x;
    float y;
    float z;

    void Construct(float inX, float inY, float inZ);
    // z = 0.
    void ConstructXY(float inX, float inY);
    float get_Item(int32_t index);
    void set_Item(int32_t index, float value);
    float get_magnitude();
    float get_squaredMagnitude();
    Vector3 get_normalized();
    // In place.
    void Normalize();
    int32_t GetHashCode();
    bool Equals(System::Object* other);
    TorvicString* ToString();

    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static Vector3 DampTowards(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                               float maxSpeed, float deltaTime);
    // No speed limit, over the frame time (one internal call).
    static Vector3 DampTowards(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime);
    static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
    static float Dot(Vector3 a, Vector3 b);
    static Vector3 Cross(Vector3 a, Vector3 b);
    static Vector3 Scale(Vector3 a, Vector3 b);
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    static float Distance(Vector3 a, Vector3 b);
    static float Magnitude(Vector3 vector);
    static float SquaredMagnitude(Vector3 vector);
    // Zero for lengths up to 1e-5 and for NaN; otherwise each component divided by the length.
    static Vector3 Normalize(Vector3 value);
    static Vector3 op_Addition(Vector3 a, Vector3 b);
    static Vector3 op_Subtraction(Vector3 a, Vector3 b);
    static Vector3 op_UnaryNegation(Vector3 a);
    static Vector3 op_Multiply(Vector3 a, float d);
    static Vector3 op_Multiply(float d, Vector3 a);
    static Vector3 op_Division(Vector3 a, float d);
    static bool op_Equality(Vector3 a, Vector3 b);
    static bool op_Inequality(Vector3 a, Vector3 b);
    static Vector3 get_zero();
    static Vector3 get_one();
    static Vector3 get_up();
    static Vector3 get_down();
    static Vector3 get_left();
    static Vector3 get_right();
    static Vector3 get_forward();
    static Vector3 get_back();

    // Written once by the class constructor, in this order.
    static Vector3 s_Zero, s_One, s_Up, s_Down, s_Left, s_Right, s_Forward, s_Back, s_PositiveInfinity,
        s_NegativeInfinity;
    static void InitializeStatics();
};

struct Vector4
{
    float x;
    float y;
    float z;
    float w;

    void Construct(float inX, float inY, float inZ, float inW);
    float get_Item(int32_t index);
    void set_Item(int32_t index, float value);
    float get_squaredMagnitude();
    int32_t GetHashCode();
    bool Equals(System::Object* other);
    TorvicString* ToString();

    static float Dot(Vector4 a, Vector4 b);
    static float SquaredMagnitude(Vector4 vector);
    static Vector4 op_Subtraction(Vector4 a, Vector4 b);
    static Vector4 op_Multiply(Vector4 a, float d);
    static Vector4 op_Division(Vector4 a, float d);
    static bool op_Equality(Vector4 a, Vector4 b);
    static bool op_Inequality(Vector4 a, Vector4 b);
    static Vector4 op_Implicit(Vector3 v);
    static Vector3 op_Implicit(Vector4 v);
    static Vector4 get_zero();

    // Written once by the class constructor, in this order.
    static Vector4 s_Zero, s_One, s_PositiveInfinity, s_NegativeInfinity;
    static void InitializeStatics();
};

// The operations scripts use most, defined here so that compiled code inlines them.
inline float Vector3::Dot(Vector3 a, Vector3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline float Vector3::SquaredMagnitude(Vector3 vector) { return Dot(vector, vector); }
inline float Vector3::Magnitude(Vector3 vector) { return std::sqrt(SquaredMagnitude(vector)); }
inline Vector3 Vector3::op_Addition(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 Vector3::op_Subtraction(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 Vector3::op_Multiply(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }

inline Vector3 Vector3::Normalize(Vector3 value)
{
    const float m = Magnitude(value);
    if (m > 1e-5f)
        return {value.x / m, value.y / m, value.z / m};
    return {0.0f, 0.0f, 0.0f};
}
} // namespace Managed::VorunEngine
