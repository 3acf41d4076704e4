#pragma once
// VorunEngine.Networking.PlayerConnection.PlayerConnection: the scripts' side of the player
// connection. One hidden instance keeps the connected tool ids, the subscribers by message id and
// the connection events; the engine calls the three static callbacks by name. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModulePlayerConnectionInternal.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine::Networking::PlayerConnection
{
struct MessageArgs : System::Object
{
    int32_t playerId;
    // Null for an empty message.
    TorvicArrayOf<uint8_t>* data;

    void Construct() {}
};

// The listener of MessageArgs; a reference argument shares the generic definition's layout.
using MessageListener = Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;
using PlayerIdListener = Events::ListenerDelegateOf<int32_t>;

struct PlayerIdEvent : Events::VorunEventOf<int32_t>
{
};

struct MessageArgsEvent : Events::VorunEventOf<TorvicGenericParameter<0>*>
{
    void Invoke(MessageArgs* args)
    {
        Events::VorunEventOf<TorvicGenericParameter<0>*>::Invoke(reinterpret_cast<TorvicGenericParameter<0>*>(args));
    }
};

struct MessageSubscriber : System::Object
{
    TorvicString* m_MessageIdText;
    int32_t m_ListenerCount;
    MessageArgsEvent* m_Listeners;

    void Construct() {}
    // Parsed from the text on every read.
    System::Guid get_MessageId();
    void set_MessageId(System::Guid value);
};

struct ConnectionEventTable : System::Object
{
    System::Collections::Generic::List<MessageSubscriber*>* m_Subscribers;
    PlayerIdEvent* m_Connected;
    PlayerIdEvent* m_Disconnected;

    void Construct();
    // The entry's listeners, the entry created when missing; its count grows by one.
    // System.InvalidOperationException when two entries match.
    MessageArgsEvent* GetOrAddSubscriber(System::Guid messageId);
    void RemoveSubscriberCallback(System::Guid messageId, MessageListener* callback);
    // One logged error and nothing else when no entry matches.
    void DispatchMessage(System::Guid messageId, TorvicArrayOf<uint8_t>* data, int32_t playerId);
    bool HasSubscriber(System::Guid messageId);
};

struct PlayerConnection : ScriptableObject
{
    ConnectionEventTable* m_Events;
    System::Collections::Generic::List<int32_t>* m_ConnectedPlayerIds;
    bool m_Initialized;

    static inline IEditorConnectionNative* nativeConnectionOverride = nullptr;
    static inline PlayerConnection* s_Shared = nullptr;

    void Construct();
    static PlayerConnection* get_shared();
    static PlayerConnection* CreateShared();
    // The override when set, else a fresh transport object.
    static IEditorConnectionNative* GetNativeConnection();
    bool get_isConnected();
    void OnEnable();
    // System.ArgumentException for the empty guid, before anything changes.
    void Subscribe(System::Guid messageId, MessageListener* callback);
    void Unsubscribe(System::Guid messageId, MessageListener* callback);
    // Tells the callback every id already connected, in order, then keeps it.
    void AddConnectedListener(PlayerIdListener* callback);
    void AddDisconnectedListener(PlayerIdListener* callback);
    void SendMessage(System::Guid messageId, TorvicArrayOf<uint8_t>* data);
    // Polls the transport until the message arrives or the timeout (milliseconds) has passed.
    bool WaitForMessage(System::Guid messageId, int32_t timeout);
    void DisconnectAll();

    static void ConnectedCallbackInternal(int32_t playerId);
    static void DisconnectedCallback(int32_t playerId);
    static void MessageCallbackInternal(void* data, uint64_t size, uint64_t playerId, TorvicString* messageId);
};
} // namespace Managed::VorunEngine::Networking::PlayerConnection
