/*
 * Tests particles against a list of colliders and turns the results into kills, index lists and
 * sub-emitter events. PrepareUpdate resolves instance IDs into collider pointers in the update
 * context and has to run before Update, which reads them. Update tests the particles from first on
 * in blocks of four and packs each result with its index. It then applies reports, exit kills, the
 * new inside bits and the remaining kills, in that order. The inside bits live in the store and
 * carry each particle's state from one update to the next.
 */
#include "Modules/ParticleSystem/Modules/TriggerModule.h"

#include "Modules/ParticleSystem/Modules/ParticleSweep.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <algorithm>

namespace
{
constexpr float kTriggerKilledAgePercent = 100.0f;

} // namespace

// No 2D collider type exists in this system, so every volume is a 3D one.
void TriggerModule::PrepareUpdate(ParticleUpdateContext& context) const
{
    // The update job tests the volumes where the transforms last put them.
    if (IPhysics* physics = GetIPhysics())
        physics->SyncTransformsIfAuto();
    dynamic_array<Collider*>& volumes = context.triggerVolumes;
    // Emptied before the type lookup, so an early return leaves no pointers from an earlier
    // update.
    volumes.resize_uninitialized(0);
    // The lookup runs on the first call only, and its result is kept, null included.
    static const RuntimeType* const colliderType = RuntimeType::FindTypeByName("Collider");
    if (colliderType == nullptr)
        return;
    for (InstanceID id : collisionShapes)
    {
        Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
        if (object == nullptr || !object->Is(Vorun::Component::GetClassType()))
            continue;
        const GameObject* gameObject = static_cast<Vorun::Component*>(object)->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        // An ID may name any component: it only leads to the game object, whose first collider in
        // component order is taken. Further colliders on that object are ignored, and an object
        // listed twice is added twice.
        for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Vorun::Component& component = gameObject->GetComponentAtIndex(c);
            if (component.Is(colliderType))
            {
                // Collider's first base is Component; the raycast interface takes it back as one.
                volumes.push_back(reinterpret_cast<Collider*>(&component));
                break;
            }
        }
    }
}

void TriggerModule::ResetToDefaults()
{
    enabled = false;
    // With these actions an enabled module kills what it finds inside a volume and reports
    // nothing; no inside bits are needed.
    inside = kActionKill;
    outside = kActionIgnore;
    enter = kActionIgnore;
    exit = kActionIgnore;
    radiusScale = 1.0f;
}

// Kills pass a null list: they trigger the sub-emitters without entering the particle in an index
// list. The age goes out as a fraction, so 25 percent becomes 0.25, and a particle past its
// lifetime is held at 1.
void TriggerModule::ReportParticle(dynamic_array<uint32_t>* list, size_t particle, ParticleUpdateContext& context,
                                   ParticleStore& store)
{
    if (list != nullptr)
        list->push_back(static_cast<uint32_t>(particle));
    const dynamic_array<ParticleSubEmitterEntry>& triggers = context.subEmitters[kParticleSubEmitterTrigger];
    if (triggers.empty())
        return;
    const float age = std::min(std::max(store.agePercent[particle] * 0.01f, 0.0f), 1.0f);
    ParticleSystem::SpawnEventSubEmitters(context, store, kParticleSubEmitterTrigger, particle, age);
}

