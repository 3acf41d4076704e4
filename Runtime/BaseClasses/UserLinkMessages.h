#pragma once
// Sending over object user links needs the message handler, a layer above the links themselves.

// Makes UserLinkNode::SendMessageToUsers reach the users through the message handler; done when
// the handler is set up.
void InstallUserLinkMessages();
