/*
 * Keeps the listeners of player messages and connection changes, and passes them what the
 * transport delivers. Subscribing adds a listener to the entry of its message id in the event
 * table and registers the id with the transport when it is new; unsubscribing undoes both.
 * Incoming calls arrive at static callbacks, which find the shared instance, update its list of
 * connected ids or copy the message bytes, and then invoke the listeners. Outgoing calls go
 * through whatever GetNativeConnection returns.
 */
#include "Managed/EngineApi/core/CoreModulePlayerConnection.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Platform/Torvic/ClassLibrary/CorlibOverflowException.h"

#include <climits>
#include <cstring>

namespace Managed::VorunEngine::Networking::PlayerConnection
{
namespace
{
using System::Guid;
using G0 = TorvicGenericParameter<0>*;

TorvicString* Utf8(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

bool IsEmpty(Guid id)
{
    // Guid's class constructor has to have run before its static s_Empty is read.
    torvic_class_init(TorvicClassOf<Guid>());
    return id.Equals(Guid::s_Empty);
}

// Subscribe and SendMessage call this first, so an empty id raises before the table or the
// transport is touched.
void RaiseForEmptyId(Guid id)
{
    if (IsEmpty(id))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                    "Cannot use the empty GUID as a message id. Parameter name: messageId");
}

// Allocation and construction are separate steps, so an event must go through Construct before it
// is handed out.
template <class E> E* NewEvent()
{
    auto* event = reinterpret_cast<E*>(torvic_object_new(TorvicClassOf<E>()));
    event->Construct();
    return event;
}

// The matching entry; null when none, System.InvalidOperationException when more than one.
MessageSubscriber* SingleMatch(System::Collections::Generic::List<MessageSubscriber*>* subscribers, Guid id)
{
    MessageSubscriber* found = nullptr;
    for (int32_t i = 0; i < subscribers->get_Count(); ++i)
    {
        MessageSubscriber* entry = subscribers->get_Item(i);
        if (!entry->get_MessageId().Equals(id))
            continue;
        // The scan goes on after a first match just to catch a second one, so a lookup always
        // walks the whole list unless it raises.
        if (found != nullptr)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(),
                        "Sequence contains more than one matching element");
        found = entry;
    }
    return found;
}

// The callback WaitForMessage subscribes: it notes that the message came.
struct MessageWaiter : System::Object
{
    // Nothing here writes false: WaitForMessage relies on a new object's memory being zero.
    bool received;
    void OnMessage(MessageArgs*) { received = true; }
};
} // namespace

// Every comparison in the table's scans comes through here, so looking through ten entries can
// parse ten texts.
Guid MessageSubscriber::get_MessageId() { return Guid::Parse(m_MessageIdText); }

void MessageSubscriber::set_MessageId(Guid value) { m_MessageIdText = value.ToString(); }

void ConnectionEventTable::Construct()
{
    m_Subscribers = System::Collections::Generic::List<MessageSubscriber*>::New();
    m_Connected = NewEvent<PlayerIdEvent>();
    m_Disconnected = NewEvent<PlayerIdEvent>();
}

// Stops at the first match and so does not raise on duplicate entries, as SingleMatch does.
// PlayerConnection uses the answer to decide when the transport is told about an id.
bool ConnectionEventTable::HasSubscriber(Guid messageId)
{
    for (int32_t i = 0; i < m_Subscribers->get_Count(); ++i)
        if (m_Subscribers->get_Item(i)->get_MessageId().Equals(messageId))
            return true;
    return false;
}

// The count goes up on each call, for a new entry as well: two subscriptions to one id leave a
// single entry with count 2. RemoveSubscriberCallback counts back down, so calls to the two are
// meant to pair up.
MessageArgsEvent* ConnectionEventTable::GetOrAddSubscriber(Guid messageId)
{
    MessageSubscriber* entry = SingleMatch(m_Subscribers, messageId);
    if (entry == nullptr)
    {
        entry = reinterpret_cast<MessageSubscriber*>(torvic_object_new(TorvicClassOf<MessageSubscriber>()));
        entry->set_MessageId(messageId);
        entry->m_Listeners = NewEvent<MessageArgsEvent>();
        entry->m_ListenerCount = 0;
        m_Subscribers->Add(entry);
    }
    ++entry->m_ListenerCount;
    return entry->m_Listeners;
}

