#pragma once
// The connection interface the player connection reaches its transport through, and its
// implementation over the player-connection internal calls (all empty on this platform; the
// connection never reports a connected tool). Message ids cross as their "N" text. Main thread.
#include "Platform/Torvic/ClassLibrary/CorlibGuid.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct IEditorConnectionNative : System::Object
{
    void Initialize();
    void DisconnectAll();
    void SendMessage(System::Guid messageId, TorvicArrayOf<uint8_t>* data, int32_t playerId);
    void Poll();
    void RegisterInternal(System::Guid messageId);
    void UnregisterInternal(System::Guid messageId);
    bool IsConnected();
};

struct PlayerConnectionInternal : System::Object
{
    void Construct() {}
    void Initialize();
    void DisconnectAll();
    // System.ArgumentException for the empty guid, before any call.
    void SendMessage(System::Guid messageId, TorvicArrayOf<uint8_t>* data, int32_t playerId);
    void Poll();
    void RegisterInternal(System::Guid messageId);
    void UnregisterInternal(System::Guid messageId);
    bool IsConnected();

    // The internal calls. They share their names with the interface operations, so only the
    // operations are declared to the runtime.
    static void InitializeCall();
    static void DisconnectAllCall();
    static void SendMessageCall(TorvicString* messageId, TorvicArrayOf<uint8_t>* data, int32_t playerId);
    static void PollInternal();
    static void RegisterInternalCall(TorvicString* messageId);
    static void UnregisterInternalCall(TorvicString* messageId);
    static bool IsConnectedCall();
};
} // namespace Managed::VorunEngine
