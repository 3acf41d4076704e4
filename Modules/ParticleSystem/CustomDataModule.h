#pragma once
// Per-particle custom data channels for the renderer's vertex streams.
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include <cstdint>

class CustomDataModule : public ParticleSystemModule
{
  public:
    explicit CustomDataModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "CustomDataModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        mode0 = 0;
        mode1 = 0;
    }

    // Per channel: 0 off, 1 vector, 2 colour.
    int32_t mode0 = 0;
    int32_t mode1 = 0;
};
