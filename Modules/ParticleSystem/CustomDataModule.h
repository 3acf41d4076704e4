#pragma once
// Per-particle custom data channels for the renderer's vertex streams.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class CustomDataModule : public ParticleSystemModule
{
  public:
    explicit CustomDataModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "CustomDataModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }
};
