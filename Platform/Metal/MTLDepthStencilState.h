/*
 * Carries depth and stencil settings from mutable descriptors into states whose members are const.
 * A caller fills a stencil descriptor per face, attaches them to a depth-stencil descriptor and
 * has the device build the state. Plain values are copied at that point, while the face
 * descriptors are shared by reference.
 */
#pragma once
// Depth-stencil descriptors and the immutable states made from them; a state keeps what its
// descriptor said (the stencil descriptors by value, absent faces as nil).
#include "Platform/Metal/MetalObject.h"

#include <string>

// The numbers are those of Metal's own enum. The new value is on the left of the comparison, so
// Less passes when the incoming depth is smaller than the stored one.
enum MTLCompareFunction : uint32_t
{
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess = 1,
    MTLCompareFunctionEqual = 2,
    MTLCompareFunctionLessEqual = 3,
    MTLCompareFunctionGreater = 4,
    MTLCompareFunctionNotEqual = 5,
    MTLCompareFunctionGreaterEqual = 6,
    MTLCompareFunctionAlways = 7,
};

// Also numbered as in Metal. Clamp and wrap differ only at the ends of the range: on an 8-bit
// stencil, incrementing 255 gives 255 with clamp and 0 with wrap.
enum MTLStencilOperation : uint32_t
{
    MTLStencilOperationKeep = 0,
    MTLStencilOperationZero = 1,
    MTLStencilOperationReplace = 2,
    MTLStencilOperationIncrementClamp = 3,
    MTLStencilOperationDecrementClamp = 4,
    MTLStencilOperationInvert = 5,
    MTLStencilOperationIncrementWrap = 6,
    MTLStencilOperationDecrementWrap = 7,
};

// With these defaults the test passes for every fragment and leaves the stencil value as it is, so
// a caller sets just what differs.
class MTLStencilDescriptor : public MetalObject
{
  public:
    MTLCompareFunction stencilCompareFunction = MTLCompareFunctionAlways;
    MTLStencilOperation stencilFailureOperation = MTLStencilOperationKeep;
    // Applies when the stencil test passes and the depth test then fails; stencilFailureOperation
    // covers a failed stencil test.
    MTLStencilOperation depthFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthStencilPassOperation = MTLStencilOperationKeep;
    // Masks the reference and the stored value before they are compared; writeMask limits which
    // bits an operation may change.
    uint32_t readMask = 0xFFFFFFFFu;
    uint32_t writeMask = 0xFFFFFFFFu;

    void setStencilCompareFunction(MTLCompareFunction value) { stencilCompareFunction = value; }
    void setStencilFailureOperation(MTLStencilOperation value) { stencilFailureOperation = value; }
    void setDepthFailureOperation(MTLStencilOperation value) { depthFailureOperation = value; }
    void setDepthStencilPassOperation(MTLStencilOperation value) { depthStencilPassOperation = value; }
    void setReadMask(uint32_t value) { readMask = value; }
    void setWriteMask(uint32_t value) { writeMask = value; }
};

class MTLDepthStencilDescriptor : public MetalObject
{
  public:
    MTLCompareFunction depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    MetalRef<MTLStencilDescriptor> frontFaceStencil;
    MetalRef<MTLStencilDescriptor> backFaceStencil;
    std::string label;

    void setDepthCompareFunction(MTLCompareFunction value) { depthCompareFunction = value; }
    void setDepthWriteEnabled(bool value) { depthWriteEnabled = value; }
    // Stores a reference, not a copy, so one stencil descriptor can serve both faces, and a later
    // edit to it shows through both.
    void setFrontFaceStencil(MTLStencilDescriptor* value) { frontFaceStencil = MetalRef<MTLStencilDescriptor>(value); }
    void setBackFaceStencil(MTLStencilDescriptor* value) { backFaceStencil = MetalRef<MTLStencilDescriptor>(value); }
    void setLabel(const std::string& value) { label = value; }
};

class MTLDepthStencilState : public MetalObject
{
  public:
    // Setting another face stencil on the descriptor afterwards does not affect this state, which
    // keeps its own reference to the earlier one.
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor)
        : depthCompareFunction(descriptor.depthCompareFunction), depthWriteEnabled(descriptor.depthWriteEnabled),
          frontFaceStencil(descriptor.frontFaceStencil), backFaceStencil(descriptor.backFaceStencil),
          label(descriptor.label)
    {
    }

    const MTLCompareFunction depthCompareFunction;
    const bool depthWriteEnabled;
    // Shared with the descriptor; the device never changes a descriptor after making a state.
    const MetalRef<MTLStencilDescriptor> frontFaceStencil;
    const MetalRef<MTLStencilDescriptor> backFaceStencil;
    const std::string label;
};
