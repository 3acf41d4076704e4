/*
 * Implements the rotation and matrix value types: component arithmetic is done here, while
 * inversion, interpolation, Euler conversion, look rotation and TRS go to the engine through
 * internal calls. Those calls take the addresses of locals, which works only because the layouts
 * asserted at the top agree with the engine's types. Public Euler angles are degrees, the internal
 * calls take and return radians, and the conversion happens between the two. Matrix access by row
 * and column is reduced to one flat index, checked in one place. The class registrations at the
 * end bind the managed names to these functions and run the static initializers.
 */
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Managed/EngineApi/core/CoreModuleTextForms.h"
#include "Managed/EngineApi/internals/SharedInternalsMarkers.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <atomic>
#include <cstddef>

namespace Managed::VorunEngine
{
// Internal calls hand a Quaternion's address to code that works on Quaternionf, so a changed size
// or member order must stop the build rather than scramble components.
static_assert(sizeof(Quaternion) == sizeof(Quaternionf) && offsetof(Quaternion, y) == offsetof(Quaternionf, y) &&
              offsetof(Quaternion, z) == offsetof(Quaternionf, z) &&
              offsetof(Quaternion, w) == offsetof(Quaternionf, w));
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f) && offsetof(Matrix4x4f, m_Data) == 0);
// These offsets pin column-major order: e10 directly follows e00, e01 starts the second column at
// 4, and e23 sits at 3 * 4 + 2 = 14. The flat indexing below depends on it.
static_assert(offsetof(Matrix4x4, e10) == 1 * sizeof(float) && offsetof(Matrix4x4, e01) == 4 * sizeof(float) &&
              offsetof(Matrix4x4, e23) == 14 * sizeof(float) && offsetof(Matrix4x4, e33) == 15 * sizeof(float));

Quaternion Quaternion::s_Identity;
Matrix4x4 Matrix4x4::s_Zero, Matrix4x4::s_Identity;

// The static starts as all zeros, which is no rotation at all; w = 1 makes it the identity.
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
    // Each argument fills one column, so column3 lands in e03, e13 and e23, the translation that
    // MultiplyPoint3x4 adds.
    setColumn(e00, e10, e20, e30, column0);
    setColumn(e01, e11, e21, e31, column1);
    setColumn(e02, e12, e22, e32, column2);
    setColumn(e03, e13, e23, e33, column3);
}

namespace
{
constexpr float kDegreesToRadians = 0.0174532924f;
constexpr float kRadiansToDegrees = 57.2957802f;
constexpr float kEqualDot = 0.999999f;
// The wrap limits lie slightly outside zero and slightly below 360, and kWrapAbove is 360 plus
// kWrapBelow to float precision. Tiny negative angles from rounding therefore stay near zero
// instead of jumping to almost 360.
constexpr float kWrapBelow = -0.005729578f;
constexpr float kWrapAbove = 359.994263f;

// Shifts by one turn at most, which is not a full reduction: -90 becomes 270, -0.001 stays,
// 359.999 becomes about -0.001, and -400 would only become -40. NaN fails both tests and is
// returned as it is.
float WrapDegrees(float degrees)
{
    if (degrees < kWrapBelow)
        return degrees + 360.0f;
    if (degrees > kWrapAbove)
        return degrees - 360.0f;
    return degrees;
}

} // namespace

