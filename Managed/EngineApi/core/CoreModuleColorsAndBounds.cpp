/*
 * Implements the arithmetic, comparison, hashing and text of the core module's colour, rectangle,
 * box and ray values, then registers them with the scripting runtime. Compile-time checks first
 * tie each struct to its engine counterpart. Color, Rect and Bounds have two kinds of equality
 * that can disagree: the operators, and Equals, which unboxes its argument and goes with
 * GetHashCode. Rect stores a corner and a size, Bounds a centre and half a size, so edges are
 * worked out on demand and edge setters rewrite the stored values.
 */
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleTextForms.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"
#include "Managed/EngineApi/internals/SharedInternalsMarkers.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cmath>
#include <cstddef>

namespace Managed::VorunEngine
{
// With equal sizes and the other three offsets fixed, the start is the only room left for r.
// Reordering channels on one side stops the build instead of swapping them at run time.
static_assert(sizeof(Color) == sizeof(ColorRGBAf) && offsetof(Color, g) == offsetof(ColorRGBAf, g) &&
              offsetof(Color, b) == offsetof(ColorRGBAf, b) && offsetof(Color, a) == offsetof(ColorRGBAf, a));
static_assert(sizeof(Color32) == sizeof(ColorRGBA32) && offsetof(Color32, g) == offsetof(ColorRGBA32, g) &&
              offsetof(Color32, b) == offsetof(ColorRGBA32, b) && offsetof(Color32, a) == offsetof(ColorRGBA32, a));
static_assert(sizeof(Rect) == sizeof(Rectf) && offsetof(Rect, y) == offsetof(Rectf, y) &&
              offsetof(Rect, width) == offsetof(Rectf, width) && offsetof(Rect, height) == offsetof(Rectf, height));
// This compares positions, not meaning: if one side changed from half size to full size, the
// assertion would still pass.
static_assert(sizeof(Bounds) == sizeof(AABB) && offsetof(Bounds, center) == offsetof(AABB, m_Center) &&
              offsetof(Bounds, extents) == offsetof(AABB, m_Extent));
// Inside this namespace plain Ray is the managed struct, so the engine's record needs the leading
// colons.
static_assert(sizeof(Ray) == sizeof(::Ray) && offsetof(Ray, direction) == offsetof(::Ray, m_Direction));

void Color::Construct(float inR, float inG, float inB, float inA)
{
    r = inR;
    g = inG;
    b = inB;
    a = inA;
}

void Color::ConstructOpaque(float inR, float inG, float inB) { Construct(inR, inG, inB, 1.0f); }

void Color32::Construct(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
{
    r = inR;
    g = inG;
    b = inB;
    a = inA;
}

void Rect::Construct(float inX, float inY, float inWidth, float inHeight)
{
    x = inX;
    y = inY;
    width = inWidth;
    height = inHeight;
}

void Rect::ConstructCopy(Rect source) { Construct(source.x, source.y, source.width, source.height); }

// Takes the full size but stores half of it: size {2, 2, 2} around {1, 2, 3} gives extents {1, 1,
// 1} and a minimum of {0, 1, 2}. A negative size is kept and puts the minimum above the maximum.
void Bounds::Construct(Vector3 inCenter, Vector3 size)
{
    center = inCenter;
    extents = Vector3::op_Multiply(size, 0.5f);
}
namespace
{
uint8_t ChannelByte(float channel)
{
    // Clamping before scaling keeps the product within 0 to 255, so the casts below cannot
    // overflow: 0.5 becomes 127.5 and then 127.
    const float scaled = Mathf::Clamp01(channel) * 255.0f;
    // Truncation toward zero; NaN gives 0.
    return std::isnan(scaled) ? 0 : static_cast<uint8_t>(static_cast<int32_t>(scaled));
}

// Wraps a struct as a managed object for callees that take System::Object*, as the vector
// comparisons in Bounds::Equals do.
template <class T> System::Object* Box(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}
} // namespace

// Maps r, g, b, a to x, y, z, w without clamping, which lets equality and hashing reuse Vector4.
Vector4 Color::op_Implicit(Color c) { return {c.r, c.g, c.b, c.a}; }
Color Color::op_Implicit(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
// Inherits the tolerance of Vector4: an alpha of 0.999995 equals 1, while 0.99999 does not.
bool Color::op_Equality(Color lhs, Color rhs) { return Vector4::op_Equality(op_Implicit(lhs), op_Implicit(rhs)); }
bool Color::op_Inequality(Color lhs, Color rhs) { return !op_Equality(lhs, rhs); }
Color Color::op_Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Alpha is scaled too, so opaque white times 0.5 is also half transparent. Neither product is
// clamped.
Color Color::op_Multiply(Color a, float b) { return {a.r * b, a.g * b, a.b * b, a.a * b}; }

Color Color::Lerp(Color a, Color b, float t)
{
    // Without the clamp, a t of 2 from black to clear would give an alpha of 1 + (0 - 1) * 2 = -1
    // instead of 0.
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

int32_t Color::GetHashCode() { return op_Implicit(*this).GetHashCode(); }

bool Color::Equals(System::Object* other)
{
    // The pointer is null when the object is not a boxed Color, even if it is a Vector4 with the
    // same four floats. The null test must stay first in the chain below.
    const Color* c = UnboxedValue<Color>(other);
    return c != nullptr && System::SingleEquals(r, c->r) && System::SingleEquals(g, c->g) &&
           System::SingleEquals(b, c->b) && System::SingleEquals(a, c->a);
}

TorvicString* Color::ToString() { return FormatBoxed("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", r, g, b, a); }

Color Color::get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
Color Color::get_green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
Color Color::get_blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
Color Color::get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
Color Color::get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
// A slightly warm yellow, not {1, 1, 0}: green is about 0.922 and blue about 0.016.
Color Color::get_yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
Color Color::get_gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
Color Color::get_clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

Color32 Color32::op_Implicit(Color c)
{
    return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)};
}

Color Color32::op_Implicit(Color32 c)
{
    // The casts force float division; in integers every byte below 255 would give 0. A channel of
    // 0.5 does not survive the round trip, since it returns as 127 / 255, about 0.498.
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
            static_cast<float>(c.a) / 255.0f};
}

TorvicString* Color32::ToString() { return FormatBoxed("RGBA({0}, {1}, {2}, {3})", r, g, b, a); }

void Rect::set_xMin(float value)
{
    // The right edge is derived from x, so it must be read before x changes. For x 0 and width 10,
    // a new minimum of 2 saves 10 and leaves width 8. A value past the right edge gives a negative
    // width.
    const float xMax = get_xMax();
    x = value;
    width = xMax - x;
}

void Rect::set_yMin(float value)
{
    const float yMax = get_yMax();
    y = value;
    height = yMax - y;
}

// Here x is the opposite edge and is not touched, so nothing has to be saved first.
void Rect::set_xMax(float value) { width = value - x; }
void Rect::set_yMax(float value) { height = value - y; }

bool Rect::Contains(Vector2 point)
{
    // Half-open ranges give a point on an edge shared by two adjoining rectangles to just one of
    // them. A NaN coordinate fails the comparisons, and a negative width or height leaves no value
    // that passes both tests.
    return point.x >= x && point.x < get_xMax() && point.y >= y && point.y < get_yMax();
}

// z is ignored.
bool Rect::Contains(Vector3 point) { return Contains(Vector2{point.x, point.y}); }

bool Rect::Overlaps(Rect other)
{
    // Touching is not overlapping: {0, 0, 10, 10} and {10, 0, 5, 5} fail on 10 < 10. A rectangle
    // of zero size strictly inside the other still counts as overlapping.
    return other.get_xMax() > get_xMin() && other.get_xMin() < get_xMax() && other.get_yMax() > get_yMin() &&
           other.get_yMin() < get_yMax();
}

bool Rect::Overlaps(Rect other, bool allowInverse)
{
    if (!allowInverse)
        return Overlaps(other);
    // Both sides are sorted as copies, so neither this rectangle nor the caller's argument
    // changes.
    Rect self = SortedCorners(*this);
    return self.Overlaps(SortedCorners(other));
}

// Turns {10, 0, -10, 10} into {0, 0, 10, 10}, which covers the same area. The axes are handled
// separately, and a NaN fails the comparison and leaves its axis as it was.
Rect Rect::SortedCorners(Rect rect)
{
    const float xMax = rect.width + rect.x;
    if (rect.x > xMax)
    {
        // The new width needs the old x, so it is set before x is overwritten.
        rect.width = rect.x - xMax;
        rect.x = xMax;
    }
    const float yMax = rect.height + rect.y;
    if (rect.y > yMax)
    {
        rect.height = rect.y - yMax;
        rect.y = yMax;
    }
    return rect;
}

bool Rect::op_Equality(Rect lhs, Rect rhs)
{
    // Exact comparison with no tolerance; a rectangle holding a NaN is not equal even to itself.
    return lhs.x == rhs.x && lhs.y == rhs.y && lhs.width == rhs.width && lhs.height == rhs.height;
}

bool Rect::op_Inequality(Rect lhs, Rect rhs) { return !op_Equality(lhs, rhs); }

int32_t Rect::GetHashCode()
{
    // The differing shifts make the hash depend on which member holds a value, so swapping y and
    // width normally changes it.
    return HashBits(x) ^ HashShiftLeft(HashBits(width), 2) ^ (HashBits(y) >> 2) ^ (HashBits(height) >> 1);
}

bool Rect::Equals(System::Object* other)
{
    const Rect* o = UnboxedValue<Rect>(other);
    // Unlike the operator, SingleEquals accepts NaN against NaN, so a boxed copy of a rectangle
    // with a NaN still matches it.
    return o != nullptr && System::SingleEquals(x, o->x) && System::SingleEquals(y, o->y) &&
           System::SingleEquals(width, o->width) && System::SingleEquals(height, o->height);
}

TorvicString* Rect::ToString()
{
    return FormatBoxed("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", x, y, width, height);
}

Vector3 Bounds::get_size() { return Vector3::op_Multiply(extents, 2.0f); }
void Bounds::set_size(Vector3 value) { extents = Vector3::op_Multiply(value, 0.5f); }
Vector3 Bounds::get_min() { return Vector3::op_Subtraction(center, extents); }
Vector3 Bounds::get_max() { return Vector3::op_Addition(center, extents); }

void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The extents come first because the centre is the minimum plus the extents: corners {0, 0, 0}
    // and {5, 3, 4} give 2.5, 1.5, 2 for both. Corners in the wrong order are not swapped and give
    // negative extents.
    extents = Vector3::op_Multiply(Vector3::op_Subtraction(max, min), 0.5f);
    center = Vector3::op_Addition(min, extents);
}

