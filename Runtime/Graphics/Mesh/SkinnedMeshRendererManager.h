#pragma once
// The bone-matrix questions skinned mesh renderers ask, answered from the bones' transforms.
// Main thread.
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class SkinnedMeshRenderer;

class SkinnedMeshRendererManager
{
  public:
    // out[i] := the local-to-world matrix of bone i, the identity when it does not resolve; false
    // when n is 0, the renderer has fewer than n bones, or no bone resolves.
    static bool CalculateBoneWorldMatrices(const SkinnedMeshRenderer& renderer, Matrix4x4f* out, int32_t n);
    // out[i] := root x the world matrix of bone i x bindPoses[i]; false when the world matrices fail.
    static bool CalculateSkinMatrices(const SkinnedMeshRenderer& renderer, const Matrix4x4f& root,
                                      const Matrix4x4f* bindPoses, Matrix4x4f* out, int32_t n);
};
