#pragma once
// Reactions of particles to up to six trigger volumes (the colliders of the named components'
// game objects): inside, outside, entered since the last test, left since then. Each is ignored,
// kills the particles or reports them to the store's trigger lists and the trigger sub-emitters.
// Update runs in the system's update job; the volume test is the raycast interface's.
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticleUpdateContext;

class TriggerModule : public ParticleSystemModule
{
  public:
    static constexpr int32_t kActionIgnore = 0;
    static constexpr int32_t kActionKill = 1;
    static constexpr int32_t kActionReport = 2;
    static constexpr int kShapeCount = 6;

    explicit TriggerModule(MemLabelId) { ResetToDefaults(); }
    static const char* GetTypeString() { return "TriggerModule"; }

    // The defaults of a new component (inside kills); the volume references are left as they are.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // The context's volumes: the first collider on the game object of each named component that
    // is loaded. Main thread, before the update job (the object tables are the main thread's).
    void PrepareUpdate(ParticleUpdateContext& context) const;
    // Tests the particles [first, count), swept back over the step of dt seconds, against the
    // context's volumes and applies the four actions. Update job.
    void Update(ParticleUpdateContext& context, ParticleStore& store, size_t first, float dt) const;
    // Appends particle to list (when given) and fires the trigger sub-emitters for it.
    static void ReportParticle(dynamic_array<uint32_t>* list, size_t particle, ParticleUpdateContext& context,
                               ParticleStore& store);

    int32_t inside = kActionKill;
    int32_t outside = kActionIgnore;
    int32_t enter = kActionIgnore;
    int32_t exit = kActionIgnore;
    float radiusScale = 1.0f;
    InstanceID collisionShapes[kShapeCount] = {}; // PPtr<Component>
};

template <typename TransferFunction> void TriggerModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    static const char* const kNames[kShapeCount] = {"collisionShape0", "collisionShape1", "collisionShape2",
                                                    "collisionShape3", "collisionShape4", "collisionShape5"};
    for (int i = 0; i < kShapeCount; ++i)
        transfer.TransferObjectReference(kNames[i], "PPtr<Component>", collisionShapes[i]);
    TransferIntZeroToTwo(transfer, "inside", inside);
    TransferIntZeroToTwo(transfer, "outside", outside);
    TransferIntZeroToTwo(transfer, "enter", enter);
    TransferIntZeroToTwo(transfer, "exit", exit);
    TransferFloatAtLeastEpsilon(transfer, "radiusScale", radiusScale);
}

class TriggerModulePropertyBindings final : public ModulePropertyTable
{
  public:
    TriggerModulePropertyBindings();

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const override;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const override;
};
