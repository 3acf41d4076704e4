#pragma once
// The base of everything that can be attached to a game object.
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageData.h"

class GameObject;
class GenerateIDFunctor;
class MessageIdentifier;

namespace Vorun
{
class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component)
  public:
    Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    // A component destroyed while still attached leaves its game object's list.
    ~Component() override;

    void OnCreatedOrLoaded(int32_t mode) override {}
    void CheckConsistency() override;
    // Leaves the game object's list. Classes that override it call it last.
    void CleanupOnMainThread() override;
    DECLARE_TRANSFER_FIELDS();
    // The owning game object's name, else the class name.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // The engine messages of the supported-messages mask this component reacts to.
    virtual uint32_t GetHandledMessageMask() const { return 0; }
    virtual void OnHandledMessagesChanged(uint32_t mask) {}
    virtual void OnBeforeDestroy() {}
    virtual void Deactivate(int32_t deactivationMode) {}
    virtual bool HasEnabledFlag() const { return false; }
    virtual bool GetEnabled() const { return true; }
    virtual void SetEnabled(bool enabled);

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Only the game object's list operations and the read set it.
    void SetGameObjectInternal(GameObject* gameObject);
    bool IsActive() const;

    // Marks the game object's instance id (0 when unattached) for the unreferenced-asset collector.
    void MarkDependencies(GenerateIDFunctor& collector) const;

    // Forwards to the game object; nothing when unattached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

  private:
    GameObject* m_GameObject = nullptr;
};
} // namespace Vorun

// Delivery to this one component when its class handles the message.
void SendMessageToComponent(Vorun::Component& component, const MessageIdentifier& message, MessageData& data);