void ConnectionEventTable::RemoveSubscriberCallback(Guid messageId, MessageListener* callback)
{
    MessageSubscriber* entry = SingleMatch(m_Subscribers, messageId);
    if (entry == nullptr)
        return;
    --entry->m_ListenerCount;
    entry->m_Listeners->RemoveListener(callback);
    // Dropping the entry at zero makes HasSubscriber answer false, which is the sign for
    // Unsubscribe to unregister the id. With two listeners the first removal leaves count 1 and
    // the entry stays.
    if (entry->m_ListenerCount <= 0)
        m_Subscribers->Remove(entry);
}

// Runs the listeners of one message id synchronously, in the order of the table's entries. An
// unknown id is logged and does not raise to the caller.
void ConnectionEventTable::DispatchMessage(Guid messageId, TorvicArrayOf<uint8_t>* data, int32_t playerId)
{
    if (!HasSubscriber(messageId))
    {
        Debug::LogError(reinterpret_cast<System::Object*>(System::StringMethods::Format(
            Utf8("No actions found for messageId: {0}"), reinterpret_cast<System::Object*>(messageId.ToString()))));
        return;
    }
    // One object serves all listeners of the message, so a change that one makes to it, or to the
    // bytes, is seen by those after it.
    auto* args = reinterpret_cast<MessageArgs*>(torvic_object_new(TorvicClassOf<MessageArgs>()));
    args->playerId = playerId;
    args->data = data;
    // The entries are read as the dispatch goes, as a lazily filtered sequence is.
    for (int32_t i = 0; i < m_Subscribers->get_Count(); ++i)
    {
        MessageSubscriber* entry = m_Subscribers->get_Item(i);
        if (entry->get_MessageId().Equals(messageId))
            entry->m_Listeners->Invoke(args);
    }
}

// The table and the id list are in place before the base constructor runs.
void PlayerConnection::Construct()
{
    m_Events = reinterpret_cast<ConnectionEventTable*>(torvic_object_new(TorvicClassOf<ConnectionEventTable>()));
    m_Events->Construct();
    m_ConnectedPlayerIds = System::Collections::Generic::List<int32_t>::New();
    ScriptableObject::Construct();
}

// The test is the engine's own, not a plain null check, so a destroyed instance is replaced as
// well. The replacement starts with an empty table and no connected ids; nothing is carried over
// from the old one.
PlayerConnection* PlayerConnection::get_shared()
{
    if (Object::op_Implicit(s_Shared))
        return s_Shared;
    return CreateShared();
}

PlayerConnection* PlayerConnection::CreateShared()
{
    s_Shared = ScriptableObject::CreateInstance<PlayerConnection>();
    s_Shared->set_hideFlags(static_cast<HideFlags>(61));
    return s_Shared;
}

// Without an override each call makes another object, so callers must not expect state kept in
// that object to be there on the next call.
IEditorConnectionNative* PlayerConnection::GetNativeConnection()
{
    if (nativeConnectionOverride != nullptr)
        return nativeConnectionOverride;
    auto* connection =
        reinterpret_cast<PlayerConnectionInternal*>(torvic_object_new(TorvicClassOf<PlayerConnectionInternal>()));
    connection->Construct();
    return reinterpret_cast<IEditorConnectionNative*>(connection);
}

bool PlayerConnection::get_isConnected()
{
    return TorvicCallVirtual<&IEditorConnectionNative::IsConnected>(GetNativeConnection());
}