// Both new corners are computed from the old box before SetMinMax writes anything. A point already
// inside leaves the corners where they are, apart from rounding.
void Bounds::GrowToInclude(Vector3 point) { SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point)); }

// The shift keeps a centre and extents with equal hashes from cancelling to zero.
int32_t Bounds::GetHashCode() { return center.GetHashCode() ^ HashShiftLeft(extents.GetHashCode(), 2); }

bool Bounds::Equals(System::Object* other)
{
    const Bounds* o = UnboxedValue<Bounds>(other);
    // Vector3::Equals takes an object, so each half is boxed again; the extents are boxed only if
    // the centres match.
    return o != nullptr && center.Equals(Box(o->center)) && extents.Equals(Box(o->extents));
}

bool Bounds::op_Equality(Bounds lhs, Bounds rhs)
{
    // Tolerant, unlike Equals: a centre moved by 1e-6 still compares equal here.
    return Vector3::op_Equality(lhs.center, rhs.center) && Vector3::op_Equality(lhs.extents, rhs.extents);
}

bool Bounds::op_Inequality(Bounds lhs, Bounds rhs) { return !op_Equality(lhs, rhs); }

TorvicString* Bounds::ToString() { return FormatBoxed("Center: {0}, Extents: {1}", center, extents); }

void Ray::Construct(Vector3 inOrigin, Vector3 inDirection)
{
    origin = inOrigin;
    // Unit length makes the distance in PointAt a real length: direction {0, 0, 5} is stored as
    // {0, 0, 1}, and distance 2 from {1, 2, 3} gives {1, 2, 5}. With a direction that became zero,
    // PointAt returns the origin for any finite distance.
    direction = inDirection.get_normalized();
}

