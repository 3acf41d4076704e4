// Sending over object user links lives with the messages, a layer above the links themselves.
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/UserLinks.h"

void UserLinkNode::SendMessageToUsers(const MessageIdentifier& message)
{
    const MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    VisitUsers(
        [&](Object* owner)
        {
            MessageData none;
            if (owner != nullptr)
                handler->SendMessageToObject(owner, message, none);
        });
}
