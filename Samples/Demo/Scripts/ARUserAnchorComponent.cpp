/*
 * Creates a session anchor for its game object and links the two lifetimes through the session's
 * static events. Awake subscribes and then keeps the identifier the session answers with;
 * OnAnchorRemoved compares that identifier with every removal reported and destroys the object on
 * a match. OnDestroy undoes both steps of Awake.
 */
#include "Samples/Demo/Scripts/ARUserAnchorComponent.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::VorunEngine::AR
{
void UserAnchorComponent::Awake()
{
    m_Updated = HandlerOn<ARUserAnchorUpdated, &UserAnchorComponent::OnAnchorUpdated>(this);
    m_Removed = HandlerOn<ARUserAnchorRemoved, &UserAnchorComponent::OnAnchorRemoved>(this);
    // Subscribed before the anchor is created, so no event about it can be missed; until the last
    // line of Awake, m_AnchorId is not yet set from the answer.
    ArSessionInterface::add_UserAnchorUpdatedEvent(m_Updated);
    ArSessionInterface::add_UserAnchorRemovedEvent(m_Removed);
    ArSessionInterface* session = ArSessionInterface::get_Instance();
    UserAnchorRecord created =
        NotNull(session)->CreateUserAnchor(ArSessionInterface::UserAnchorFromObject(get_gameObject()));
    m_AnchorId = created.get_IdentifierText();
}

void UserAnchorComponent::OnDestroy()
{
    // Unsubscribes before the delete, so the removal that follows can't come back to this
    // component and ask for the destruction of an object already being destroyed.
    ArSessionInterface::remove_UserAnchorUpdatedEvent(m_Updated);
    ArSessionInterface::remove_UserAnchorRemovedEvent(m_Removed);
    NotNull(ArSessionInterface::get_Instance())->DeleteUserAnchor(m_AnchorId);
}

void UserAnchorComponent::OnAnchorUpdated(UserAnchorInfo) {}

void UserAnchorComponent::OnAnchorRemoved(UserAnchorInfo anchor)
{
    // Every component hears each removal, so the identifier decides. It is compared by content and
    // case: "ANCHOR-B" doesn't match "anchor-b".
    if (System::Collections::Generic::TorvicEquals(anchor.identifier, m_AnchorId))
        VorunEngine::Object::Destroy(get_gameObject());
}

TORVIC_CLASS(kDemoScriptAssembly, UserAnchorComponent, MonoBehaviour, "VorunEngine.AR", "UserAnchorComponent",
             kTorvicTypePublic)
{
    using T = UserAnchorComponent;
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Field("m_AnchorId", &T::m_AnchorId, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Updated", &T::m_Updated, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Removed", &T::m_Removed, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::get_anchorId>("get_anchorId", kAccessor);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::OnAnchorUpdated>("OnAnchorUpdated", kTorvicMethodPrivate);
    Method<&T::OnAnchorRemoved>("OnAnchorRemoved", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::AR
