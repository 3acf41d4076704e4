#pragma once
// Systems spawned on the birth, collision, death or trigger of a particle: the list of entries,
// each naming the child system, the event and what the children inherit, and the birth firing.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class ParticleStore;
class ParticleSystem;
struct ParticleUpdateContext;

enum ParticleSubEmitterType : int32_t
{
    kParticleSubEmitterBirth = 0,
    kParticleSubEmitterCollision = 1,
    kParticleSubEmitterDeath = 2,
    kParticleSubEmitterTrigger = 3,
    kParticleSubEmitterManual = 4,
    kParticleSubEmitterTypeCount = 5,
};

// Inherit flags of an entry.
enum ParticleSubEmitterInherit : uint32_t
{
    kParticleInheritColor = 1u << 0,
    kParticleInheritSize = 1u << 1,
    kParticleInheritRotation = 1u << 2,
    kParticleInheritLifetime = 1u << 3,
};

struct SubEmitterData
{
    static const char* GetTypeString() { return "SubEmitterData"; }
    // Checked reads of version 1 had no lifetime inheritance.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    InstanceID emitter = kInstanceIDNone; // PPtr<ParticleSystem>
    int32_t type = kParticleSubEmitterBirth;
    int32_t properties = 0;
};

class SubModule : public ParticleSystemModule
{
  public:
    explicit SubModule(MemLabelId label) : subEmitters(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "SubModule"; }

    // The defaults of a new component: off, no entries.
    void ResetToDefaults()
    {
        enabled = false;
        subEmitters.resize_uninitialized(0);
    }

    // Checked reads of version 1 turn the six single references into entries.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // The size callers give the arrays of GetSubEmitters: the entry count, 0 for a single entry
    // that names no live system.
    size_t GetSubEmitterCapacity() const;
    // The entries naming live systems on active game objects, sorted by type and then instance
    // id, duplicates (same type and system) dropped; counts gets the number per type. Entries
    // of a type outside 0 to 4 are skipped, and so are entries whose system leads back to this
    // list (directly or through its own sub-emitters), with one error while that lasts. Returns
    // the number written. Main thread.
    size_t GetSubEmitters(ParticleSystem** systems, int32_t* properties,
                          int32_t counts[kParticleSubEmitterTypeCount]) const;

    // The birth firing for the particles [first, end) after the four time steps of a group (lane
    // k for the particles first + k, first + k + 4, ...): each living particle past its child's
    // start delay spawns the child's emission of its step. Update job.
    static void Update(ParticleUpdateContext& context, ParticleStore& store, size_t first, size_t end,
                       const float timeStep[4]);

    dynamic_array<SubEmitterData> subEmitters;

  private:
    void ConvertSingleReferences(TypeTreeCheckedRead& transfer);

    // Set while the last listing skipped a self-emitting entry, so its error is logged once.
    mutable bool m_ReportedSelfEmission = false;
};

template <typename TransferFunction> void SubEmitterData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.TransferObjectReference("emitter", "PPtr<ParticleSystem>", emitter);
    transfer.Transfer("type", type);
    transfer.Transfer("properties", properties);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        if (transfer.StoredVersionAtMost(1))
            properties &= ~static_cast<int32_t>(kParticleInheritLifetime);
}

template <typename TransferFunction> void SubModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer("subEmitters", subEmitters);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        if (transfer.StoredVersionAtMost(1))
            ConvertSingleReferences(transfer);
}
