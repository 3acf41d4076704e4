#pragma once
// A component that can be switched on and off and receives per-frame calls. It is registered with
// its manager(s) exactly while it is enabled and its game object is active in the hierarchy;
// subclasses say what registering means through AddToManager and RemoveFromManager.
#include "Runtime/BaseClasses/Component.h"

class Behaviour : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(Behaviour)
  public:
    Behaviour(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    void OnCreatedOrLoaded(int32_t mode) override;
    void Deactivate(int32_t deactivationMode) override;
    bool HasEnabledFlag() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;
    // A read stores the flag without touching the manager registration.
    void SetEnabledForLoading(bool enabled) { m_Enabled = enabled ? 1 : 0; }

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    // Registered exactly when `active` and enabled; nothing happens when that already holds.
    void UpdateManagerState(bool active);
    bool IsManagerRegistered() const { return m_ManagerRegistered != 0; }

    // Create and delete the three behaviour managers.
    static void InitializeClass();
    static void CleanupClass();

  private:
    uint8_t m_Enabled = 1;
    // Runtime only.
    uint8_t m_ManagerRegistered = 0;
};
