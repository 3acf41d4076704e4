#pragma once
// The quads of the billboard render modes (Billboard with every alignment, Stretch, and the
// horizontal and vertical billboards): four corners per particle in draw order, with normals bent
// by the frame's bend vector, the particle colour and the texture corners (randomly flipped),
// written as the fixed 36-byte vertex: position, normal, colour, UV. Runs inside one geometry job;
// reads the store and the parameters without locks and writes only its vertex range.
#include "Modules/ParticleSystem/Renderer/ParticleFrameParameters.h"
#include "Modules/ParticleSystem/Renderer/ParticleSort.h"
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

struct ParticleBillboardVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ParticleBillboardVertex) == 36);

// Whether a system needs the pivot and the separate height (the general form), else the square
// quads centred on the particle.
bool ParticleQuadsNeedGeneralForm(const ParticleRendererSettings& settings, const ParticleStore& store);

// Vertices one call writes: four per particle, the count rounded up to a multiple of 4.
size_t ParticleBillboardVertexCount(size_t particleCount);

// Writes ParticleBillboardVertexCount vertices of the settings' vertex stride at the cursor and
// leaves it past them; the lanes past the count repeat the last drawn particle. Without custom
// streams each vertex is a ParticleBillboardVertex; with them it is position, then normal,
// tangent and colour when listed, then the particle's staging record with its per-vertex places
// filled. `order` is the sort list (null: storage order), `colors` one colour per particle.
// Writes nothing and returns false for a mode without quads or a stride the streams do not fit.
bool GenerateBillboardParticleGeometry(uint8_t*& cursor, const ParticleFrameParameters& frame,
                                       const ParticleRendererSettings& settings, const ParticleStore& store,
                                       const ParticleSortEntry* order, const ColorRGBA32* colors);

// The polynomial sine and cosine of an angle in radians.
void ParticleSinCos(float radians, float& sine, float& cosine);