Vector3 Ray::PointAt(float distance) { return Vector3::op_Addition(origin, Vector3::op_Multiply(direction, distance)); }

TorvicString* Ray::ToString() { return FormatBoxed("Origin: {0}, Dir: {1}", origin, direction); }

TORVIC_CLASS(kCoreModuleAssembly, Color, System::ValueType, "VorunEngine", "Color", kCoreModuleStruct)
{
    Field("r", &Color::r);
    Field("g", &Color::g);
    Field("b", &Color::b);
    Field("a", &Color::a);
    Constructor<&Color::Construct>();
    Constructor<&Color::ConstructOpaque>();
    // The cast picks one overload, since the bare name is ambiguous. Both conversions share a
    // managed name and differ by signature.
    Method<static_cast<Vector4 (*)(Color)>(&Color::op_Implicit)>("op_Implicit");
    Method<static_cast<Color (*)(Vector4)>(&Color::op_Implicit)>("op_Implicit");
    Method<&Color::op_Equality>("op_Equality");
    Method<&Color::op_Inequality>("op_Inequality");
    Method<static_cast<Color (*)(Color, Color)>(&Color::op_Multiply)>("op_Multiply");
    Method<static_cast<Color (*)(Color, float)>(&Color::op_Multiply)>("op_Multiply");
    Method<&Color::Lerp>("Lerp");
    Virtual<&Color::GetHashCode>("GetHashCode");
    Virtual<&Color::Equals>("Equals");
    Virtual<&Color::ToString>("ToString");
    Method<&Color::get_red>("get_red");
    Method<&Color::get_green>("get_green");
    Method<&Color::get_blue>("get_blue");
    Method<&Color::get_white>("get_white");
    Method<&Color::get_black>("get_black");
    Method<&Color::get_yellow>("get_yellow");
    Method<&Color::get_gray>("get_gray");
    Method<&Color::get_clear>("get_clear");
}