void PlayerConnection::OnEnable()
{
    if (m_Initialized)
        return;
    // Set before the transport is called, so a nested OnEnable returns at once and an instance
    // initialises the transport a single time.
    m_Initialized = true;
    TorvicCallVirtual<&IEditorConnectionNative::Initialize>(GetNativeConnection());
}

void PlayerConnection::Subscribe(Guid messageId, MessageListener* callback)
{
    RaiseForEmptyId(messageId);
    // Asked before the entry exists, so the transport hears of each id once.
    if (!m_Events->HasSubscriber(messageId))
        TorvicCallVirtual<&IEditorConnectionNative::RegisterInternal>(GetNativeConnection(), messageId);
    // A further listener for a known id skips the registration above and only joins the entry,
    // raising its count.
    m_Events->GetOrAddSubscriber(messageId)->AddListener(callback);
}

void PlayerConnection::Unsubscribe(Guid messageId, MessageListener* callback)
{
    m_Events->RemoveSubscriberCallback(messageId, callback);
    // Asked after the removal, so the transport keeps the id for as long as another listener's
    // entry remains.
    if (!m_Events->HasSubscriber(messageId))
        TorvicCallVirtual<&IEditorConnectionNative::UnregisterInternal>(GetNativeConnection(), messageId);
}

// With ids 3 and 7 connected, the callback is invoked with 3, then 7, before this method returns;
// later connections reach it through the event. With no ids the loop does not run, and a null
// callback is not caught here.
void PlayerConnection::AddConnectedListener(PlayerIdListener* callback)
{
    for (int32_t i = 0; i < m_ConnectedPlayerIds->get_Count(); ++i)
    {
        if (callback == nullptr)
            TorvicRaiseNullReference();
        callback->Invoke(m_ConnectedPlayerIds->get_Item(i));
    }
    m_Events->m_Connected->AddListener(callback);
}

void PlayerConnection::AddDisconnectedListener(PlayerIdListener* callback)
{
    m_Events->m_Disconnected->AddListener(callback);
}

void PlayerConnection::SendMessage(Guid messageId, TorvicArrayOf<uint8_t>* data)
{
    RaiseForEmptyId(messageId);
    TorvicCallVirtual<&IEditorConnectionNative::SendMessage>(GetNativeConnection(), messageId, data, 0);
}

// Blocks the caller while it polls, using a temporary subscription whose callback sets a flag.
// Returns true if the message came, false on a timeout. An empty id raises from Subscribe before
// any polling.
bool PlayerConnection::WaitForMessage(Guid messageId, int32_t timeout)
{
    auto* waiter = reinterpret_cast<MessageWaiter*>(torvic_object_new(TorvicClassOf<MessageWaiter>()));
    // MessageListener in C++ is only the shared layout, so the runtime class must be made by
    // closing the generic delegate over MessageArgs.
    TorvicClass* argument = TorvicClassOf<MessageArgs>();
    auto* callback = reinterpret_cast<MessageListener*>(
        torvic_object_new(torvic_class_inflate(TorvicClassOf<MessageListener>(), &argument, 1)));
    // The delegate is filled in by hand: the target is the waiter, and the method is the
    // registered OnMessage.
    callback->m_target = waiter;
    callback->method = TorvicMethodOf<&MessageWaiter::OnMessage>();
    // Taken before subscribing, so the time that Subscribe needs counts towards the timeout.
    const int64_t start = System::DateTime::get_Now().get_Ticks();
    Subscribe(messageId, callback);
    while (!waiter->received)
    {
        // A tick is 100 nanoseconds, so 10000 make a millisecond: 500000 ticks are 50.0, which
        // ends a wait of 50.
        const double elapsedMilliseconds =
            static_cast<double>(System::DateTime::get_Now().get_Ticks() - start) / 10000.0;
        // Tested before each poll, so a timeout of 0 or less never polls. The flag is tested
        // earlier still, so a message brought by the last poll counts even if the time has run out
        // by then.
        if (!(elapsedMilliseconds < static_cast<double>(timeout)))
            break;
        TorvicCallVirtual<&IEditorConnectionNative::Poll>(GetNativeConnection());
    }
    // Reached after a message and after a timeout alike. It takes back only this wait's own count,
    // so other listeners of the id stay subscribed.
    Unsubscribe(messageId, callback);
    return waiter->received;
}

