/*
 * Delivers user-link messages through the message handler: once the install call has registered
 * the sender, each non-null user the node visits gets the message with a default-constructed data
 * object.
 */
#include "Runtime/BaseClasses/UserLinkMessages.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/UserLinks.h"

namespace
{
void SendToUsers(UserLinkNode& users, const MessageIdentifier& message)
{
    const MessageHandler* handler = GetMessageHandlerPtr();
    // With no handler set up the message is dropped.
    if (handler == nullptr)
        return;
    users.VisitUsers(
        [&](Object* owner)
        {
            MessageData none;
            if (owner != nullptr)
                handler->SendMessageToObject(owner, message, none);
        });
}
} // namespace

void InstallUserLinkMessages() { UserLinkNode::SetMessageSender(&SendToUsers); }
