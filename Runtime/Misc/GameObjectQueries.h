#pragma once
// Engine-wide operations over all game objects. Main thread.
class MessageIdentifier;
struct MessageData;

// Sends the message to every game object that is active in the hierarchy, in instance-id order.
// Game objects that an earlier receiver destroyed or deactivated are passed over.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data);
