#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cstddef>

namespace Managed::VorunEngine
{
static_assert(sizeof(Quaternion) == sizeof(Quaternionf) && offsetof(Quaternion, y) == offsetof(Quaternionf, y) &&
              offsetof(Quaternion, z) == offsetof(Quaternionf, z) &&
              offsetof(Quaternion, w) == offsetof(Quaternionf, w));
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f) && offsetof(Matrix4x4f, m_Data) == 0);
static_assert(offsetof(Matrix4x4, e10) == 1 * sizeof(float) && offsetof(Matrix4x4, e01) == 4 * sizeof(float) &&
              offsetof(Matrix4x4, e23) == 14 * sizeof(float) && offsetof(Matrix4x4, e33) == 15 * sizeof(float));

Quaternion Quaternion::s_Identity;
Matrix4x4 Matrix4x4::s_Zero, Matrix4x4::s_Identity;

void Quaternion::InitializeStatics() { s_Identity = {0.0f, 0.0f, 0.0f, 1.0f}; }

void Matrix4x4::InitializeStatics()
{
    s_Zero = {};
    s_Identity = {};
    s_Identity.e00 = 1.0f;
    s_Identity.e11 = 1.0f;
    s_Identity.e22 = 1.0f;
    s_Identity.e33 = 1.0f;
}

void Quaternion::Construct(float inX, float inY, float inZ, float inW)
{
    x = inX;
    y = inY;
    z = inZ;
    w = inW;
}

void Matrix4x4::Construct(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
{
    const auto setColumn = [](float& row0, float& row1, float& row2, float& row3, const Vector4& column)
    {
        row0 = column.x;
        row1 = column.y;
        row2 = column.z;
        row3 = column.w;
    };
    setColumn(e00, e10, e20, e30, column0);
    setColumn(e01, e11, e21, e31, column1);
    setColumn(e02, e12, e22, e32, column2);
    setColumn(e03, e13, e23, e33, column3);
}

TORVIC_CLASS(kCoreModuleAssembly, Quaternion, System::ValueType, "VorunEngine", "Quaternion", kCoreModuleStruct)
{
    Field("x", &Quaternion::x);
    Field("y", &Quaternion::y);
    Field("z", &Quaternion::z);
    Field("w", &Quaternion::w);
    StaticField("identityQuaternion", &Quaternion::s_Identity, kStaticValue);
    Constructor<&Quaternion::Construct>();
    StaticConstructor<&Quaternion::InitializeStatics>();
}

TORVIC_CLASS(kCoreModuleAssembly, Matrix4x4, System::ValueType, "VorunEngine", "Matrix4x4", kCoreModuleStruct)
{
    Field("e00", &Matrix4x4::e00);
    Field("e10", &Matrix4x4::e10);
    Field("e20", &Matrix4x4::e20);
    Field("e30", &Matrix4x4::e30);
    Field("e01", &Matrix4x4::e01);
    Field("e11", &Matrix4x4::e11);
    Field("e21", &Matrix4x4::e21);
    Field("e31", &Matrix4x4::e31);
    Field("e02", &Matrix4x4::e02);
    Field("e12", &Matrix4x4::e12);
    Field("e22", &Matrix4x4::e22);
    Field("e32", &Matrix4x4::e32);
    Field("e03", &Matrix4x4::e03);
    Field("e13", &Matrix4x4::e13);
    Field("e23", &Matrix4x4::e23);
    Field("e33", &Matrix4x4::e33);
    StaticField("zeroMatrix", &Matrix4x4::s_Zero, kStaticValue);
    StaticField("identityMatrix", &Matrix4x4::s_Identity, kStaticValue);
    Constructor<&Matrix4x4::Construct>();
    StaticConstructor<&Matrix4x4::InitializeStatics>();
}
} // namespace Managed::VorunEngine
