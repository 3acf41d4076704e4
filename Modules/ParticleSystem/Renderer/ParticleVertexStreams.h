#pragma once
// The per-particle part of custom particle vertices: every listed stream whose value belongs to
// the particle is written once per particle into a staging record (in list order, one record per
// particle), and the places of the streams the geometry writers fill themselves are handed back
// as slots. Each vertex then takes a plain copy of its particle's record. Runs inside one
// geometry job; writes only the staging block.
#include "Modules/ParticleSystem/Renderer/ParticleVertexLayout.h"

#include <cstdint>

class ParticleStore;

// A slot per stream id: null when the stream is not listed; else its place in particle 0's
// staging record (add particle index x stride), or the staging base for the streams written
// straight into the vertex (0-3, and 4-7 for instanced meshes).
struct ParticleVertexStreamSlots
{
    uint8_t* slot[kParticleStreamEnd] = {};
};

// `frameValues` (a fraction of the frame count per particle) may be null: the frame streams are
// then 0. Ids above 44 are reported and take no room.
void WriteParticleVertexStreams(const ParticleStreamList& active, uint8_t* base, uint32_t stride, bool rotation3D,
                                float frameCount, const ParticleStore& store, const float* frameValues,
                                ParticleVertexStreamSlots& slots, bool instanced);
