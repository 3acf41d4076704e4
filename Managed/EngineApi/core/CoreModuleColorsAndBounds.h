#pragma once
// The colours, rectangle and box of the core module. Their layouts are the engine's ColorRGBAf,
// ColorRGBA32, Rectf and AABB, so internal calls pass them by reference unchanged.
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
};

struct Color32
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    void Construct(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA);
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
};

struct Bounds
{
    Vector3 center;
    // Half the size on each axis.
    Vector3 extents;

    void Construct(Vector3 inCenter, Vector3 size);
};
} // namespace Managed::VorunEngine
