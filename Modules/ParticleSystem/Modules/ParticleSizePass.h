#pragma once
// The size pass of a range of particles, after their update and after their emission: the size
// module, then the size-by-speed module, each while enabled; with neither, the start sizes are
// copied into the current sizes the store keeps, so a module turned off leaves no stale sizes.
// Then the noise module's size stage, when a noise module is given and enabled.
#include <cstddef>

class NoiseModule;
class ParticleStore;
class SizeBySpeedModule;
class SizeModule;

void UpdateCurrentSizes(const SizeModule& sizeModule, const SizeBySpeedModule& sizeBySpeedModule, ParticleStore& store,
                        size_t first, size_t end, const NoiseModule* noiseModule = nullptr);
