#pragma once
// The colours, rectangle, box and ray of the core module. Their layouts are the engine's
// ColorRGBAf, ColorRGBA32, Rectf, AABB and ray records, so internal calls pass them by reference
// unchanged. None of their members enters native code.
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Color
{
    float r;
    float g;
    float b;
    float a;

    void Construct(float inR, float inG, float inB, float inA);
    // a = 1.
    void ConstructOpaque(float inR, float inG, float inB);
    int32_t GetHashCode();
    bool Equals(System::Object* other);
    TorvicString* ToString();

    static Vector4 op_Implicit(Color c);
    static Color op_Implicit(Vector4 v);
    static bool op_Equality(Color lhs, Color rhs);
    static bool op_Inequality(Color lhs, Color rhs);
    static Color op_Multiply(Color a, Color b);
    static Color op_Multiply(Color a, float b);
    static Color Lerp(Color a, Color b, float t);
    // Built on each call.
    static Color get_red();
    static Color get_green();
    static Color get_blue();
    static Color get_white();
    static Color get_black();
    static Color get_yellow();
    static Color get_gray();
    static Color get_clear();
};

struct Color32
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    void Construct(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA);
    TorvicString* ToString();

    // Clamped to [0, 1], scaled by 255 and truncated, without rounding; NaN gives 0.
    static Color32 op_Implicit(Color c);
    // Each byte divided by 255.
    static Color op_Implicit(Color32 c);
};

// The minimum corner and the size; a negative width or height is kept as given.
struct Rect
{
    float x;
    float y;
    float width;
    float height;

    void Construct(float inX, float inY, float inWidth, float inHeight);
    void ConstructCopy(Rect source);
    float get_x() { return x; }
    void set_x(float value) { x = value; }
    float get_y() { return y; }
    void set_y(float value) { y = value; }
    float get_width() { return width; }
    void set_width(float value) { width = value; }
    float get_height() { return height; }
    void set_height(float value) { height = value; }
    float get_xMin() { return x; }
    float get_yMin() { return y; }
    float get_xMax() { return width + x; }
    float get_yMax() { return height + y; }
    // The opposite edge stays where it is.
    void set_xMin(float value);
    void set_yMin(float value);
    void set_xMax(float value);
    void set_yMax(float value);
    Vector2 get_position() { return {x, y}; }
    Vector2 get_min() { return {x, y}; }
    Vector2 get_max() { return {get_xMax(), get_yMax()}; }
    Vector2 get_size() { return {width, height}; }
    Vector2 get_center() { return {x + width * 0.5f, y + height * 0.5f}; }
    // Minimum edges inside, maximum edges outside; the corners are not reordered.
    bool Contains(Vector2 point);
    bool Contains(Vector3 point);
    // Strict on every edge.
    bool Overlaps(Rect other);
    bool Overlaps(Rect other, bool allowInverse);
    int32_t GetHashCode();
    bool Equals(System::Object* other);
    TorvicString* ToString();

    static Rect get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // Swaps the corners of a negative width or height.
    static Rect SortedCorners(Rect rect);
    static bool op_Equality(Rect lhs, Rect rhs);
    static bool op_Inequality(Rect lhs, Rect rhs);
};

struct Bounds
{
    Vector3 center;
    // Half the size on each axis.
    Vector3 extents;

    void Construct(Vector3 inCenter, Vector3 size);
    Vector3 get_center() { return center; }
    void set_center(Vector3 value) { center = value; }
    Vector3 get_extents() { return extents; }
    void set_extents(Vector3 value) { extents = value; }
    Vector3 get_size();
    void set_size(Vector3 value);
    Vector3 get_min();
    Vector3 get_max();
    void SetMinMax(Vector3 min, Vector3 max);
    void GrowToInclude(Vector3 point);
    int32_t GetHashCode();
    bool Equals(System::Object* other);
    TorvicString* ToString();

    static bool op_Equality(Bounds lhs, Bounds rhs);
    static bool op_Inequality(Bounds lhs, Bounds rhs);
};

struct Ray
{
    Vector3 origin;
    Vector3 direction;

    // The direction is normalised; one of length up to 1e-5 becomes zero.
    void Construct(Vector3 inOrigin, Vector3 inDirection);
    Vector3 get_origin() { return origin; }
    Vector3 get_direction() { return direction; }
    Vector3 PointAt(float distance);
    TorvicString* ToString();
};
} // namespace Managed::VorunEngine
