#pragma once
// The rotation and 4x4 matrix of the core module. Their layouts are the engine's Quaternionf
// and Matrix4x4f (column-major), so internal calls pass them by reference unchanged.
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct Quaternion
{
    float x;
    float y;
    float z;
    float w;

    void Construct(float inX, float inY, float inZ, float inW);
    Vector3 get_eulerAngles();
    int32_t GetHashCode();
    bool Equals(System::Object* other);
    TorvicString* ToString();

    // The Hamilton product: b applied first, then a.
    static Quaternion op_Multiply(Quaternion rotation, Quaternion other);
    // Rotates the point; a non-unit quaternion also scales it.
    static Vector3 op_Multiply(Quaternion rotation, Vector3 point);
    static float Dot(Quaternion a, Quaternion b);
    static bool DotIsEqual(float dot);
    static bool op_Equality(Quaternion a, Quaternion b);
    static bool op_Inequality(Quaternion a, Quaternion b);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler);
    static Vector3 WrapEulerDegrees(Vector3 degrees);
    static Quaternion LookRotation(Vector3 forward);
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards);
    static Quaternion get_identity();
    // Internal calls into the engine's math.
    static Quaternion Inverse(Quaternion rotation);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);

    // (0, 0, 0, 1), written once by the class constructor.
    static Quaternion s_Identity;
    static void InitializeStatics();
};

// Element (row i, column j) is eij, at flat index j * 4 + i.
struct Matrix4x4
{
    float e00, e10, e20, e30;
    float e01, e11, e21, e31;
    float e02, e12, e22, e32;
    float e03, e13, e23, e33;

    // Component i of column j goes to element (i, j).
    void Construct(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3);
    // By flat index j * 4 + i; anything outside 0 to 15 raises.
    float get_Item(int32_t index);
    void set_Item(int32_t index, float value);
    // row + column * 4, without a separate range test.
    float get_Item(int32_t row, int32_t column);
    void set_Item(int32_t row, int32_t column, float value);
    Vector4 GetColumn(int32_t index);
    void SetColumn(int32_t index, Vector4 column);
    // With the perspective divide (multiplied by the reciprocal of w').
    Vector3 MultiplyPoint(Vector3 point);
    Vector3 MultiplyPoint3x4(Vector3 point);
    void SetTRS(Vector3 pos, Quaternion q, Vector3 s);
    int32_t GetHashCode();
    bool Equals(System::Object* other);
    TorvicString* ToString();
    static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);

    // Written once by the class constructor, in this order.
    static Matrix4x4 s_Zero, s_Identity;
    static void InitializeStatics();
};

// Defined here so that compiled code inlines them.
inline Quaternion Quaternion::op_Multiply(Quaternion a, Quaternion b)
{
    return {((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y, ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z,
            ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x, ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z};
}

inline Vector3 Quaternion::op_Multiply(Quaternion q, Vector3 p)
{
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;
    return {((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y) + (xz + wy) * p.z,
            ((xy + wz) * p.x + (1.0f - (xx + zz)) * p.y) + (yz - wx) * p.z,
            ((xz - wy) * p.x + (yz + wx) * p.y) + (1.0f - (xx + yy)) * p.z};
}
} // namespace Managed::VorunEngine
