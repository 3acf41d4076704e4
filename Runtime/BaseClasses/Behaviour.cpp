/*
 * Keeps a behaviour's manager registration in step with its enabled flag and its game object's
 * active state. Waking and SetEnabled both go through UpdateManagerState, which calls the subclass
 * hooks only on a change. The class callbacks create and destroy the managers those hooks need.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

namespace
{
template <typename Transfer> void TransferBehaviourLayout(Behaviour& behaviour, Transfer& transfer)
{
    uint8_t enabled = behaviour.GetEnabled() ? 1 : 0;
    // Only the flag is stored on a read; registration waits for OnCreatedOrLoaded.
    if (transfer.Transfer("m_Enabled", enabled) && transfer.IsReading())
        behaviour.SetEnabledForLoading(enabled != 0);
    transfer.Align();
}
} // namespace

IMPLEMENT_OBJECT_CLASS_FULL(Behaviour, Vorun::Component, "Behaviour", "", "Core", 8, kClassAbstract,
                            (TypeCallbacks{&Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(Behaviour, Vorun::Component, TransferBehaviourLayout)

void Behaviour::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    UpdateManagerState(IsActive());
}

void Behaviour::Deactivate(int32_t deactivationMode)
{
    // The enabled flag is left alone, so a later UpdateManagerState(true) can register an enabled
    // behaviour again.
    if (m_ManagerRegistered == 0)
        return;
    m_ManagerRegistered = 0;
    RemoveFromManager();
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerState(IsActive());
}

void Behaviour::UpdateManagerState(bool active)
{
    // An enabled behaviour that is already registered and still active gives true on both sides
    // and returns without a second AddToManager.
    const bool shouldBeRegistered = active && m_Enabled != 0;
    if (shouldBeRegistered == (m_ManagerRegistered != 0))
        return;
    // The flag is written first: the manager call may re-enter the behaviour.
    m_ManagerRegistered = shouldBeRegistered ? 1 : 0;
    if (shouldBeRegistered)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::InitializeClass() { CreateBehaviourManagers(); }

void Behaviour::CleanupClass() { DestroyBehaviourManagers(); }
