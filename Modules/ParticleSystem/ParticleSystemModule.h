#pragma once
// The base of the particle system's 22 modules: every module has an enabled flag and its stored
// form begins with it. Modules are written on the main thread after the system's pending jobs
// completed; the update and geometry jobs read them.
#include "Runtime/Serialize/Transfer/TransferKindList.h"

#include <type_traits>

class IParticleSystemProperties
{
  public:
    virtual ~IParticleSystemProperties() = default;
};

class ParticleSystemModule : public IParticleSystemProperties
{
  public:
    // "enabled" and alignment to 4; references are remapped by the modules that hold them.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (!std::is_same_v<TransferFunction, ReferenceRemapTransfer>)
        {
            transfer.Transfer("enabled", enabled);
            transfer.Align();
        }
    }

    bool enabled = false;
};
