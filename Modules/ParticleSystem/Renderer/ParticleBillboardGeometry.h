#pragma once
// The quads of the billboard render modes (Billboard with every alignment, Stretch, and the
// horizontal and vertical billboards): four corners per particle in draw order, with normals bent
// by the frame's bend vector, the particle colour and the texture corners (randomly flipped, and
// the particle's frame of the texture sheet when the sheet animates), written as the fixed 36-byte vertex: position,
// normal, colour, UV. Runs inside one geometry job; reads the store and the parameters without locks and writes only
// its vertex range.
#include "Modules/ParticleSystem/Renderer/ParticleFrameParameters.h"
#include "Modules/ParticleSystem/Renderer/ParticleSort.h"
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticleSpriteFrame;

// The texture sheet's frames of one draw: one frame value per particle (its progress through the
// sheet's frames, padded to a multiple of 4) and, in sprite mode, the sprite list.
struct ParticleTextureSheetFrames
{
    const float* frameValues = nullptr;
    bool spriteMode = false;
    const ParticleSpriteFrame* sprites = nullptr;
    uint32_t spriteCount = 0;
};

struct ParticleBillboardVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ParticleBillboardVertex) == 36);

// Whether a system needs the pivot and the separate height (the general form), else the square
// quads centred on the particle. Sprite frames size and place the quads, so they need it too.
bool ParticleQuadsNeedGeneralForm(const ParticleRendererSettings& settings, const ParticleStore& store,
                                  bool spriteMode = false);

// Vertices one call writes: four per particle, the count rounded up to a multiple of 4.
size_t ParticleBillboardVertexCount(size_t particleCount);

// Writes ParticleBillboardVertexCount vertices of the settings' vertex stride at the cursor and
// leaves it past them; the lanes past the count repeat the last drawn particle. Without custom
// streams each vertex is a ParticleBillboardVertex; with them it is position, then normal,
// tangent and colour when listed, then the particle's staging record with its per-vertex places
// filled. `order` is the sort list (null: storage order), `colors` one colour per particle.
// When the word says the sheet animates and `sheet` has frame values, each quad shows its
// particle's frame: a grid cell, or a sprite's rectangle with the sprite's size and pivot; with
// custom streams UV1 takes the next frame. Writes nothing and returns false for a mode without
// quads or a stride the streams do not fit.
bool GenerateBillboardParticleGeometry(uint8_t*& cursor, const ParticleFrameParameters& frame,
                                       const ParticleRendererSettings& settings, const ParticleStore& store,
                                       const ParticleSortEntry* order, const ColorRGBA32* colors,
                                       const ParticleTextureSheetFrames& sheet = ParticleTextureSheetFrames{});

// The texture corners 0-3 (top left, top right, bottom right, bottom left) of the frame at frame
// position f (frame count x frame value): a grid cell by the word's tiles, or, in sprite mode, the
// rectangle of sprite floor(f) held to the list. With `next`, the frame after it (sprites wrap to
// the first).
struct ParticleSheetCorners
{
    float u[4];
    float v[4];
};
ParticleSheetCorners ComputeTextureSheetUVs(const ParticleFrameParameters& frame, float f,
                                            const ParticleTextureSheetFrames& sheet, bool next);

// The polynomial sine and cosine of an angle in radians.
void ParticleSinCos(float radians, float& sine, float& cosine);
