#include "Modules/ParticleSystem/Renderer/ParticleRendererBounds.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTinyScale = 1e-9f;

// Centre by the whole matrix, extent by the absolute values of its 3x3 part.
AABB TransformBounds(const Matrix4x4f& m, const AABB& bounds)
{
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
    {
        extent[row] = std::fabs(m.Get(row, 0)) * bounds.m_Extent.x + std::fabs(m.Get(row, 1)) * bounds.m_Extent.y +
                      std::fabs(m.Get(row, 2)) * bounds.m_Extent.z;
    }
    return AABB(m.MultiplyPoint3(bounds.m_Center), extent);
}
} // namespace

ParticleRendererBounds ComputeParticleRendererBounds(const Vector3f& min, const Vector3f& max, bool worldSimulation,
                                                     const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
                                                     const Vector3f& scale, bool viewAlignment)
{
    const AABB system((max + min) * 0.5f, (max - min) * 0.5f);
    if (worldSimulation)
        return {system, TransformBounds(worldToLocal, system)};
    Matrix4x4f matrix = localToWorld;
    if (viewAlignment)
    {
        const float largest = std::max(std::max(scale.x, scale.y), scale.z);
        for (int axis = 0; axis < 3; ++axis)
        {
            const float factor = scale[axis] > kTinyScale ? largest / scale[axis] : 1.0f;
            for (int row = 0; row < 3; ++row)
                matrix.Get(row, axis) *= factor;
        }
    }
    return {TransformBounds(matrix, system), system};
}
