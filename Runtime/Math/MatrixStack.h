#pragma once
// A fixed stack of up to 16 matrices; the device layer keeps its global stacks in these.
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct MatrixStack
{
    static constexpr uint32_t kMaxDepth = 16;

    Matrix4x4f matrices[kMaxDepth];
    // The number of matrices on the stack.
    uint32_t depth;

    // One identity matrix; the entries above it are left as they are.
    void Reset()
    {
        depth = 1;
        matrices[0].SetIdentity();
    }
};