float Quaternion::Dot(Quaternion a, Quaternion b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
// For unit quaternions the dot product is the cosine of half the angle between them, so this limit
// accepts rotations up to about 0.16 degrees apart. NaN gives false, and so do q and -q, whose dot
// product is -1 although they rotate alike.
bool Quaternion::DotIsEqual(float dot) { return dot > kEqualDot; }
bool Quaternion::op_Equality(Quaternion a, Quaternion b) { return DotIsEqual(Dot(a, b)); }
bool Quaternion::op_Inequality(Quaternion a, Quaternion b) { return !op_Equality(a, b); }

// Takes degrees and scales them to the radians the internal call expects: 90 becomes about 1.5708.
// Both overloads use the same factor and so agree.
Quaternion Quaternion::Euler(float x, float y, float z)
{
    return Internal_FromEulerRad(Vector3::op_Multiply(Vector3{x, y, z}, kDegreesToRadians));
}
Quaternion Quaternion::Euler(Vector3 euler)
{
    return Internal_FromEulerRad(Vector3::op_Multiply(euler, kDegreesToRadians));
}

// The reverse path of Euler: the engine's radians become degrees first, and only then are wrapped,
// since the wrap limits are in degrees.
Vector3 Quaternion::get_eulerAngles()
{
    return WrapEulerDegrees(Vector3::op_Multiply(Internal_ToEulerRad(*this), kRadiansToDegrees));
}

Vector3 Quaternion::WrapEulerDegrees(Vector3 degrees)
{
    return {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
}

Quaternion Quaternion::LookRotation(Vector3 forward) { return LookRotation(forward, Vector3::get_up()); }

Quaternion Quaternion::get_identity()
{
    // Native code reads the static directly, so class initialization is requested first; before
    // InitializeStatics has run, s_Identity is still all zeros.
    torvic_class_init(TorvicClassOf<Quaternion>());
    return s_Identity;
}

// The different shifts make a component's position count, so swapping x and y normally changes the
// hash. It works on exact bits: two quaternions that op_Equality accepts as close enough can still
// hash differently.
int32_t Quaternion::GetHashCode()
{
    return HashBits(x) ^ HashShiftLeft(HashBits(y), 2) ^ (HashBits(z) >> 2) ^ (HashBits(w) >> 1);
}

// Compares component by component without the tolerance of op_Equality, so nearly equal rotations
// differ here. A null from UnboxedValue means there is nothing to compare with, and the answer is
// false.
bool Quaternion::Equals(System::Object* other)
{
    const Quaternion* q = UnboxedValue<Quaternion>(other);
    return q != nullptr && System::SingleEquals(x, q->x) && System::SingleEquals(y, q->y) &&
           System::SingleEquals(z, q->z) && System::SingleEquals(w, q->w);
}

TorvicString* Quaternion::ToString() { return FormatBoxed(kVector4Format, x, y, z, w); }

// The injected form: value arguments copied into locals, the result local cleared, addresses
// passed.
Quaternion Quaternion::Inverse(Quaternion rotation)
{
    // Each wrapper has its own slot because the slot's type spells out that function's parameters.
    // Slot type, signature text and argument list must be changed together.
    static std::atomic<void (*)(Quaternion*, Quaternion*)> slot;
    Quaternion result{};
    TorvicInternalCall(
        slot, "VorunEngine.Quaternion::Inverse_Injected(VorunEngine.Quaternion&,VorunEngine.Quaternion&)")(&rotation,
                                                                                                           &result);
    return result;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    // Only the structs travel by address; t is a plain float passed by value, matching
    // System.Single in the signature.
    static std::atomic<void (*)(Quaternion*, Quaternion*, float, Quaternion*)> slot;
    Quaternion result{};
    TorvicInternalCall(slot, "VorunEngine.Quaternion::Lerp_Injected(VorunEngine.Quaternion&,VorunEngine.Quaternion&,"
                             "System.Single,VorunEngine.Quaternion&)")(&a, &b, t, &result);
    return result;
}

// Expects radians; callers holding degrees go through Euler, which scales first.
Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    static std::atomic<void (*)(Vector3*, Quaternion*)> slot;
    Quaternion result{};
    TorvicInternalCall(slot, "VorunEngine.Quaternion::Internal_FromEulerRad_Injected(VorunEngine.Vector3&,"
                             "VorunEngine.Quaternion&)")(&euler, &result);
    return result;
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    static std::atomic<void (*)(Quaternion*, Vector3*)> slot;
    Vector3 result{};
    TorvicInternalCall(slot, "VorunEngine.Quaternion::Internal_ToEulerRad_Injected(VorunEngine.Quaternion&,"
                             "VorunEngine.Vector3&)")(&rotation, &result);
    return result;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards)
{
    static std::atomic<void (*)(Vector3*, Vector3*, Quaternion*)> slot;
    Quaternion result{};
    TorvicInternalCall(slot, "VorunEngine.Quaternion::LookRotation_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&,"
                             "VorunEngine.Quaternion&)")(&forward, &upwards, &result);
    return result;
}

namespace
{
// Treats the sixteen consecutive floats as an array starting at e00. Callers must check the index
// themselves, as nothing here does.
float* Elements(Matrix4x4* m) { return &m->e00; }

// a + b * 4 in the managed language's wrapping 32-bit arithmetic: large rows, columns and
// column indices wrap instead of overflowing, and the flat index test then refuses them.
int32_t FlatIndex(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) * 4u);
}
} // namespace

float Matrix4x4::get_Item(int32_t index)
{
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and is refused
    // along with 16 and above.
    if (static_cast<uint32_t>(index) >= 16u)
        TorvicThrow(TorvicClassOf<System::IndexOutOfRangeException>(), "Invalid matrix index!");
    return Elements(this)[index];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    if (static_cast<uint32_t>(index) >= 16u)
        TorvicThrow(TorvicClassOf<System::IndexOutOfRangeException>(), "Invalid matrix index!");
    Elements(this)[index] = value;
}

