/*
 * Implements what components share: the link to their game object, and the name, active state and
 * messages that are delegated to it. The link may be null, so the methods that follow it test it
 * first. On destruction the link is cut either in CleanupOnMainThread or, if still set, in the
 * destructor.
 */
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_CLASS_FULL(Vorun::Component, EditorExtension, "Component", "Vorun", "Core", 2, kClassFlagsNone,
                            TypeCallbacks{})

namespace Vorun
{
// After CleanupOnMainThread the pointer is null, so the component is not detached a second time.
Component::~Component()
{
    if (m_GameObject != nullptr)
        m_GameObject->DetachDestroyedComponent(*this);
}

void Component::CleanupOnMainThread()
{
    // The destructor may run on the deletion thread, where the game object is not ours to touch.
    if (m_GameObject == nullptr)
        return;
    // Kept in a local because the next line clears the member; the component already has no owner
    // when the game object drops it.
    GameObject* gameObject = m_GameObject;
    SetGameObjectInternal(nullptr);
    gameObject->DetachDestroyedComponent(*this);
}

// Sets this side of the link alone. The caller keeps the game object's component list in step, as
// ProduceGameObjectCopy does.
void Component::SetGameObjectInternal(GameObject* gameObject)
{
    m_GameObject = gameObject;
    // Copies of the game object's active state taken by this component no longer hold.
    GameObject::AdvanceActiveStateGeneration();
}

void Component::CheckConsistency()
{
    // Index -1 means the owner does not list this component; it is then reported and added to the
    // list.
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) != -1)
        return;
    ErrorStringObject(FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                   GetTypeDescriptor()->className)
                          .c_str(),
                      m_GameObject->GetInstanceID());
    GameObject::AddComponentInternal(*m_GameObject, *this);
}

// Falls back to the class name without an owner, whereas SetName then does nothing.
const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetTypeDescriptor()->className;
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

// The argument is ignored: this version just warns, naming the object's actual class.
void Component::SetEnabled(bool enabled)
{
    WarningString(FormatString("Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on "
                               "this class.",
                               GetTypeDescriptor()->className)
                      .c_str());
}

bool Component::IsActive() const { return m_GameObject != nullptr && m_GameObject->IsActive(); }

void Component::MarkDependencies(GenerateIDFunctor& collector) const
{
    // Reports the owner's id, or the none id without an owner; the mapped result is not stored.
    collector.MapInstanceID(m_GameObject != nullptr ? m_GameObject->GetInstanceID() : kInstanceIDNone, 0);
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        GameObject::SendMessageAny(*m_GameObject, message, data);
}
} // namespace Vorun

// Addresses this one component, while SendMessageAny goes through the game object. Without a
// message handler the message is dropped.
void SendMessageToComponent(Vorun::Component& component, const MessageIdentifier& message, MessageData& data)
{
    if (const MessageHandler* handler = GetMessageHandlerPtr())
        handler->SendMessageToObject(&component, message, data);
}