// No Equals or GetHashCode is registered here, so those come from the base type.
TORVIC_CLASS(kCoreModuleAssembly, Color32, System::ValueType, "VorunEngine", "Color32", kCoreModuleStruct)
{
    Field("r", &Color32::r);
    Field("g", &Color32::g);
    Field("b", &Color32::b);
    Field("a", &Color32::a);
    Constructor<&Color32::Construct>();
    Method<static_cast<Color32 (*)(Color)>(&Color32::op_Implicit)>("op_Implicit");
    Method<static_cast<Color (*)(Color32)>(&Color32::op_Implicit)>("op_Implicit");
    Virtual<&Color32::ToString>("ToString");
}

TORVIC_CLASS(kCoreModuleAssembly, Rect, System::ValueType, "VorunEngine", "Rect", kCoreModuleStruct)
{
    Field("x", &Rect::x);
    Field("y", &Rect::y);
    Field("width", &Rect::width);
    Field("height", &Rect::height);
    Constructor<&Rect::Construct>();
    Constructor<&Rect::ConstructCopy>();
    Method<&Rect::get_zero>("get_zero");
    Method<&Rect::get_x>("get_x");
    Method<&Rect::set_x>("set_x");
    Method<&Rect::get_y>("get_y");
    Method<&Rect::set_y>("set_y");
    Method<&Rect::get_width>("get_width");
    Method<&Rect::set_width>("set_width");
    Method<&Rect::get_height>("get_height");
    Method<&Rect::set_height>("set_height");
    Method<&Rect::get_xMin>("get_xMin");
    Method<&Rect::set_xMin>("set_xMin");
    Method<&Rect::get_yMin>("get_yMin");
    Method<&Rect::set_yMin>("set_yMin");
    Method<&Rect::get_xMax>("get_xMax");
    Method<&Rect::set_xMax>("set_xMax");
    Method<&Rect::get_yMax>("get_yMax");
    Method<&Rect::set_yMax>("set_yMax");
    Method<&Rect::get_position>("get_position");
    Method<&Rect::get_min>("get_min");
    Method<&Rect::get_max>("get_max");
    Method<&Rect::get_size>("get_size");
    Method<&Rect::get_center>("get_center");
    Method<static_cast<bool (Rect::*)(Vector2)>(&Rect::Contains)>("Contains");
    Method<static_cast<bool (Rect::*)(Vector3)>(&Rect::Contains)>("Contains");
    Method<static_cast<bool (Rect::*)(Rect)>(&Rect::Overlaps)>("Overlaps");
    Method<static_cast<bool (Rect::*)(Rect, bool)>(&Rect::Overlaps)>("Overlaps");
    // Registered as private: managed callers reach it through Overlaps with allowInverse set.
    Method<&Rect::SortedCorners>("SortedCorners", kTorvicMethodPrivate);
    Method<&Rect::op_Equality>("op_Equality");
    Method<&Rect::op_Inequality>("op_Inequality");
    Virtual<&Rect::GetHashCode>("GetHashCode");
    Virtual<&Rect::Equals>("Equals");
    Virtual<&Rect::ToString>("ToString");
}

