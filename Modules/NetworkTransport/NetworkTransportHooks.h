#pragma once
// The multiplayer network transport's start-up and clean-up hooks. Nothing in this player
// creates the transport, so its manager never exists: start-up registers the clean-up and takes
// the transport's two managed handles empty, and the clean-up finds no manager and returns.
// Main thread.
class ScriptingGCHandle;

class NetworkTransportManager;

// Null for the whole life of the process.
NetworkTransportManager* GetNetworkTransportManager();

// Registers NetworkTransportCleanup with the start-up and clean-up registry; once.
void NetworkTransportStartup();
void NetworkTransportCleanup(void* userData);

// The two managed handles; empty.
const ScriptingGCHandle& GetNetworkTransportHandle(int index);