void PlayerConnection::DisconnectAll()
{
    TorvicCallVirtual<&IEditorConnectionNative::DisconnectAll>(GetNativeConnection());
}

void PlayerConnection::ConnectedCallbackInternal(int32_t playerId)
{
    PlayerConnection* shared = get_shared();
    // Recorded before the event is raised, so a listener that looks at the connected ids already
    // finds the new one.
    shared->m_ConnectedPlayerIds->Add(playerId);
    shared->m_Events->m_Connected->Invoke(playerId);
}

void PlayerConnection::DisconnectedCallback(int32_t playerId)
{
    PlayerConnection* shared = get_shared();
    // Removed before the event, so listeners no longer see the id as connected. An id that is not
    // in the list removes nothing, and the event is still raised.
    shared->m_ConnectedPlayerIds->Remove(playerId);
    shared->m_Events->m_Disconnected->Invoke(playerId);
}

// Turns a native message into a managed one and dispatches it on the shared instance, whichever
// instance sent or polled. For size 0 the data pointer is not read and the listeners get a null
// array.
void PlayerConnection::MessageCallbackInternal(void* data, uint64_t size, uint64_t playerId, TorvicString* messageId)
{
    TorvicArrayOf<uint8_t>* bytes = nullptr;
    if (size != 0)
    {
        // A size past an array's length raises rather than keeping only its low 32 bits, which
        // would hand the listeners a cut message.
        if (size > static_cast<uint64_t>(INT32_MAX))
            TorvicThrow(TorvicClassOf<System::OverflowException>(), "Arithmetic operation resulted in an overflow.");
        const auto length = static_cast<int32_t>(size);
        // The bytes are copied into a managed array, so listeners may keep them whatever becomes
        // of the native buffer. A size of 2147483647 still passes the check above; one more
        // raises.
        bytes = System::Collections::Generic::TorvicNewArrayOf<uint8_t>(length);
        std::memcpy(&TorvicArrayAt(bytes, 0), data, static_cast<size_t>(length));
    }
    const Guid id = Guid::Parse(messageId);
    get_shared()->m_Events->DispatchMessage(id, bytes, static_cast<int32_t>(playerId));
}

namespace
{
// WaitForMessage asks for this class and for its OnMessage method, so both need a registration
// although the type is local to this source.
TORVIC_CLASS(kCoreModuleAssembly, MessageWaiter, System::Object, "VorunEngine.Networking.PlayerConnection",
             "PlayerConnection/MessageWaiter", kTorvicTypeSealed)
{
    Field("received", &MessageWaiter::received);
    Method<&MessageWaiter::OnMessage>("OnMessage");
}
} // namespace

TORVIC_CLASS(kCoreModuleAssembly, MessageArgs, System::Object, "VorunEngine.Networking.PlayerConnection", "MessageArgs",
             kCoreModuleClass)
{
    Field("playerId", &MessageArgs::playerId, kTorvicFieldPublic);
    Field("data", &MessageArgs::data, kTorvicFieldPublic);
    Constructor<&MessageArgs::Construct>();
}

// Adds no members: it gives the event over int32_t a named class of its own, which NewEvent can
// create.
TORVIC_CLASS(kCoreModuleAssembly, PlayerIdEvent, Events::VorunEventOf<int32_t>,
             "VorunEngine.Networking.PlayerConnection", "PlayerIdEvent", kCoreModuleClass)
{
}

// The layout is the shared one of every reference-type instance; the class derives from the
// instance over MessageArgs.
using MessageArgsEventBase = TorvicInstanceBase<Events::VorunEventOf<G0>, MessageArgs*>;
TORVIC_CLASS(kCoreModuleAssembly, MessageArgsEvent, MessageArgsEventBase, "VorunEngine.Networking.PlayerConnection",
             "MessageArgsEvent", kCoreModuleClass)
{
}

