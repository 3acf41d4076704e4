#pragma once
// The kit's light records, as the runtime builds them for light updates. Each starts with the
// 16-byte common part; the worker keeps a copy per light identity.
#include "Platform/Enlighten/GeoGuid.h"

#include <cstdint>

namespace Enlighten
{
enum LightKind : int32_t
{
    kLightSpot = 0,
    kLightPoint = 1,
    kLightDirectional = 2,
};

// Attenuation by distance over range: value i is the factor at distance i / (kSize - 1) x range,
// linear in between; zero at and past the range. Shared by the lights that point to it, read
// on the worker: it must outlive every light update that names it.
struct InputLightFalloffTable
{
    static constexpr int kSize = 16;
    float m_Values[kSize];
};

struct LightCommon
{
    int32_t m_Kind;
    uint8_t m_Zero;
    uint8_t m_Padding[3];
    uint64_t m_Reserved;
};
static_assert(sizeof(LightCommon) == 16);

struct DirectionalLight
{
    LightCommon m_Common;
    float m_Direction[4]; // the way the light travels, w = 0
    float m_Colour[4];
    int32_t m_MinusOne;
    uint8_t m_Unset[12];
};
static_assert(sizeof(DirectionalLight) == 64);

struct PointLight
{
    LightCommon m_Common;
    float m_Position[4];
    float m_Colour[4];
    int32_t m_Zero;
    float m_Range;
    const InputLightFalloffTable* m_Falloff;
};
static_assert(sizeof(PointLight) == 64);

struct Spotlight
{
    LightCommon m_Common;
    float m_Position[4];
    float m_Direction[4];
    float m_Colour[4];
    int32_t m_Zero;
    float m_Range;
    float m_OuterAngle; // full cone, radians
    float m_InnerAngle;
    const InputLightFalloffTable* m_Falloff;
    uint8_t m_Unset[8];
};
static_assert(sizeof(Spotlight) == 96);

// What a light update hands the worker besides the record.
struct LightUpdateArguments
{
    Geo::GeoGuid m_Identity;
    uint8_t m_Flags[2];
    int32_t m_Values[2];
};

// The light of one kind, copied into the worker's list; m_Kind says which member holds it.
struct StoredLight
{
    int32_t m_Kind = kLightDirectional;
    union
    {
        DirectionalLight m_Directional;
        PointLight m_Point;
        Spotlight m_Spot;
    };
    StoredLight() : m_Directional() {}
};

} // namespace Enlighten
