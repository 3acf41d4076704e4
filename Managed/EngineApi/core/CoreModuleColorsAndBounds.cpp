#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstddef>

namespace Managed::VorunEngine
{
static_assert(sizeof(Color) == sizeof(ColorRGBAf) && offsetof(Color, g) == offsetof(ColorRGBAf, g) &&
              offsetof(Color, b) == offsetof(ColorRGBAf, b) && offsetof(Color, a) == offsetof(ColorRGBAf, a));
static_assert(sizeof(Color32) == sizeof(ColorRGBA32) && offsetof(Color32, g) == offsetof(ColorRGBA32, g) &&
              offsetof(Color32, b) == offsetof(ColorRGBA32, b) && offsetof(Color32, a) == offsetof(ColorRGBA32, a));
static_assert(sizeof(Rect) == sizeof(Rectf) && offsetof(Rect, y) == offsetof(Rectf, y) &&
              offsetof(Rect, width) == offsetof(Rectf, width) && offsetof(Rect, height) == offsetof(Rectf, height));
static_assert(sizeof(Bounds) == sizeof(AABB) && offsetof(Bounds, center) == offsetof(AABB, m_Center) &&
              offsetof(Bounds, extents) == offsetof(AABB, m_Extent));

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

void Bounds::Construct(Vector3 inCenter, Vector3 size)
{
    center = inCenter;
    extents.Construct(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
}

TORVIC_CLASS(kCoreModuleAssembly, Color, System::ValueType, "VorunEngine", "Color", kCoreModuleStruct)
{
    Field("r", &Color::r);
    Field("g", &Color::g);
    Field("b", &Color::b);
    Field("a", &Color::a);
    Constructor<&Color::Construct>();
    Constructor<&Color::ConstructOpaque>();
}

TORVIC_CLASS(kCoreModuleAssembly, Color32, System::ValueType, "VorunEngine", "Color32", kCoreModuleStruct)
{
    Field("r", &Color32::r);
    Field("g", &Color32::g);
    Field("b", &Color32::b);
    Field("a", &Color32::a);
    Constructor<&Color32::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, Rect, System::ValueType, "VorunEngine", "Rect", kCoreModuleStruct)
{
    Field("x", &Rect::x);
    Field("y", &Rect::y);
    Field("width", &Rect::width);
    Field("height", &Rect::height);
    Constructor<&Rect::Construct>();
    Constructor<&Rect::ConstructCopy>();
}

TORVIC_CLASS(kCoreModuleAssembly, Bounds, System::ValueType, "VorunEngine", "Bounds", kCoreModuleStruct)
{
    Field("center", &Bounds::center);
    Field("extents", &Bounds::extents);
    Constructor<&Bounds::Construct>();
}
} // namespace Managed::VorunEngine
