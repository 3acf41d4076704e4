#pragma once
// The animation binding of particle system properties: every module table's entries in one list
// sorted by the paths' signed CRC-32, looked up by binary search. The bound index of a curve is
// its path's hash. Built once at start-up, read-only afterwards.
#include "Modules/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/Animation/AnimationBinding.h"

class ParticleSystemPropertyBinding final : public IAnimationBinding
{
  public:
    // The particle system's custom binding kind.
    static constexpr int32_t kBindingKind = 27;

    ParticleSystemPropertyBinding();
    ~ParticleSystemPropertyBinding() = default;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const EngineString& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    const RuntimeType* BindValue(void* targetObject, const GenericBinding& binding,
                                 uint32_t& outBoundIndex) const override;
    EngineString SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return EngineString(); }
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve&) const override { return EngineString(); }

    const dynamic_array<ParticleSystemPropertyEntry>& GetEntries() const { return m_Entries; }
    // The entry of a hash, or null.
    const ParticleSystemPropertyEntry* Find(int32_t hash) const;

  private:
    dynamic_array<ParticleSystemPropertyEntry> m_Entries;
};

// With an animation module: one binding for the particle system class, kind 27; until the
// shutdown unregisters and frees it. Main thread.
void RegisterParticleSystemPropertyBinding();
void UnregisterParticleSystemPropertyBinding();
