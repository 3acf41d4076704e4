/*
 * Checks ComputeParticleRendererBounds alone, without renderers or game objects: a table crosses
 * simulation space with view alignment for one scaled transform, and a second test covers an axis
 * of zero scale.
 */
#include "Modules/ParticleSystem/Renderer/ParticleRendererBounds.h"

#include <gtest/gtest.h>

namespace
{
// A transform at (10, 0, 0) scaled by (1, 2, 4).
struct Scaled
{
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f scale = Vector3f(1, 2, 4);
    Scaled()
    {
        localToWorld.SetIdentity();
        localToWorld.Get(0, 3) = 10.0f;
        localToWorld.Get(1, 1) = 2.0f;
        localToWorld.Get(2, 2) = 4.0f;
        // The inverse moves x by -10 and scales y by 0.5 and z by 0.25, which the world-simulation
        // cases rely on.
        InvertMatrix4x4Affine(localToWorld, worldToLocal);
    }
};

void ExpectBounds(const AABB& bounds, const Vector3f& center, const Vector3f& extent, const char* what)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(bounds.m_Center[i], center[i], 1e-5f) << what << " " << i;
        EXPECT_NEAR(bounds.m_Extent[i], extent[i], 1e-5f) << what << " " << i;
    }
}

TEST(ParticleRendererBoundsTest, BoundsFollowTheSimulationSpaceAndAlignment)
{
    const Scaled t;
    const Vector3f min(-1, -1, -1);
    const Vector3f max(1, 3, 1);
    struct Case
    {
        const char* name;
        bool worldSimulation;
        bool view;
        Vector3f worldCenter, worldExtent, localCenter, localExtent;
    };
    // The corners make a box centred at (0, 1, 0) with extent (1, 2, 1). Locally simulated, y
    // scales by 2 and z by 4, giving centre (10, 2, 0) and extent (1, 4, 4). The two world rows
    // are equal because alignment has no effect there.
    const Case cases[] = {
        {"local", false, false, {10, 2, 0}, {1, 4, 4}, {0, 1, 0}, {1, 2, 1}},
        // Camera-facing particles: every axis as if scaled by 4.
        {"local view", false, true, {10, 4, 0}, {4, 8, 4}, {0, 1, 0}, {1, 2, 1}},
        {"world", true, false, {0, 1, 0}, {1, 2, 1}, {-10, 0.5f, 0}, {1, 1, 0.25f}},
        {"world view", true, true, {0, 1, 0}, {1, 2, 1}, {-10, 0.5f, 0}, {1, 1, 0.25f}},
    };
    for (const Case& c : cases)
    {
        const ParticleRendererBounds bounds =
            ComputeParticleRendererBounds(min, max, c.worldSimulation, t.localToWorld, t.worldToLocal, t.scale, c.view);
        ExpectBounds(bounds.world, c.worldCenter, c.worldExtent, c.name);
        ExpectBounds(bounds.local, c.localCenter, c.localExtent, c.name);
    }
}

TEST(ParticleRendererBoundsTest, AFlatAxisKeepsItsOwnScale)
{
    Matrix4x4f flat;
    flat.SetIdentity();
    flat.Get(2, 2) = 0.0f;
    Matrix4x4f inverse;
    inverse.SetIdentity();
    // The scale argument, not the matrix, sets the factors: 2 / 2 = 1 for x, 2 / 1 = 2 for y, and
    // 1 for the flat z, whose extent stays 0.
    const ParticleRendererBounds bounds = ComputeParticleRendererBounds(Vector3f(-1, -1, -1), Vector3f(1, 1, 1), false,
                                                                        flat, inverse, Vector3f(2, 1, 0), true);
    ExpectBounds(bounds.world, Vector3f(0, 0, 0), Vector3f(1, 2, 0), "flat");
}
} // namespace
