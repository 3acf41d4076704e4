// The native side of the managed VorunEngine.PlayerConnectionInternal over the player's transport:
// message ids cross as their 32-digit hex text.
#include "Runtime/Export/PlayerConnectionInternalBindings.h"

#include "Runtime/Misc/PlayerConnectionTransport.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/HexString.h"

#include <iterator>

namespace
{
constexpr const char* kAssembly = "VorunEngine.CoreModule.dll";
constexpr const char* kNamespace = "VorunEngine.Networking.PlayerConnection";
constexpr const char* kClass = "PlayerConnection";

PlayerConnectionTransport& Transport() { return PlayerConnectionTransport::Shared(); }

// Gives false for a null string and otherwise the parser's own verdict, so a caller that gets
// false must not use the id and leaves the transport alone.
bool IdOf(ScriptingStringPtr text, PlayerConnectionMessageId& id)
{
    if (text == nullptr)
        return false;
    const char16_t* chars = ScriptingStringGetChars(text);
    std::string narrow;
    // A unit of 0x80 or above becomes '?', which is no hex digit. A plain cast would keep only the
    // low byte, so U+0130 would turn into 0x30 and pass as the digit '0'.
    for (int32_t i = 0; i < ScriptingStringGetLength(text); ++i)
        narrow += chars[i] < 0x80 ? static_cast<char>(chars[i]) : '?';
    return PlayerConnectionTransport::ParseMessageId(narrow, id);
}

std::string TextOf(const PlayerConnectionMessageId& id)
{
    // The text gets its full size first, two characters for each id byte, because BytesToHexString
    // is handed a bare pointer and cannot grow the string.
    std::string text(2 * id.size(), '0');
    BytesToHexString(id.data(), id.size(), text.data());
    return text;
}

void CallWithPlayerId(const char* method, int32_t playerId)
{
    ScriptingInvocation invocation(kAssembly, kNamespace, kClass, method);
    invocation.arguments.AddInt(playerId);
    ScriptingObjectPtr exception = nullptr;
    invocation.InvokeChecked(&exception);
}

// Called from within Poll for a message. The managed callback receives the address of the vector's
// own bytes, not a copy, so that address is good only while the caller keeps the vector alive and
// unchanged.
void DeliverMessage(const PlayerConnectionMessageId& id, const std::vector<uint8_t>& data, int32_t playerId)
{
    ScriptingInvocation invocation(kAssembly, kNamespace, kClass, "MessageCallbackInternal");
    invocation.arguments.AddIntPtr(const_cast<uint8_t*>(data.data()));
    invocation.arguments.AddInt64(static_cast<int64_t>(data.size()));
    // The player id is widened to 64 bits here, whereas CallWithPlayerId passes it as a 32-bit
    // int.
    invocation.arguments.AddInt64(playerId);
    invocation.arguments.AddString(TextOf(id).c_str());
    ScriptingObjectPtr exception = nullptr;
    invocation.InvokeChecked(&exception);
}

bool IsConnected() { return Transport().IsConnected(); }
// Has no work to do, since listening is started by native code through ListenForPlayerConnection;
// the table still needs a function for the managed name.
void Initialize() {}
void RegisterInternal(ScriptingStringPtr messageId)
{
    PlayerConnectionMessageId id;
    if (IdOf(messageId, id))
        Transport().Register(id);
}
void UnregisterInternal(ScriptingStringPtr messageId)
{
    PlayerConnectionMessageId id;
    if (IdOf(messageId, id))
        Transport().Unregister(id);
}
void SendMessage(ScriptingStringPtr messageId, ScriptingArrayPtr data, int32_t playerId)
{
    PlayerConnectionMessageId id;
    if (!IdOf(messageId, id))
        return;
    // A null array is still sent, as a message with a null data pointer and size 0. Only an id
    // that cannot be read stops the send.
    const auto* array = reinterpret_cast<TorvicArray*>(data);
    const size_t size = array == nullptr ? 0 : static_cast<uint32_t>(array->length);
    Transport().Send(id, array == nullptr ? nullptr : array->elements, size, playerId);
}
void PollInternal()
{
    // Built once, on the first poll, and reused. The two lambdas capture nothing, so sharing them
    // between polls carries no state over.
    static const PlayerConnectionEvents events{
        [](int32_t playerId) { CallWithPlayerId("ConnectedCallbackInternal", playerId); },
        [](int32_t playerId) { CallWithPlayerId("DisconnectedCallback", playerId); },
        &DeliverMessage,
    };
    Transport().Poll(events);
}
void DisconnectAll() { Transport().DisconnectAll(); }

// The member must be a string literal, because it is joined to the class prefix at compile time:
// "SendMessage" becomes "VorunEngine.PlayerConnectionInternal::SendMessage".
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

bool ListenForPlayerConnection(uint16_t port, std::string& error)
{
    if (!Transport().Listen(port, error))
        return false;
    // Set only once listening has succeeded, so a failed call leaves the slot as it was. Scripts
    // can also run the same function through the call table.
    GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdatePollPlayerConnection] = &PollInternal;
    return true;
}

void StopPlayerConnection()
{
    Transport().Close();
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdatePollPlayerConnection];
    // The slot is emptied only if it still holds this poll function; a function that something
    // else put there stays in place.
    if (slot == &PollInternal)
        slot = nullptr;
}
