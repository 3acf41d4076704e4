/*
 * Keeps friction and bounciness as stored asset data and mirrors them into a PhysX material. The
 * transfer function fills the fields, then OnCreatedOrLoaded creates the kit material if there is
 * none and ApplyToKitMaterial pushes the fields into it. The setters change only the fields, so
 * the kit sees a new value at the next apply. Releasing the kit material leaves the fields intact,
 * and a later load call builds it again from them.
 */
#include "Modules/Physics/PhysicMaterial.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
float KitBounciness(float bounciness) { return std::clamp(bounciness, 0.0f, 1.0f); }
} // namespace

template <typename TransferFunction>
void TransferPhysicMaterialLayout(PhysicMaterial& material, TransferFunction& transfer)
{
    // The fields below are plain numbers without references to other objects, so a remapping pass
    // has nothing to visit.
    if constexpr (TransferFunction::IsRemapping())
        return;
    else
    {
        transfer.SetVersion(1);
        transfer.Transfer("dynamicFriction", material.m_DynamicFriction);
        transfer.Transfer("staticFriction", material.m_StaticFriction);
        transfer.Transfer("bounciness", material.m_Bounciness);
        transfer.Transfer("frictionCombine", material.m_FrictionCombine);
        transfer.Transfer("bounceCombine", material.m_BounceCombine);
    }
}

IMPLEMENT_OBJECT_CLASS_FULL(PhysicMaterial, NamedObject, "PhysicMaterial", "", "Physics", PhysicMaterial::kClassID,
                            kClassFlagsNone, (TypeCallbacks{&PhysicMaterial::InitializeClass, nullptr, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(PhysicMaterial, NamedObject, TransferPhysicMaterialLayout)

void RegisterPhysicMaterialClass(TypeRegistry& registry) { REGISTER_CLASS(PhysicMaterial); }

void PhysicMaterial::InitializeClass() { RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness"); }

// Restores the values of the member initialisers. An existing kit material is left as it is until
// the next apply.
void PhysicMaterial::Reset()
{
    NamedObject::Reset();
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

void PhysicMaterial::OnCreatedOrLoaded(int32_t mode)
{
    NamedObject::OnCreatedOrLoaded(mode);
    physx::PxPhysics* physics = GetPhysicsSDK();
    // A repeated load keeps the kit material already made and only refreshes its values; after a
    // failed creation the pointer is still null, so the next call tries again.
    if (m_KitMaterial == nullptr && physics != nullptr)
    {
        // Outside data may hold values the kit refuses; they are reported by the kit, and the
        // material is made from the nearest values it takes.
        const float staticFriction = std::isfinite(m_StaticFriction) ? std::max(m_StaticFriction, 0.0f) : 0.0f;
        // The finite test is needed because std::max(NaN, 0) gives NaN back and infinity would
        // pass unchanged.
        const float dynamicFriction = std::isfinite(m_DynamicFriction) ? std::max(m_DynamicFriction, 0.0f) : 0.0f;
        // A bounciness of 1.5 becomes 1, but infinity becomes 0.
        const float restitution = std::isfinite(m_Bounciness) ? KitBounciness(m_Bounciness) : 0.0f;
        m_KitMaterial = physics->createMaterial(staticFriction, dynamicFriction, restitution);
        if (m_KitMaterial == nullptr)
            ErrorStringObject("Could not create Material. Maybe you have too many materials in your scene. Only 65535 "
                              "are allowed.",
                              GetInstanceID());
    }
    // Still needed after a fresh creation, since createMaterial takes no combine modes.
    ApplyToKitMaterial(nullptr);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The default material also writes its values into the kit's first material.
    if (manager != nullptr && manager->GetResolvedDefaultMaterial() == this)
        ApplyToKitMaterial(GetFirstKitMaterial());
}

void PhysicMaterial::CleanupOnMainThread()
{
    ReleaseKitMaterial();
    NamedObject::CleanupOnMainThread();
}

// Clearing the pointer makes a second call do nothing and lets OnCreatedOrLoaded create a new kit
// material.
void PhysicMaterial::ReleaseKitMaterial()
{
    if (m_KitMaterial != nullptr)
        m_KitMaterial->release();
    m_KitMaterial = nullptr;
}

void PhysicMaterial::ApplyToKitMaterial(physx::PxMaterial* target) const
{
    physx::PxMaterial* material = target != nullptr ? target : m_KitMaterial;
    if (material == nullptr)
        return;
    // Friction is passed as stored, without the limits used at creation.
    material->setDynamicFriction(m_DynamicFriction);
    material->setStaticFriction(m_StaticFriction);
    material->setRestitution(KitBounciness(m_Bounciness));
    material->setFrictionCombineMode(static_cast<physx::PxCombineMode::Enum>(m_FrictionCombine));
    material->setRestitutionCombineMode(static_cast<physx::PxCombineMode::Enum>(m_BounceCombine));
}

void ReleaseAllPhysicMaterialKitMaterials()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(PhysicMaterial::GetClassType(), materials, false);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
}

physx::PxMaterial* GetFirstKitMaterial()
{
    physx::PxPhysics* physics = GetPhysicsSDK();
    physx::PxMaterial* first = nullptr;
    // Asks for one material from index 0; a count of 0 means the kit holds none.
    if (physics == nullptr || physics->getMaterials(&first, 1, 0) != 1)
        return nullptr;
    return first;
}
