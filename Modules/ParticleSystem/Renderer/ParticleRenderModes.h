#pragma once
// The particle renderer's stored choices: how particles are drawn, in which order, how billboards
// are turned and how they meet sprite masks. Stored as numbers.
#include <cstdint>

enum ParticleRenderMode : uint16_t
{
    kParticleRenderModeBillboard = 0,
    kParticleRenderModeStretch = 1,
    kParticleRenderModeHorizontalBillboard = 2,
    kParticleRenderModeVerticalBillboard = 3,
    kParticleRenderModeMesh = 4,
    // Trails only.
    kParticleRenderModeNone = 5,
};

enum ParticleSortMode : uint16_t
{
    kParticleSortModeNone = 0,
    kParticleSortModeDistance = 1,
    kParticleSortModeRemainingLifetimeDescending = 2,
    kParticleSortModeRemainingLifetimeAscending = 3,
};

enum ParticleRenderAlignment : int32_t
{
    kParticleRenderAlignmentView = 0,
    kParticleRenderAlignmentWorld = 1,
    kParticleRenderAlignmentLocal = 2,
    kParticleRenderAlignmentFacing = 3,
    kParticleRenderAlignmentVelocity = 4,
};

enum ParticleMaskInteraction : int32_t
{
    kParticleMaskInteractionNone = 0,
    kParticleMaskInteractionInsideMask = 1,
    kParticleMaskInteractionOutsideMask = 2,
};