// Only the combined index is checked, not row and column separately. Row 1, column 2 gives 1 + 2 *
// 4 = 9, which is e12; row 5, column 0 gives 5 and reads e11 without raising.
float Matrix4x4::get_Item(int32_t row, int32_t column) { return get_Item(FlatIndex(row, column)); }
void Matrix4x4::set_Item(int32_t row, int32_t column, float value) { set_Item(FlatIndex(row, column), value); }

Vector4 Matrix4x4::GetColumn(int32_t index)
{
    // This method reads through the pointer without get_Item, so it needs its own test. Column 2
    // starts at element 8, and column 3 ends at element 15, the last one.
    if (static_cast<uint32_t>(index) >= 4u)
        TorvicThrow(TorvicClassOf<System::IndexOutOfRangeException>(), "Invalid column index!");
    const float* column = Elements(this) + index * 4;
    return {column[0], column[1], column[2], column[3]};
}

// Goes through set_Item, so a bad column raises the matrix index message, not the column one.
// Index 4 already fails on the first write (flat index 16), before any element has changed.
void Matrix4x4::SetColumn(int32_t index, Vector4 column)
{
    set_Item(FlatIndex(0, index), column.x);
    set_Item(FlatIndex(1, index), column.y);
    set_Item(FlatIndex(2, index), column.z);
    set_Item(FlatIndex(3, index), column.w);
}

// Treats the point as having a fourth component of 1, so the last column is added as translation.
// The bottom row is ignored, which is exact only when it is (0, 0, 0, 1).
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p)
{
    return {((e00 * p.x + e01 * p.y) + e02 * p.z) + e03, ((e10 * p.x + e11 * p.y) + e12 * p.z) + e13,
            ((e20 * p.x + e21 * p.y) + e22 * p.z) + e23};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p)
{
    const Vector3 affine = MultiplyPoint3x4(p);
    // With a bottom row of (0, 0, 0, 1) the divisor is 1 and the result equals MultiplyPoint3x4.
    // With (0, 0, 1, 0) and p.z = 2, s is 0.5. A zero divisor is not caught and yields infinities
    // or NaN.
    const float s = 1.0f / (((e30 * p.x + e31 * p.y) + e32 * p.z) + e33);
    return {affine.x * s, affine.y * s, affine.z * s};
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s)
{
    static std::atomic<void (*)(Vector3*, Quaternion*, Vector3*, Matrix4x4*)> slot;
    Matrix4x4 result{};
    TorvicInternalCall(slot, "VorunEngine.Matrix4x4::TRS_Injected(VorunEngine.Vector3&,VorunEngine.Quaternion&,"
                             "VorunEngine.Vector3&,VorunEngine.Matrix4x4&)")(&pos, &q, &s, &result);
    return result;
}

// Replaces all sixteen elements; nothing of the former matrix is kept.
void Matrix4x4::SetTRS(Vector3 pos, Quaternion q, Vector3 s) { *this = TRS(pos, q, s); }

// Mixes the column hashes with the same shifts Quaternion uses for its components, so the order of
// the columns counts.
int32_t Matrix4x4::GetHashCode()
{
    return GetColumn(0).GetHashCode() ^ HashShiftLeft(GetColumn(1).GetHashCode(), 2) ^
           (GetColumn(2).GetHashCode() >> 2) ^ (GetColumn(3).GetHashCode() >> 1);
}

