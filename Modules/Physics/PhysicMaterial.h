#pragma once
// The surface of colliders: friction, bounciness and their combine modes, with the kit material
// made from them when the asset is loaded. Main thread.
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstdint>

namespace physx
{
class PxMaterial;
}

class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial)
  public:
    static constexpr PersistentTypeID kClassID = 134;

    PhysicMaterial(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~PhysicMaterial() override = default;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void Reset() override;

    // Class initialisation: the former key "bouncyness".
    static void InitializeClass();

    // Null applies to the material's own kit material; nothing without one. Bounciness reaches
    // the kit clamped to 0..1; combine modes pass unchanged (the kit refuses unknown ones).
    void ApplyToKitMaterial(physx::PxMaterial* target) const;
    physx::PxMaterial* GetKitMaterial() const { return m_KitMaterial; }
    void ReleaseKitMaterial();

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    int32_t GetFrictionCombine() const { return m_FrictionCombine; }
    int32_t GetBounceCombine() const { return m_BounceCombine; }
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    void SetBounciness(float value) { m_Bounciness = value; }
    void SetFrictionCombine(int32_t mode) { m_FrictionCombine = mode; }
    void SetBounceCombine(int32_t mode) { m_BounceCombine = mode; }

  private:
    template <typename TransferFunction> friend void TransferPhysicMaterialLayout(PhysicMaterial&, TransferFunction&);

    int32_t m_FrictionCombine = 0;
    int32_t m_BounceCombine = 0;
    float m_DynamicFriction = 0.6f;
    float m_StaticFriction = 0.6f;
    float m_Bounciness = 0.0f;
    physx::PxMaterial* m_KitMaterial = nullptr;
};

// Before a scene is recreated and at shutdown; loading recreates them.
void ReleaseAllPhysicMaterialKitMaterials();
// The kit's first material (the fallback the module made), or null without the kit.
physx::PxMaterial* GetFirstKitMaterial();

void RegisterPhysicMaterialClass(TypeRegistry& registry);
