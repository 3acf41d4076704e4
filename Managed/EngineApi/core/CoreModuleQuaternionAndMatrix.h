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

    // Written once by the class constructor, in this order.
    static Matrix4x4 s_Zero, s_Identity;
    static void InitializeStatics();
};
} // namespace Managed::VorunEngine
