#pragma once
// Sending over object user links lives with the messages, a layer above the links themselves.
class MessageIdentifier;
class UserLinkNode;

// The message, without data, to every user's owner of the node that handles it.
void SendMessageToUsers(UserLinkNode& users, const MessageIdentifier& message);
