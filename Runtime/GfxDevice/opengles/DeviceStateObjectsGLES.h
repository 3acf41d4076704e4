#pragma once
// The GLES parts of the device's blend and stencil state objects: the engine descriptors
// translated to GL enums once, when the state object is made.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

struct BlendTargetGLES
{
    uint16_t sourceFactor;
    uint16_t destinationFactor;
    uint16_t sourceAlphaFactor;
    uint16_t destinationAlphaFactor;
    uint16_t colorOperation;
    uint16_t alphaOperation;
    // Bit 0: a min or max equation; 2: an advanced equation.
    uint16_t operationKind;
};

struct DeviceBlendStateGLES : DeviceBlendState
{
    BlendTargetGLES targets[8];
    // Set when any target blends, or when the descriptor blends each target on its own.
    uint8_t blendNeeded;
};

struct DeviceStencilStateGLES : DeviceStencilState
{
    uint16_t frontFunction;
    uint16_t frontPassOperation;
    uint16_t frontFailOperation;
    uint16_t frontDepthFailOperation;
    uint16_t backFunction;
    uint16_t backPassOperation;
    uint16_t backFailOperation;
    uint16_t backDepthFailOperation;
};

void CreateDeviceBlendStateGLES(const GfxBlendState& descriptor, DeviceBlendStateGLES& state);
void CreateDeviceStencilStateGLES(const GfxStencilState& descriptor, DeviceStencilStateGLES& state);
