#pragma once
// The built-in shader parameter block every device keeps, the transform state saved and restored
// with it; the names of its positions are in BuiltinShaderParamNames.h.
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

// Matrix indices the device writes.
enum BuiltinMatrixParam : int32_t
{
    kShaderMatProj = 0,
    kShaderMatView = 1,
    kShaderMatInvView = 2,
    kShaderMatViewProj = 3,
    kShaderMatWorldToCamera = 4,
    kShaderMatCameraToWorld = 5,
    kShaderMatCameraProjection = 16,
    kShaderMatCameraInvProjection = 17,
};

enum
{
    kShaderVecProjectionParams = 38,
};

struct BuiltinTextureEntry
{
    int32_t words[6];
};

struct BuiltinParamValues
{
    uint8_t changed;
    uint8_t padding[3];
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureEntry textures[kBuiltinTextureCount];
};

// The base state from the inside-frame flag through the state-dirty flag.
struct GfxDeviceFrameState
{
    uint8_t insideFrame;
    int32_t cubemapFace;
    int32_t mipLevel;
    int32_t depthSlice;
    int32_t stereoMode;
    int32_t stereoEyeMask;
    uint8_t invertProjection;
    uint8_t userBackface;
    int32_t forceCullMode;
    float globalDepthBias;
    float globalSlopeDepthBias;
    uint8_t transformExtra[16];
    uint8_t stateDirty;
};

struct GfxTransformState
{
    BuiltinParamValues builtins;
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionAsPassed;
    Matrix4x4f worldViewMatrix;
    uint8_t worldChanged;
    uint8_t padding[3];
    GfxDeviceFrameState frameState;
};

// Writes the vector of that built-in name; nothing for a name that is not one.
void SetBuiltinVector(BuiltinParamValues& values, const char* name, const Vector4f& value);

// Zero everything, then light positions (vectors 8-15) x = 1 and texture entries 0,0,1,0,0,-1.
void InitBuiltinParamValues(BuiltinParamValues& block);
