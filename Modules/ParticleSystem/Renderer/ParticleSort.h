#pragma once
// The drawing order of a system's particles: one key per particle from the sort mode, and the
// introsort shared by the particle and the trail entries (median of three or nine, insertion
// sort up to 31 entries, heap sort when the depth budget runs out). Keys compare as unsigned
// bits. Runs inside a geometry job over the store it reads; allocates nothing while sorting.
#include "Modules/ParticleSystem/Renderer/ParticleRenderModes.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class Matrix4x4f;
class ParticleStore;

struct ParticleSortEntry
{
    uint32_t index;
    float key;
};

struct ParticleTrailSortEntry
{
    uint32_t index;
    // Low half: the bits of 100 x age; high half: the ribbon group.
    uint64_t key;
};

// Every caller passes the entry count as the budget.
void SortParticleEntriesDescending(ParticleSortEntry* first, ParticleSortEntry* last, ptrdiff_t budget);
void SortParticleEntriesAscending(ParticleSortEntry* first, ParticleSortEntry* last, ptrdiff_t budget);
void SortTrailEntriesDescending(ParticleTrailSortEntry* first, ParticleTrailSortEntry* last, ptrdiff_t budget);

// Fills and sorts one entry per particle, then repeats the last entry up to a multiple of 4.
// Returns false (the list untouched) for a mode that draws in storage order.
bool SortParticles(const Matrix4x4f& systemToView, const Matrix4x4f& viewToSystem, const ParticleStore& store,
                   uint32_t sortMode, dynamic_array<ParticleSortEntry>& list);
