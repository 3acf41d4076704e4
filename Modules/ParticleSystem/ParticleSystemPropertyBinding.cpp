/*
 * Connects animation curves to particle system properties through one list of entries sorted by
 * path hash. The constructor gathers the module tables' entries and sorts them, and the lookups
 * depend on that order. A path is hashed by GenerateBinding, BindValue hands the hash on as the
 * curve's bound index, and the float accessors search for it again on each call before passing the
 * work to the entry's own table. The two free functions share one global instance, which has to be
 * registered before curves can reach it and is freed on unregistering.
 */
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTableList.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

namespace
{
// Owned here: registration allocates it and unregistration frees it under the same label, while
// the animation module is handed the bare pointer.
ParticleSystemPropertyBinding* g_Binding = nullptr;
const MemLabelId kBindingLabel(kMemAnimation);
} // namespace

ParticleSystemPropertyBinding::ParticleSystemPropertyBinding() : m_Entries(kMemDefault)
{
    for (const IParticleSystemModulePropertyBindings* table : GetOwnParticleModuleTables())
        table->GenerateBindings(m_Entries);
    // Find compares hashes as signed numbers, so negative ones must come first here; an unsigned
    // order would make its binary search miss entries.
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const ParticleSystemPropertyEntry& a, const ParticleSystemPropertyEntry& b)
              { return a.hash < b.hash; });
}

const ParticleSystemPropertyEntry* ParticleSystemPropertyBinding::Find(int32_t hash) const
{
    const auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), hash,
                                     [](const ParticleSystemPropertyEntry& e, int32_t key) { return e.hash < key; });
    // The search stops at the first hash not below the key, which may be a larger one or the end,
    // so equality is still checked.
    return it != m_Entries.end() && it->hash == hash ? &*it : nullptr;
}

float ParticleSystemPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    // The index carries the hash's bits unsigned; 0xFFFFFFFF turns back into -1, the form the list
    // is sorted by.
    const ParticleSystemPropertyEntry* entry = Find(static_cast<int32_t>(bound.boundIndex));
    if (entry == nullptr)
        return 0.0f;
    return entry->bindings->GetFloatValue(*static_cast<ParticleSystem*>(bound.targetObject), entry->propertyIndex);
}

void ParticleSystemPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (const ParticleSystemPropertyEntry* entry = Find(static_cast<int32_t>(bound.boundIndex)))
        entry->bindings->SetFloatValue(*static_cast<ParticleSystem*>(bound.targetObject), entry->propertyIndex, value);
}

bool ParticleSystemPropertyBinding::GenerateBinding(const EngineString& attribute, bool,
                                                    GenericBinding& outBinding) const
{
    const int32_t hash = HashParticlePropertyPath(attribute.c_str());
    outBinding.attribute = static_cast<uint32_t>(hash);
    const ParticleSystemPropertyEntry* entry = Find(hash);
    // The attribute has been written even when this returns false.
    return entry != nullptr && entry->valueType != nullptr;
}

const RuntimeType* ParticleSystemPropertyBinding::BindValue(void*, const GenericBinding& binding,
                                                            uint32_t& outBoundIndex) const
{
    if (binding.isPPtrCurve != 0)
        return nullptr;
    // Set before the lookup, so an unknown hash still fills it, whereas an object-reference curve
    // leaves it untouched.
    outBoundIndex = binding.attribute;
    const ParticleSystemPropertyEntry* entry = Find(static_cast<int32_t>(binding.attribute));
    return entry != nullptr ? entry->valueType : nullptr;
}

void RegisterParticleSystemPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || g_Binding != nullptr)
        return;
    g_Binding = VORUN_NEW(ParticleSystemPropertyBinding, kBindingLabel)();
    animation->RegisterBindingInterface(ParticleSystem::GetClassType(), ParticleSystemPropertyBinding::kBindingKind,
                                        g_Binding);
}

void UnregisterParticleSystemPropertyBinding()
{
    if (g_Binding == nullptr)
        return;
    // The module must let go of the pointer before it is freed; with the module already gone,
    // freeing is all that remains.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(ParticleSystem::GetClassType(), ParticleSystemPropertyBinding::kBindingKind);
    VORUN_DELETE(g_Binding, kBindingLabel);
}
