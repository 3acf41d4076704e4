#pragma once
// The float vectors of the core module "VorunEngine.CoreModule.dll". Their layouts are the
// engine's Vector2f, Vector3f and Vector4f, so internal calls pass them by reference unchanged.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct Vector2
{
    float x;
    float y;

    void Construct(float inX, float inY);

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

    // Written once by the class constructor, in this order.
    static Vector4 s_Zero, s_One, s_PositiveInfinity, s_NegativeInfinity;
    static void InitializeStatics();
};
} // namespace Managed::VorunEngine