TORVIC_CLASS(kCoreModuleAssembly, MessageSubscriber, System::Object, "VorunEngine.Networking.PlayerConnection",
             "MessageSubscriber", kCoreModuleClass)
{
    Field("m_MessageIdText", &MessageSubscriber::m_MessageIdText, kTorvicFieldPrivate);
    Field("m_ListenerCount", &MessageSubscriber::m_ListenerCount);
    Field("m_Listeners", &MessageSubscriber::m_Listeners);
    Constructor<&MessageSubscriber::Construct>();
    Method<&MessageSubscriber::get_MessageId>("get_MessageId", kCoreModuleAccessor);
    Method<&MessageSubscriber::set_MessageId>("set_MessageId", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, ConnectionEventTable, System::Object, "VorunEngine.Networking.PlayerConnection",
             "ConnectionEventTable", kCoreModuleClass)
{
    Field("m_Subscribers", &ConnectionEventTable::m_Subscribers);
    Field("m_Connected", &ConnectionEventTable::m_Connected);
    Field("m_Disconnected", &ConnectionEventTable::m_Disconnected);
    Constructor<&ConnectionEventTable::Construct>();
    // HasSubscriber has no entry in this list; the code here calls it directly in C++.
    Method<&ConnectionEventTable::GetOrAddSubscriber>("GetOrAddSubscriber");
    Method<&ConnectionEventTable::RemoveSubscriberCallback>("RemoveSubscriberCallback");
    Method<&ConnectionEventTable::DispatchMessage>("DispatchMessage");
}

TORVIC_CLASS(kCoreModuleAssembly, PlayerConnection, ScriptableObject, "VorunEngine.Networking.PlayerConnection",
             "PlayerConnection", kCoreModuleClass)
{
    Field("m_Events", &PlayerConnection::m_Events);
    Field("m_ConnectedPlayerIds", &PlayerConnection::m_ConnectedPlayerIds);
    Field("m_Initialized", &PlayerConnection::m_Initialized, kTorvicFieldPrivate);
    StaticField("nativeConnectionOverride", &PlayerConnection::nativeConnectionOverride);
    StaticField("s_Shared", &PlayerConnection::s_Shared, kTorvicFieldPrivate);
    Constructor<&PlayerConnection::Construct>();
    Method<&PlayerConnection::get_shared>("get_shared", kCoreModuleAccessor);
    Method<&PlayerConnection::CreateShared>("CreateShared", kTorvicMethodPrivate);
    Method<&PlayerConnection::GetNativeConnection>("GetNativeConnection", kTorvicMethodPrivate);
    Method<&PlayerConnection::get_isConnected>("get_isConnected", kCoreModuleAccessor);
    Method<&PlayerConnection::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&PlayerConnection::Subscribe>("Subscribe");
    Method<&PlayerConnection::Unsubscribe>("Unsubscribe");
    Method<&PlayerConnection::AddConnectedListener>("AddConnectedListener");
    Method<&PlayerConnection::AddDisconnectedListener>("AddDisconnectedListener");
    Method<&PlayerConnection::SendMessage>("SendMessage");
    Method<&PlayerConnection::WaitForMessage>("WaitForMessage");
    Method<&PlayerConnection::DisconnectAll>("DisconnectAll");
    // The engine finds this callback and the two after it by these strings, so renaming one breaks
    // the call even though the C++ still builds.
    Method<&PlayerConnection::ConnectedCallbackInternal>("ConnectedCallbackInternal", kTorvicMethodPrivate);
    Method<&PlayerConnection::DisconnectedCallback>("DisconnectedCallback", kTorvicMethodPrivate);
    Method<&PlayerConnection::MessageCallbackInternal>("MessageCallbackInternal", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::Networking::PlayerConnection
