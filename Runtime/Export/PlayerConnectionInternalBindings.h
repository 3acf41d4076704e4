#pragma once
// The player's tool connection. Without a call of this the player is never connected and every
// player-connection call does nothing.
#include <cstdint>
#include <string>

// Listens for tool peers on 127.0.0.1:port and polls them in the player loop's
// "EarlyUpdate/PollPlayerConnection", which calls the managed connection's callbacks. False with
// the reason when the port cannot be listened on.
bool ListenForPlayerConnection(uint16_t port, std::string& error);
// Closes the listener and every peer, and stops the polling.
void StopPlayerConnection();
