/*
 * Implements the managed two-, three- and four-component float vectors and describes them to the
 * runtime. The InitializeStatics methods fill the shared constant vectors, and the constant
 * getters go through StaticValue, which has the class initialised before it reads one. Indexed
 * access in the three types shares VectorComponent, which checks the index before it touches a
 * field. Lengths, distances and the tolerant equality operators are built on the squared
 * magnitude, while Equals compares component by component without tolerance. The TORVIC_CLASS
 * blocks at the end bind managed names to these C++ members, so a member that is added, renamed or
 * given another signature has to be matched there.
 */
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleTextForms.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"
#include "Managed/EngineApi/internals/SharedInternalsMarkers.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace Managed::VorunEngine
{
// Engine code reads these structs through the native types, so size and field offsets must agree.
// Reordering or adding a field on one side only stops the build here instead of corrupting values
// at run time.
static_assert(sizeof(Vector2) == sizeof(Vector2f) && offsetof(Vector2, y) == offsetof(Vector2f, y));
static_assert(sizeof(Vector3) == sizeof(Vector3f) && offsetof(Vector3, y) == offsetof(Vector3f, y) &&
              offsetof(Vector3, z) == offsetof(Vector3f, z));
static_assert(sizeof(Vector4) == sizeof(Vector4f) && offsetof(Vector4, y) == offsetof(Vector4f, y) &&
              offsetof(Vector4, z) == offsetof(Vector4f, z) && offsetof(Vector4, w) == offsetof(Vector4f, w));

namespace
{
// Fills the infinity constants below and also stands for "no speed limit" in the short form of
// DampTowards.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
} // namespace

// Until InitializeStatics has run, these hold zeros from static storage, so reading s_One directly
// too early would give a zero vector rather than ones.
Vector2 Vector2::s_Zero, Vector2::s_One, Vector2::s_Up, Vector2::s_Down, Vector2::s_Left, Vector2::s_Right,
    Vector2::s_PositiveInfinity, Vector2::s_NegativeInfinity;
Vector3 Vector3::s_Zero, Vector3::s_One, Vector3::s_Up, Vector3::s_Down, Vector3::s_Left, Vector3::s_Right,
    Vector3::s_Forward, Vector3::s_Back, Vector3::s_PositiveInfinity, Vector3::s_NegativeInfinity;
Vector4 Vector4::s_Zero, Vector4::s_One, Vector4::s_PositiveInfinity, Vector4::s_NegativeInfinity;

// Registered below as the static constructor, so the runtime calls it as part of class
// initialisation. A new constant needs its value here as well as a StaticField entry.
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

// Shares the full constructor, so both ways of building a Vector3 set all three fields and leave
// none undefined.
void Vector3::ConstructXY(float inX, float inY) { Construct(inX, inY, 0.0f); }

void Vector4::Construct(float inX, float inY, float inZ, float inW)
{
    x = inX;
    y = inY;
    z = inZ;
    w = inW;
}

namespace
{
// Compared with a squared distance, never with a length. Vectors 0.000005 apart give 2.5e-11 and
// count as equal; vectors 0.00002 apart give 4e-10 and do not.
constexpr float kEqualityTolerance = 9.99999944e-11f;
// The smallest float above zero, so a length below it can only be exactly 0.
constexpr float kSmallestPositive = 1.40129846e-45f;

// VectorComponent `index` of a vector whose N float fields start at x; any other index raises.
template <int N, class V> float& VectorComponent(V& vector, int32_t index, const char* message)
{
    // Indexing from x relies on the fields being packed floats; padding or an extra member would
    // make the size differ and fail here.
    static_assert(sizeof(V) == N * sizeof(float));
    // The unsigned cast folds both bounds into one test: index -1 becomes 4294967295, which is not
    // below N, so negative indices raise as well.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(N))
        TorvicThrow(TorvicClassOf<System::IndexOutOfRangeException>(), message);
    return (&vector.x)[index];
}
} // namespace

float Vector2::get_Item(int32_t index) { return VectorComponent<2>(*this, index, "Invalid Vector2 index!"); }

void Vector2::set_Item(int32_t index, float value)
{
    // The helper returns a reference to the chosen field, so the value is stored in place. A bad
    // index raises before the store and leaves the vector unchanged.
    VectorComponent<2>(*this, index, "Invalid Vector2 index!") = value;
}

float Vector2::get_squaredMagnitude() { return x * x + y * y; }
float Vector2::get_magnitude() { return std::sqrt(get_squaredMagnitude()); }
// Shifting y makes the order of components count. (1, 2) gives 0x3F800000 ^ 0 = 0x3F800000, since
// the only set bit of 2.0f is shifted out; (2, 1) gives 0x40000000 ^ 0xFE000000 = 0xBE000000.
int32_t Vector2::GetHashCode() { return HashBits(x) ^ HashShiftLeft(HashBits(y), 2); }

// A null reference or a boxed object of another class unboxes to null and yields false, so a boxed
// Vector3 never equals a Vector2. Components 0 and 0.000005 differ here, although op_Equality
// accepts them.
bool Vector2::Equals(System::Object* other)
{
    const Vector2* v = UnboxedValue<Vector2>(other);
    return v != nullptr && System::SingleEquals(x, v->x) && System::SingleEquals(y, v->y);
}

TorvicString* Vector2::ToString() { return FormatBoxed("({0:F1}, {1:F1})", x, y); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t)
{
    // Clamping keeps the result between a and b. From 2 to 6, t = 0.25 gives 2 + 4 * 0.25 = 3, and
    // t = 2 is treated as 1 and gives 6.
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
Vector2 Vector2::Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
float Vector2::Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Vector2::Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.get_magnitude(); }
Vector2 Vector2::op_Addition(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 Vector2::op_Subtraction(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 Vector2::op_Multiply(Vector2 a, float d) { return {a.x * d, a.y * d}; }
// A zero d is not rejected: float division then yields infinities, or NaN for components that are
// 0 themselves.
Vector2 Vector2::op_Division(Vector2 a, float d) { return {a.x / d, a.y / d}; }
// Not transitive, because of the tolerance: a may equal b and b equal c while a and c are too far
// apart. A NaN difference fails the test, and since infinity minus infinity is NaN,
// s_PositiveInfinity does not compare equal to itself.
bool Vector2::op_Equality(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy < kEqualityTolerance;
}
bool Vector2::op_Inequality(Vector2 a, Vector2 b) { return !op_Equality(a, b); }
// Drops z, so converting to Vector2 and back returns a vector with z = 0. The two conversions
// share one name and differ only in parameter type.
Vector2 Vector2::op_Implicit(Vector3 v) { return {v.x, v.y}; }
Vector3 Vector2::op_Implicit(Vector2 v) { return {v.x, v.y, 0.0f}; }

namespace
{
// The parameter must stay a reference: the constant is then read after torvic_class_init has run.
// Passed by value, it would be copied before initialisation and could still be zeros. The return
// is a copy, so callers cannot change the shared constant.
template <class T> T StaticValue(const T& value)
{
    torvic_class_init(TorvicClassOf<T>());
    return value;
}
} // namespace

Vector2 Vector2::get_zero() { return StaticValue(s_Zero); }
Vector2 Vector2::get_one() { return StaticValue(s_One); }
Vector2 Vector2::get_up() { return StaticValue(s_Up); }
Vector2 Vector2::get_right() { return StaticValue(s_Right); }

float Vector3::get_Item(int32_t index) { return VectorComponent<3>(*this, index, "Invalid Vector3 index!"); }

void Vector3::set_Item(int32_t index, float value)
{
    VectorComponent<3>(*this, index, "Invalid Vector3 index!") = value;
}

float Vector3::get_squaredMagnitude() { return SquaredMagnitude(*this); }
float Vector3::get_magnitude() { return Magnitude(*this); }
Vector3 Vector3::get_normalized() { return Normalize(*this); }
// The argument selects the static overload, which returns a new vector; this one then overwrites
// all three fields with it. A vector too short to normalise therefore becomes zero in place.
void Vector3::Normalize() { *this = Normalize(*this); }

// z is shifted right as a signed number, so the sign bit fills the top: -1.0f is 0xBF800000 and
// contributes 0xEFE00000. Changing a shift changes every stored or compared hash.
int32_t Vector3::GetHashCode() { return HashBits(x) ^ HashShiftLeft(HashBits(y), 2) ^ (HashBits(z) >> 2); }

bool Vector3::Equals(System::Object* other)
{
    const Vector3* v = UnboxedValue<Vector3>(other);
    return v != nullptr && System::SingleEquals(x, v->x) && System::SingleEquals(y, v->y) &&
           System::SingleEquals(z, v->z);
}

TorvicString* Vector3::ToString() { return FormatBoxed("({0:F1}, {1:F1}, {2:F1})", x, y, z); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Moves along the straight line to target by at most maxDistanceDelta. From (0, 0, 0) to (3, 4, 0)
// with a limit of 2, m is 5 and the result is (1.2, 1.6, 0). A negative limit moves away from
// target.
Vector3 Vector3::StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    const Vector3 d = op_Subtraction(target, current);
    const float m = Magnitude(d);
    // Returning target itself avoids overshoot and rounding error on arrival. The second test
    // matters when the limit is negative and both points coincide: without it the step would
    // divide 0 by 0.
    if (m <= maxDistanceDelta || m < kSmallestPositive)
        return target;
    return {(d.x / m) * maxDistanceDelta + current.x, (d.y / m) * maxDistanceDelta + current.y,
            (d.z / m) * maxDistanceDelta + current.z};
}

// Eases current towards target like a damped spring. The caller keeps currentVelocity between
// calls, since each step starts from the velocity the previous one left; resetting it makes the
// motion start from rest.
Vector3 Vector3::DampTowards(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime)
{
    const DampCoefficients c = DampCoefficientsFor(smoothTime, deltaTime);
    // The clamp below must use the smoothTime that belongs to these coefficients, not the one
    // passed in.
    smoothTime = c.smoothTime;
    const float omega = c.omega;
    const float k = c.decay;
    Vector3 change = op_Subtraction(current, target);
    // Saved before target is replaced, because the overshoot test needs the real destination.
    const Vector3 goal = target;
    // Limits speed by limiting the distance the spring sees. With maxSpeed 10 and smoothTime 0.5,
    // an offset longer than 5 is cut to 5, and the working target moves to that distance from
    // current.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = op_Subtraction(current, change);
    // Uses the incoming velocity, so it has to be computed before currentVelocity is overwritten;
    // the new velocity and the output both depend on it.
    const Vector3 step = {(currentVelocity.x + omega * change.x) * deltaTime,
                          (currentVelocity.y + omega * change.y) * deltaTime,
                          (currentVelocity.z + omega * change.z) * deltaTime};
    currentVelocity = {(currentVelocity.x - omega * step.x) * k, (currentVelocity.y - omega * step.y) * k,
                       (currentVelocity.z - omega * step.z) * k};
    Vector3 output = {target.x + (change.x + step.x) * k, target.y + (change.y + step.y) * k,
                      target.z + (change.z + step.z) * k};
    // Dot product of the way to the goal and the way from goal to output; it is positive once
    // output lies beyond the goal. On one axis with current 0 and goal 10, output 10.5 gives 10 *
    // 0.5 = 5, while output 9 gives -10.
    const float passed = ((goal.x - current.x) * (output.x - goal.x) + (goal.y - current.y) * (output.y - goal.y)) +
                         (goal.z - current.z) * (output.z - goal.z);
    if (passed > 0.0f)
    {
        output = goal;
        // output already equals goal, so the differences are 0 and a nonzero deltaTime leaves zero
        // velocity. The order of these two assignments matters: the old output would give a
        // leftover speed.
        currentVelocity = {(output.x - goal.x) / deltaTime, (output.y - goal.y) / deltaTime,
                           (output.z - goal.z) / deltaTime};
    }
    return output;
}

Vector3 Vector3::DampTowards(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime)
{
    // With a positive smoothTime the infinite speed makes the clamp length infinite, so
    // ClampMagnitude returns the offset untouched.
    return DampTowards(current, target, currentVelocity, smoothTime, kInfinity, Time::get_deltaTime());
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength)
{
    // Comparing squares saves the square root for vectors already short enough, which come back
    // bit for bit. (0, 6, 8) with limit 5 has 100 > 25, so it becomes (0, 0.6, 0.8) * 5 = (0, 3,
    // 4).
    if (SquaredMagnitude(vector) > maxLength * maxLength)
        return op_Multiply(Normalize(vector), maxLength);
    return vector;
}

// The order of arguments sets the sign: s_Right with s_Up gives (0, 0, 1), which is s_Forward, and
// swapping them gives s_Back.
Vector3 Vector3::Cross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 Vector3::Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// Works per component, so the result may be neither input: (1, 5, 3) and (2, 4, 3) give (1, 4, 3).
Vector3 Vector3::Min(Vector3 a, Vector3 b)
{
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b)
{
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}
float Vector3::Distance(Vector3 a, Vector3 b) { return Magnitude(op_Subtraction(a, b)); }

Vector3 Vector3::op_UnaryNegation(Vector3 a) { return {-a.x, -a.y, -a.z}; }
Vector3 Vector3::op_Multiply(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
Vector3 Vector3::op_Division(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
bool Vector3::op_Equality(Vector3 a, Vector3 b) { return SquaredMagnitude(op_Subtraction(a, b)) < kEqualityTolerance; }
bool Vector3::op_Inequality(Vector3 a, Vector3 b) { return !op_Equality(a, b); }

Vector3 Vector3::get_zero() { return StaticValue(s_Zero); }
Vector3 Vector3::get_one() { return StaticValue(s_One); }
Vector3 Vector3::get_up() { return StaticValue(s_Up); }
Vector3 Vector3::get_down() { return StaticValue(s_Down); }
Vector3 Vector3::get_left() { return StaticValue(s_Left); }
Vector3 Vector3::get_right() { return StaticValue(s_Right); }
Vector3 Vector3::get_forward() { return StaticValue(s_Forward); }
Vector3 Vector3::get_back() { return StaticValue(s_Back); }

float Vector4::get_Item(int32_t index) { return VectorComponent<4>(*this, index, "Invalid Vector4 index!"); }

void Vector4::set_Item(int32_t index, float value)
{
    VectorComponent<4>(*this, index, "Invalid Vector4 index!") = value;
}

float Vector4::get_squaredMagnitude() { return SquaredMagnitude(*this); }

int32_t Vector4::GetHashCode()
{
    // Each component gets its own shift so that equal values in different places do not simply
    // cancel in the exclusive or.
    return HashBits(x) ^ HashShiftLeft(HashBits(y), 2) ^ (HashBits(z) >> 2) ^ (HashBits(w) >> 1);
}

bool Vector4::Equals(System::Object* other)
{
    const Vector4* v = UnboxedValue<Vector4>(other);
    return v != nullptr && System::SingleEquals(x, v->x) && System::SingleEquals(y, v->y) &&
           System::SingleEquals(z, v->z) && System::SingleEquals(w, v->w);
}

// The format constant is shared, so editing it also changes how quaternions print.
TorvicString* Vector4::ToString() { return FormatBoxed(kVector4Format, x, y, z, w); }

float Vector4::Dot(Vector4 a, Vector4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
float Vector4::SquaredMagnitude(Vector4 vector) { return Dot(vector, vector); }
Vector4 Vector4::op_Subtraction(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vector4 Vector4::op_Multiply(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
Vector4 Vector4::op_Division(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
// w takes part like the other components, so points that agree in x, y and z but not in w are
// unequal.
bool Vector4::op_Equality(Vector4 a, Vector4 b) { return SquaredMagnitude(op_Subtraction(a, b)) < kEqualityTolerance; }
bool Vector4::op_Inequality(Vector4 a, Vector4 b) { return !op_Equality(a, b); }
Vector4 Vector4::op_Implicit(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
// Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
Vector3 Vector4::op_Implicit(Vector4 v) { return {v.x, v.y, v.z}; }
Vector4 Vector4::get_zero() { return StaticValue(s_Zero); }

// The strings are the names managed code sees and need not match the C++ ones: s_Zero is published
// as zeroVector. Renaming a C++ member is harmless to scripts; changing a string is not.
TORVIC_CLASS(kCoreModuleAssembly, Vector2, System::ValueType, "VorunEngine", "Vector2", kCoreModuleStruct)
{
    Attribute<MathValueTypeAttribute>();
    // Names the native struct whose layout the assertions at the top compare with this one.
    Attribute<NativeClassNameAttribute>([](NativeClassNameAttribute* attribute)
                                        { attribute->Construct(BindingText("Vector2f")); });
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
    Method<&Vector2::get_Item>("get_Item");
    Method<&Vector2::set_Item>("set_Item");
    Method<&Vector2::Lerp>("Lerp");
    Method<&Vector2::Scale>("Scale");
    Method<&Vector2::Dot>("Dot");
    Method<&Vector2::get_magnitude>("get_magnitude");
    Method<&Vector2::get_squaredMagnitude>("get_squaredMagnitude");
    Method<&Vector2::Distance>("Distance");
    Method<&Vector2::op_Addition>("op_Addition");
    Method<&Vector2::op_Subtraction>("op_Subtraction");
    Method<&Vector2::op_Multiply>("op_Multiply");
    Method<&Vector2::op_Division>("op_Division");
    Method<&Vector2::op_Equality>("op_Equality");
    Method<&Vector2::op_Inequality>("op_Inequality");
    // op_Implicit is overloaded, so its bare address is ambiguous; each cast picks one signature
    // and both are registered under the same name.
    Method<static_cast<Vector2 (*)(Vector3)>(&Vector2::op_Implicit)>("op_Implicit");
    Method<static_cast<Vector3 (*)(Vector2)>(&Vector2::op_Implicit)>("op_Implicit");
    // These replace methods that .NET objects inherit from System.Object, hence Virtual instead of
    // Method.
    Virtual<&Vector2::GetHashCode>("GetHashCode");
    Virtual<&Vector2::Equals>("Equals");
    Virtual<&Vector2::ToString>("ToString");
    Method<&Vector2::get_zero>("get_zero");
    Method<&Vector2::get_one>("get_one");
    Method<&Vector2::get_up>("get_up");
    Method<&Vector2::get_right>("get_right");
}

TORVIC_CLASS(kCoreModuleAssembly, Vector3, System::ValueType, "VorunEngine", "Vector3", kCoreModuleStruct)
{
    Attribute<MathValueTypeAttribute>();
    Attribute<NativeUsedTypeAttribute>();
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
    // Both constructors are registered and told apart by their number of parameters.
    Constructor<&Vector3::Construct>();
    Constructor<&Vector3::ConstructXY>();
    StaticConstructor<&Vector3::InitializeStatics>();
    Method<&Vector3::get_Item>("get_Item");
    Method<&Vector3::set_Item>("set_Item");
    Method<&Vector3::Lerp>("Lerp");
    Method<&Vector3::StepTowards>("StepTowards");
    Method<static_cast<Vector3 (*)(Vector3, Vector3, Vector3&, float, float, float)>(&Vector3::DampTowards)>(
        "DampTowards");
    Method<static_cast<Vector3 (*)(Vector3, Vector3, Vector3&, float)>(&Vector3::DampTowards)>("DampTowards");
    Method<&Vector3::ClampMagnitude>("ClampMagnitude");
    Method<&Vector3::Dot>("Dot");
    Method<&Vector3::Cross>("Cross");
    Method<&Vector3::Scale>("Scale");
    Method<&Vector3::Min>("Min");
    Method<&Vector3::Max>("Max");
    Method<&Vector3::Distance>("Distance");
    Method<&Vector3::Magnitude>("Magnitude");
    Method<&Vector3::get_magnitude>("get_magnitude");
    Method<&Vector3::SquaredMagnitude>("SquaredMagnitude");
    Method<&Vector3::get_squaredMagnitude>("get_squaredMagnitude");
    // One Normalize is static and returns a result, the other changes its instance. The casts to a
    // function pointer and to a member pointer separate them.
    Method<static_cast<Vector3 (*)(Vector3)>(&Vector3::Normalize)>("Normalize");
    Method<static_cast<void (Vector3::*)()>(&Vector3::Normalize)>("Normalize");
    Method<&Vector3::get_normalized>("get_normalized");
    Method<&Vector3::op_Addition>("op_Addition");
    Method<&Vector3::op_Subtraction>("op_Subtraction");
    Method<&Vector3::op_UnaryNegation>("op_UnaryNegation");
    // Both operand orders are registered, so vector * number and number * vector each find an
    // operator.
    Method<static_cast<Vector3 (*)(Vector3, float)>(&Vector3::op_Multiply)>("op_Multiply");
    Method<static_cast<Vector3 (*)(float, Vector3)>(&Vector3::op_Multiply)>("op_Multiply");
    Method<&Vector3::op_Division>("op_Division");
    Method<&Vector3::op_Equality>("op_Equality");
    Method<&Vector3::op_Inequality>("op_Inequality");
    Virtual<&Vector3::GetHashCode>("GetHashCode");
    Virtual<&Vector3::Equals>("Equals");
    Virtual<&Vector3::ToString>("ToString");
    Method<&Vector3::get_zero>("get_zero");
    Method<&Vector3::get_one>("get_one");
    Method<&Vector3::get_up>("get_up");
    Method<&Vector3::get_down>("get_down");
    Method<&Vector3::get_left>("get_left");
    Method<&Vector3::get_right>("get_right");
    Method<&Vector3::get_forward>("get_forward");
    Method<&Vector3::get_back>("get_back");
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
    Method<&Vector4::get_Item>("get_Item");
    Method<&Vector4::set_Item>("set_Item");
    Method<&Vector4::Dot>("Dot");
    Method<&Vector4::SquaredMagnitude>("SquaredMagnitude");
    Method<&Vector4::get_squaredMagnitude>("get_squaredMagnitude");
    Method<&Vector4::op_Subtraction>("op_Subtraction");
    Method<&Vector4::op_Multiply>("op_Multiply");
    Method<&Vector4::op_Division>("op_Division");
    Method<&Vector4::op_Equality>("op_Equality");
    Method<&Vector4::op_Inequality>("op_Inequality");
    // The casts separate widening from Vector3, which sets w to 0, from narrowing back to it.
    Method<static_cast<Vector4 (*)(Vector3)>(&Vector4::op_Implicit)>("op_Implicit");
    Method<static_cast<Vector3 (*)(Vector4)>(&Vector4::op_Implicit)>("op_Implicit");
    Virtual<&Vector4::GetHashCode>("GetHashCode");
    Virtual<&Vector4::Equals>("Equals");
    Virtual<&Vector4::ToString>("ToString");
    Method<&Vector4::get_zero>("get_zero");
}
} // namespace Managed::VorunEngine
