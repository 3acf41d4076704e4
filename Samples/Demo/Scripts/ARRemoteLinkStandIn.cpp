/*
 * Tests of the editor link get a player connection here that records messages instead of passing
 * them to a peer. Install registers the engine calls, empties the shared record and sets the
 * transport, so it has to run before NewStartedLink. What the link sends then ends in
 * RecordingConnection, which writes to the record that Get returns.
 */
#include "Samples/Demo/Scripts/ARRemoteLinkStandIn.h"

#include "Samples/Demo/Scripts/ARSessionTestBridge.h"

namespace Managed::RemoteLinkStandInClasses
{
using namespace Managed::VorunEngine;

struct RecordingConnection : System::Object
{
    void Initialize() {}
    void DisconnectAll() { RemoteLinkStandIn::Get().calls.push_back("disconnect all"); }
    void SendMessage(System::Guid id, TorvicArrayOf<uint8_t>* data, int32_t)
    {
        // The bytes are copied out, because a sender may fill the same array again for a later
        // message.
        const unsigned char* bytes = reinterpret_cast<TorvicArray*>(data)->elements;
        RemoteLinkStandIn::Get().sent.push_back({id, std::vector<uint8_t>(bytes, bytes + TorvicArrayLength(data))});
    }
    void Poll() {}
    void RegisterInternal(System::Guid) {}
    void UnregisterInternal(System::Guid) {}
    bool IsConnected() { return RemoteLinkStandIn::Get().connected; }
};

TORVIC_CLASS("RemoteLinkStandIn.dll", RecordingConnection, System::Object, "RemoteLinkStandIn", "RecordingConnection",
             kTorvicTypePublic)
{
    // Install hands the object over as this interface, so the class has to declare it.
    Implements<IEditorConnectionNative>();
    Virtual<&RecordingConnection::Initialize>("Initialize");
    Virtual<&RecordingConnection::DisconnectAll>("DisconnectAll");
    Virtual<&RecordingConnection::SendMessage>("SendMessage");
    Virtual<&RecordingConnection::Poll>("Poll");
    Virtual<&RecordingConnection::RegisterInternal>("RegisterInternal");
    Virtual<&RecordingConnection::UnregisterInternal>("UnregisterInternal");
    Virtual<&RecordingConnection::IsConnected>("IsConnected");
}
} // namespace Managed::RemoteLinkStandInClasses

namespace
{
using namespace Managed;
using Managed::VorunEngine::Networking::PlayerConnection::PlayerConnection;

// Pointing the object at its own field gives it a non-null native pointer with nothing to allocate
// or free.
void CreateNative(VorunEngine::ScriptableObject* self) { self->m_CachedPtr = &self->m_CachedPtr; }
// The object is treated as a PlayerConnection whatever class the type names, so this call must
// only be used to create that type.
VorunEngine::ScriptableObject* CreateFromType(System::Type* type)
{
    auto* created = reinterpret_cast<PlayerConnection*>(torvic_object_new(type->_impl));
    created->Construct();
    return created;
}
void SetHideFlags(VorunEngine::Object*, VorunEngine::HideFlags) {}
} // namespace

RemoteLinkStandIn& RemoteLinkStandIn::Get()
{
    // Made on first use and shared by the whole test process, which is why Install has to reset
    // it.
    static RemoteLinkStandIn standIn;
    return standIn;
}

void RemoteLinkStandIn::Install(VorunEngine::IEditorConnectionNative* transport)
{
    ARSessionTestBridge::AddInternalCalls({
        {"VorunEngine.ScriptableObject::CreateScriptableObject", reinterpret_cast<const void*>(&CreateNative)},
        {"VorunEngine.ScriptableObject::CreateScriptableObjectInstanceFromType",
         reinterpret_cast<const void*>(&CreateFromType)},
        {"VorunEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&SetHideFlags)},
    });
    // Besides the two lists, this sets connected back to true after a test that turned it off.
    Get() = RemoteLinkStandIn{};
    if (transport == nullptr)
    {
        auto* recording = torvic_object_new(TorvicClassOf<RemoteLinkStandInClasses::RecordingConnection>());
        transport = reinterpret_cast<VorunEngine::IEditorConnectionNative*>(recording);
    }
    // Static fields are scanned by the collector, so the transport stays alive there.
    PlayerConnection::nativeConnectionOverride = transport;
    // The shared connection is dropped only after the override is in place, so the one made next
    // finds the new transport.
    PlayerConnection::s_Shared = nullptr;
}

VorunEngine::AR::EditorRemoteLink* RemoteLinkStandIn::NewStartedLink()
{
    auto* link = reinterpret_cast<VorunEngine::AR::EditorRemoteLink*>(
        torvic_object_new(TorvicClassOf<VorunEngine::AR::EditorRemoteLink>()));
    link->Construct();
    // Alive as a scene's component is: the events skip handlers of destroyed objects.
    link->m_CachedPtr = &link->m_CachedPtr;
    link->Start();
    return link;
}
