/*
 * Rebuilds the current sizes of a range in stages, where each later stage is told whether an
 * earlier one has already written sizes in this pass. That flag comes from the modules' enabled
 * fields, so the order of the stages must not change.
 */
#include "Modules/ParticleSystem/Modules/ParticleSizePass.h"

#include "Modules/ParticleSystem/Modules/NoiseModule.h"
#include "Modules/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/SizeModule.h"
#include "Modules/ParticleSystem/ParticleStore.h"

#include <cstring>

void UpdateCurrentSizes(const SizeModule& sizeModule, const SizeBySpeedModule& sizeBySpeedModule, ParticleStore& store,
                        size_t first, size_t end, const NoiseModule* noiseModule)
{
    // Returning on an empty range also keeps end - first from wrapping round in the copy below.
    if (!store.hasCurrentSize || first >= end)
        return;
    if (sizeModule.enabled)
        sizeModule.Update(store, first, end);
    if (sizeBySpeedModule.enabled)
        sizeBySpeedModule.Update(store, first, end, sizeModule.enabled);
    const bool earlierSizes = sizeModule.enabled || sizeBySpeedModule.enabled;
    if (!earlierSizes)
        for (int axis = 0; axis < (store.has3DSize ? 3 : 1); ++axis)
            std::memcpy(store.currentSize[axis].data() + first, store.size[axis].data() + first,
                        (end - first) * sizeof(float));
    if (noiseModule != nullptr && noiseModule->enabled)
        noiseModule->UpdateSize(store, earlierSizes, first, end);
}
