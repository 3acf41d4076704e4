// The native side of the managed VorunEngine.PlayerConnectionInternal. The player has no tool
// connection: it is never connected and every other call does nothing.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
bool IsConnected() { return false; }
void Initialize() {}
void RegisterInternal(ScriptingStringPtr messageId) {}
void UnregisterInternal(ScriptingStringPtr messageId) {}
void SendMessage(ScriptingStringPtr messageId, ScriptingArrayPtr data, int32_t playerId) {}
void PollInternal() {}
void DisconnectAll() {}

#define PLAYERCONNECTION_CALL(member, function)                                                                        \
    {                                                                                                                  \
        "VorunEngine.PlayerConnectionInternal::" member, reinterpret_cast<const void*>(&function)                      \
    }
const InternalCallDefinition kPlayerConnectionCalls[] = {
    PLAYERCONNECTION_CALL("IsConnected", IsConnected),
    PLAYERCONNECTION_CALL("Initialize", Initialize),
    PLAYERCONNECTION_CALL("RegisterInternal", RegisterInternal),
    PLAYERCONNECTION_CALL("UnregisterInternal", UnregisterInternal),
    PLAYERCONNECTION_CALL("SendMessage", SendMessage),
    PLAYERCONNECTION_CALL("PollInternal", PollInternal),
    PLAYERCONNECTION_CALL("DisconnectAll", DisconnectAll),
};
#undef PLAYERCONNECTION_CALL
const InternalCallTable g_PlayerConnectionCalls(0, kPlayerConnectionCalls, std::size(kPlayerConnectionCalls));
} // namespace