void TriggerModule::Update(ParticleUpdateContext& context, ParticleStore& store, size_t first, float dt) const
{
    // Emptied ahead of the early returns, so an update that tests nothing leaves no stale inside
    // or outside indices.
    store.triggerParticles[kParticleTriggerInside].resize_uninitialized(0);
    store.triggerParticles[kParticleTriggerOutside].resize_uninitialized(0);
    const size_t count = store.GetParticleCount();
    if (first >= count || (inside == 0 && outside == 0 && enter == 0 && exit == 0))
        return;
    // Only these actions compare with the previous update. A kill on entering needs no history,
    // because it applies to whatever is inside.
    const bool track = enter == kActionReport || exit != kActionIgnore;
    if (store.hasTriggerInsideBits != track)
        store.SetTriggerInsideBitsEnabled(track);
    dynamic_array<uint32_t>& wasInside = store.triggerInsideBits;

    const dynamic_array<Collider*>& volumes = context.triggerVolumes;
    IRaycast* raycast = GetRaycastInterface();
    if (volumes.empty() || raycast == nullptr)
    {
        // Nothing to be inside of: whoever was inside has left.
        if (track)
        {
            // Starts at 0 rather than first, because the fill below clears the bits of all
            // particles and an exit not handled here would be lost.
            for (size_t i = 0; i < count; ++i)
                if (ParticleStore::TestBit(wasInside, i))
                {
                    if (exit == kActionReport)
                        store.triggerParticles[kParticleTriggerExit].push_back(static_cast<uint32_t>(i));
                    else if (exit == kActionKill)
                        store.agePercent[i] = kTriggerKilledAgePercent;
                }
            std::fill(wasInside.begin(), wasInside.end(), 0u);
        }
        return;
    }

    ParticleSystem& system = *context.system;
    const bool world = system.GetMainSettings().moveWithTransform == kParticleSimulationSpaceWorld;
    const Matrix4x4f& toWorld = system.GetState().simulationToWorld;
    // Sizes are diameters: size 2 at scale 1 gives a radius of 1.
    const float radiusFactor = radiusScale * 0.5f;
    const size_t length = count - first;
    dynamic_array<ParticleOverlapBlock> blocks(kMemTempAlloc);
    // Rounded up to whole blocks: 6 particles take 2 blocks, and the last 2 lanes are padding.
    blocks.resize_uninitialized((length + 3) / 4);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        ParticleCollisionBlock& block = blocks[b].particles;
        for (size_t lane = 0; lane < 4; ++lane)
        {
            // Lanes past the count repeat lane 0 and carry the count as index.
            const size_t i = first + b * 4 + lane;
            const size_t p = i < count ? i : first + b * 4;
            Vector3f current = GetParticleVector(store.position, p);
            // The previous position is worked back from both velocities: 5 units per second over
            // 0.02 s puts it 0.1 behind. This happens in simulation space, before the matrix is
            // applied to both ends.
            Vector3f previous =
                current - (GetParticleVector(store.velocity, p) + GetParticleVector(store.animatedVelocity, p)) * dt;
            if (!world)
            {
                previous = toWorld.MultiplyPoint3(previous);
                current = toWorld.MultiplyPoint3(current);
            }
            SetSweepLane(block, lane, static_cast<int32_t>(i < count ? i : count), previous, current,
                         GetParticleSweepSize(store, p) * radiusFactor);
            blocks[b].result[lane] = 0;
        }
    }
    raycast->ParticleOverlapTest(blocks.data(), static_cast<int32_t>(length), volumes.data(),
                                 static_cast<int32_t>(volumes.size()));

    // One word per particle: index × 2 + inside.
    dynamic_array<uint32_t> items(kMemTempAlloc);
    items.resize_uninitialized(length);
    for (size_t k = 0; k < length; ++k)
        items[k] = static_cast<uint32_t>((first + k) * 2) | (blocks[k / 4].result[k % 4] != 0 ? 1u : 0u);
    // Calls the action for the particles on one side. Item 15, for example, is particle 7 inside:
    // the low bit is 1 and 15 >> 1 is 7.
    const auto each = [&](bool in, auto&& action)
    {
        for (uint32_t item : items)
            if (((item & 1u) != 0) == in)
                action(static_cast<size_t>(item >> 1));
    };
    dynamic_array<uint32_t>* lists = store.triggerParticles;
    if (inside == kActionReport)
        each(true, [&](size_t i) { ReportParticle(&lists[kParticleTriggerInside], i, context, store); });
    if (outside == kActionReport)
        each(false, [&](size_t i) { ReportParticle(&lists[kParticleTriggerOutside], i, context, store); });
    // Entering is being inside now with the bit still clear, so the reports and exit kills have to
    // come before the loop that writes the new bits.
    if (enter == kActionReport)
        each(true,
             [&](size_t i)
             {
                 if (!ParticleStore::TestBit(wasInside, i))
                     ReportParticle(&lists[kParticleTriggerEnter], i, context, store);
             });
    if (exit == kActionReport)
        each(false,
             [&](size_t i)
             {
                 if (ParticleStore::TestBit(wasInside, i))
                     ReportParticle(&lists[kParticleTriggerExit], i, context, store);
             });
    if (exit == kActionKill)
        each(false,
             [&](size_t i)
             {
                 if (!ParticleStore::TestBit(wasInside, i))
                     return;
                 store.agePercent[i] = kTriggerKilledAgePercent;
                 ReportParticle(nullptr, i, context, store);
             });
    if (track)
        for (uint32_t item : items)
            ParticleStore::SetBit(wasInside, item >> 1, (item & 1u) != 0);
    // Runs after the reports, so those saw the particle's real age, while the event sent here
    // carries age 1. Killing sets only the age and removes no row, which keeps the packed indices
    // usable.
    const auto kill = [&](size_t i)
    {
        store.agePercent[i] = kTriggerKilledAgePercent;
        ReportParticle(nullptr, i, context, store);
    };
    if (inside == kActionKill || enter == kActionKill)
        each(true, kill);
    if (outside == kActionKill)
        each(false, kill);
}

namespace
{
// The position in this table is the index that ReadValue and WriteValue receive, so a new entry
// needs a branch in both. The flag is true for the field held as a bool.
constexpr ParticlePropertyDescription kTriggerProperties[] = {
    {"TriggerModule.enabled", true},
    {"TriggerModule.radiusScale", false},
};
} // namespace

TriggerModulePropertyBindings::TriggerModulePropertyBindings()
    : ModulePropertyTable(kTriggerProperties, sizeof(kTriggerProperties) / sizeof(kTriggerProperties[0]))
{
}

float TriggerModulePropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    const TriggerModule& module = system.GetModules().triggerModule;
    return index == 0 ? ParticlePropertyFloat(module.enabled) : module.radiusScale;
}

void TriggerModulePropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    TriggerModule& module = system.GetModules().triggerModule;
    // Index 0 is enabled and any other index means radiusScale, whose bound of 0.0001 keeps the
    // test radius from shrinking to zero.
    if (index == 0)
        module.enabled = ParticlePropertyBool(value);
    else
        module.radiusScale = ClampParticleFloat(value, 0.0001f);
}