// Row by row, one row a line.
TorvicString* Matrix4x4::ToString()
{
    // Memory order runs down the columns, so the elements are listed by hand in row order. The
    // text ends with a newline after the fourth row.
    return FormatBoxed("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n{8:F5}\t{9:F5}\t{10:F5}\t{"
                       "11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                       e00, e01, e02, e03, e10, e11, e12, e13, e20, e21, e22, e23, e30, e31, e32, e33);
}

bool Matrix4x4::Equals(System::Object* other)
{
    Matrix4x4* m = UnboxedValue<Matrix4x4>(other);
    if (m == nullptr)
        return false;
    for (int32_t i = 0; i < 4; ++i)
    {
        // The column needs a local because boxing takes its address. Each compared column is boxed
        // for Vector4's own Equals, and the first difference ends the loop, so a full match boxes
        // four times.
        Vector4 theirs = m->GetColumn(i);
        if (!GetColumn(i).Equals(static_cast<System::Object*>(torvic_value_box(TorvicClassOf<Vector4>(), &theirs))))
            return false;
    }
    return true;
}

TORVIC_CLASS(kCoreModuleAssembly, Quaternion, System::ValueType, "VorunEngine", "Quaternion", kCoreModuleStruct)
{
    Attribute<MathValueTypeAttribute>();
    Attribute<NativeUsedTypeAttribute>();
    Field("x", &Quaternion::x);
    Field("y", &Quaternion::y);
    Field("z", &Quaternion::z);
    Field("w", &Quaternion::w);
    StaticField("identityQuaternion", &Quaternion::s_Identity, kStaticValue);
    Constructor<&Quaternion::Construct>();
    StaticConstructor<&Quaternion::InitializeStatics>();
    // Overloads share one managed name; the casts select which C++ function each entry binds.
    Method<static_cast<Quaternion (*)(Quaternion, Quaternion)>(&Quaternion::op_Multiply)>("op_Multiply");
    Method<static_cast<Vector3 (*)(Quaternion, Vector3)>(&Quaternion::op_Multiply)>("op_Multiply");
    Method<&Quaternion::Dot>("Dot");
    Method<&Quaternion::DotIsEqual>("DotIsEqual", kTorvicMethodPrivate);
    Method<&Quaternion::op_Equality>("op_Equality");
    Method<&Quaternion::op_Inequality>("op_Inequality");
    Method<static_cast<Quaternion (*)(float, float, float)>(&Quaternion::Euler)>("Euler");
    Method<static_cast<Quaternion (*)(Vector3)>(&Quaternion::Euler)>("Euler");
    Method<&Quaternion::get_eulerAngles>("get_eulerAngles");
    Method<&Quaternion::WrapEulerDegrees>("WrapEulerDegrees", kTorvicMethodPrivate);
    Method<static_cast<Quaternion (*)(Vector3)>(&Quaternion::LookRotation)>("LookRotation");
    // The default upwards vector is recorded here as text. C++ callers get it from the
    // one-argument overload instead.
    DefaultArguments(Method<static_cast<Quaternion (*)(Vector3, Vector3)>(&Quaternion::LookRotation)>("LookRotation"),
                     1, {"Vector3.up"});
    Method<&Quaternion::get_identity>("get_identity");
    Method<&Quaternion::Inverse>("Inverse");
    Method<&Quaternion::Lerp>("Lerp");
    Method<&Quaternion::Internal_FromEulerRad>("Internal_FromEulerRad", kTorvicMethodPrivate);
    Method<&Quaternion::Internal_ToEulerRad>("Internal_ToEulerRad", kTorvicMethodPrivate);
    Virtual<&Quaternion::GetHashCode>("GetHashCode");
    Virtual<&Quaternion::Equals>("Equals");
    Virtual<&Quaternion::ToString>("ToString");
}

TORVIC_CLASS(kCoreModuleAssembly, Matrix4x4, System::ValueType, "VorunEngine", "Matrix4x4", kCoreModuleStruct)
{
    Attribute<MathValueTypeAttribute>();
    // The fields are registered in memory order, column by column, as the struct declares them.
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
    // The managed field names differ from the C++ ones, so renaming a C++ member leaves the
    // managed name unchanged.
    StaticField("zeroMatrix", &Matrix4x4::s_Zero, kStaticValue);
    StaticField("identityMatrix", &Matrix4x4::s_Identity, kStaticValue);
    Constructor<&Matrix4x4::Construct>();
    StaticConstructor<&Matrix4x4::InitializeStatics>();
    Method<static_cast<float (Matrix4x4::*)(int32_t)>(&Matrix4x4::get_Item)>("get_Item");
    Method<static_cast<void (Matrix4x4::*)(int32_t, float)>(&Matrix4x4::set_Item)>("set_Item");
    Method<static_cast<float (Matrix4x4::*)(int32_t, int32_t)>(&Matrix4x4::get_Item)>("get_Item");
    Method<static_cast<void (Matrix4x4::*)(int32_t, int32_t, float)>(&Matrix4x4::set_Item)>("set_Item");
    Method<&Matrix4x4::GetColumn>("GetColumn");
    Method<&Matrix4x4::SetColumn>("SetColumn");
    Method<&Matrix4x4::MultiplyPoint>("MultiplyPoint");
    Method<&Matrix4x4::MultiplyPoint3x4>("MultiplyPoint3x4");
    Method<&Matrix4x4::TRS>("TRS");
    Method<&Matrix4x4::SetTRS>("SetTRS");
    Virtual<&Matrix4x4::GetHashCode>("GetHashCode");
    Virtual<&Matrix4x4::Equals>("Equals");
    Virtual<&Matrix4x4::ToString>("ToString");
}
} // namespace Managed::VorunEngine