TORVIC_CLASS(kCoreModuleAssembly, Bounds, System::ValueType, "VorunEngine", "Bounds", kCoreModuleStruct)
{
    Attribute<NativeUsedTypeAttribute>();
    // Names the engine header of the record that Bounds is checked against at the top.
    Attribute<NativeLayoutAttribute>([](NativeLayoutAttribute* attribute)
                                     { attribute->ConstructHeader(BindingText("Runtime/Geometry/AABB")); });
    Field("center", &Bounds::center);
    Field("extents", &Bounds::extents);
    Constructor<&Bounds::Construct>();
    Method<&Bounds::get_center>("get_center");
    Method<&Bounds::set_center>("set_center");
    Method<&Bounds::get_extents>("get_extents");
    Method<&Bounds::set_extents>("set_extents");
    Method<&Bounds::get_size>("get_size");
    Method<&Bounds::set_size>("set_size");
    Method<&Bounds::get_min>("get_min");
    Method<&Bounds::get_max>("get_max");
    Method<&Bounds::SetMinMax>("SetMinMax");
    Method<&Bounds::GrowToInclude>("GrowToInclude");
    Method<&Bounds::op_Equality>("op_Equality");
    Method<&Bounds::op_Inequality>("op_Inequality");
    Virtual<&Bounds::GetHashCode>("GetHashCode");
    Virtual<&Bounds::Equals>("Equals");
    Virtual<&Bounds::ToString>("ToString");
}

TORVIC_CLASS(kCoreModuleAssembly, Ray, System::ValueType, "VorunEngine", "Ray", kCoreModuleStruct)
{
    // Public in C++ but private to managed code. Only getters are registered, so scripts have no
    // setter that could store a direction that is not normalised.
    Field("origin", &Ray::origin, kTorvicFieldPrivate);
    Field("direction", &Ray::direction, kTorvicFieldPrivate);
    Constructor<&Ray::Construct>();
    Method<&Ray::get_origin>("get_origin");
    Method<&Ray::get_direction>("get_direction");
    Method<&Ray::PointAt>("PointAt");
    Virtual<&Ray::ToString>("ToString");
}
} // namespace Managed::VorunEngine
