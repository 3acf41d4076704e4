#pragma once
// Translation, rotation and per-axis scale. Composition scales the child's translation by the
// parent's scale but never its rotation, so non-uniform parent scale does not shear.
#include "Runtime/Animation/Vintral/Float4.h"

namespace vintral
{
struct alignas(16) xform
{
    float3 t{0.0f, 0.0f, 0.0f};
    float4 q = kQuaternionIdentity;
    float3 s{1.0f, 1.0f, 1.0f};

    static const char* GetTypeString() { return "xform"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(xform) == 48);

// Identity with all four scale lanes 1, as the motion records keep it.
inline xform IdentityXformW1()
{
    xform x;
    x.s.w = 1.0f;
    return x;
}

// parent ∘ child
inline xform Compose(const xform& parent, const xform& child)
{
    xform out;
    out.t = parent.t + QuatRotate(parent.q, child.t * parent.s);
    out.q = QuatMul(parent.q, child.q);
    out.s = parent.s * child.s;
    return out;
}

// The local of child under parent: parent ∘ result = child where the parent scale is invertible;
// scale components below 1e-9 give 0.
inline xform InverseCompose(const xform& parent, const xform& child)
{
    const float4 r = SafeReciprocal(parent.s);
    xform out;
    out.t = QuatRotate(QuatConj(parent.q), child.t - parent.t) * r;
    out.q = QuatMul(QuatConj(parent.q), child.q);
    out.s = child.s * r;
    return out;
}
} // namespace vintral
