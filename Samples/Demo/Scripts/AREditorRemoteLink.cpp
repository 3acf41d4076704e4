/*
 * Lets an editor on the other end of a player connection start an AR session here and receive its
 * results. Start registers the connection listeners and the one message subscription.
 * OnEditorMessage decodes and checks a message, then starts a world or a face session, which
 * stores the session and subscribes the Forward handlers. Those convert each event to a remote
 * record and pass it through SendToEditor, which serializes it and sends it while connected. A
 * disconnect pauses the session and clears it, which brings the waiting box back.
 */
#include "Samples/Demo/Scripts/AREditorRemoteLink.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Platform/Torvic/ClassLibrary/CorlibBinaryFormatter.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARRemoteRecords.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <string>

namespace Managed::VorunEngine::AR
{
namespace
{
using Networking::PlayerConnection::MessageArgs;
using Networking::PlayerConnection::MessageListener;
using Networking::PlayerConnection::PlayerConnection;
using Networking::PlayerConnection::PlayerIdListener;

System::Guid IdOf(const char* text) { return System::Guid::Parse(ScriptText(text)); }

void LogRemoteLink(const std::string& text) { Debug::Log(reinterpret_cast<System::Object*>(ScriptText(text.c_str()))); }

// Builds a delegate by hand: the object is allocated from the class, then its target and method
// are filled in without running a constructor. The class is a parameter because a generic listener
// needs its inflated class, which the caller has to supply.
template <class Listener, auto Method> Listener* ListenerOn(EditorRemoteLink* link, TorvicClass* klass)
{
    auto* listener = reinterpret_cast<Listener*>(torvic_object_new(klass));
    // A failed allocation is raised as a managed exception, so the lines below can write through
    // the pointer.
    if (listener == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    listener->m_target = reinterpret_cast<System::Object*>(link);
    listener->method = TorvicMethodOf<Method>();
    return listener;
}

// The errors that mean the bytes do not hold the expected record: decoding failed, or it gave an
// object of another type. OnEditorMessage drops such a message and lets every other exception
// through.
bool IsDroppedError(const TorvicManagedException& error)
{
    return error.IsInstanceOf(TorvicClassOf<System::Runtime::Serialization::SerializationException>()) ||
           error.IsInstanceOf(TorvicClassOf<System::InvalidCastException>());
}

void Drop(const std::string& reason)
{
    Debug::LogWarning(
        reinterpret_cast<System::Object*>(ScriptText(("EditorRemoteLink: dropped a message: " + reason).c_str())));
}

// What both session starts do first: the frame rate, the session, the payload as a session start.
RemoteSessionStart* BeginSession(ArSessionInterface*& session, System::Object* payload)
{
    Application::set_targetFrameRate(60);
    // session refers to the link's own field, so the field is already set when the payload is
    // cast, and OnGUI stops drawing the box from then on.
    session = ArSessionInterface::get_Instance();
    return NotNull(CastTo<RemoteSessionStart>(payload));
}

// Takes any record pointer without a cast at the call. The compiler cannot check the type, so
// callers must pass managed objects only.
System::Object* AsObject(void* record) { return reinterpret_cast<System::Object*>(record); }
} // namespace

// Messages are told apart by these ids alone, so both ends of the connection must use the same
// values. The ids differ only in their last digits, and each call parses the text anew.
System::Guid RemoteMessageIds::get_SessionConfigFromEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a01"); }
System::Guid RemoteMessageIds::get_CameraFrameToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a02"); }
System::Guid RemoteMessageIds::get_PlaneAddedToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a03"); }
System::Guid RemoteMessageIds::get_PlaneUpdatedToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a04"); }
System::Guid RemoteMessageIds::get_PlaneRemovedToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a05"); }
System::Guid RemoteMessageIds::get_LumaImageToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a06"); }
System::Guid RemoteMessageIds::get_ChromaImageToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a07"); }
System::Guid RemoteMessageIds::get_FaceAddedToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a08"); }
System::Guid RemoteMessageIds::get_FaceUpdatedToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a09"); }
System::Guid RemoteMessageIds::get_FaceRemovedToEditor() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2a0a"); }

// These ids travel inside an editor message and choose the session type. They are a separate set
// from the message ids above.
System::Guid RemoteConfigKinds::get_WorldTrackingConfigKind() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2b01"); }
System::Guid RemoteConfigKinds::get_FaceTrackingConfigKind() { return IdOf("5c8a2f0e-6e3b-4d8a-9a61-0b7c3f1e2b02"); }

void EditorRemoteLink::Start()
{
    LogRemoteLink("EditorRemoteLink: waiting for the editor");
    // -1 stands for no editor; OnEditorDisconnected puts it back.
    editorId = -1;
    connection = PlayerConnection::get_shared();
    // Checked once here; the calls below use the connection directly.
    NotNull(connection)
        ->AddConnectedListener(ListenerOn<PlayerIdListener, &EditorRemoteLink::OnEditorConnected>(
            this, TorvicClassOf<PlayerIdListener>()));
    connection->AddDisconnectedListener(
        ListenerOn<PlayerIdListener, &EditorRemoteLink::OnEditorDisconnected>(this, TorvicClassOf<PlayerIdListener>()));
    // MessageListener is generic, so its class is first inflated with MessageArgs as the single
    // type argument. The player id listeners above need no such step.
    TorvicClass* argument = TorvicClassOf<MessageArgs>();
    connection->Subscribe(RemoteMessageIds::get_SessionConfigFromEditor(),
                          ListenerOn<MessageListener, &EditorRemoteLink::OnEditorMessage>(
                              this, torvic_class_inflate(TorvicClassOf<MessageListener>(), &argument, 1)));
    // Null means no session is running. OnGUI, OnEditorMessage's session starts and
    // OnEditorDisconnected all work with this field.
    session = nullptr;
}

void EditorRemoteLink::OnGUI()
{
    if (session != nullptr)
        return;
    // The box is 400 wide, so starting 200 left of the middle centres it: on a screen 1000 wide it
    // spans 300 to 700. Its top edge, not its centre, lies at half the height.
    GUI::Box(
        Rect{static_cast<float>(Screen::get_width() / 2 - 200), static_cast<float>(Screen::get_height() / 2), 400, 50},
        ScriptText("Waiting for the editor to start an AR session"));
}

// Handles a message in stages: decode, check the kind, check the payload, start the session.
// Nothing of the link changes before all the checks have passed, so a rejected message leaves a
// running session as it is.
void EditorRemoteLink::OnEditorMessage(MessageArgs* message)
{
    RemoteEditorMessage* editorMessage = nullptr;
    try
    {
        editorMessage = RemoteSerializer::Deserialize<RemoteEditorMessage>(NotNull(message)->data);
    }
    catch (const TorvicManagedException& error)
    {
        // Only errors about the message's content are dropped; anything else goes on to the
        // caller.
        if (!IsDroppedError(error))
            throw;
        auto* exception = reinterpret_cast<System::Exception*>(error.GetObject());
        // The virtual call gets the text from the exception's own class, which may override
        // get_Message.
        Drop(TorvicStringToUtf8(TorvicCallVirtual<&System::Exception::get_Message>(exception)));
        return;
    }
    // A message that decodes to null is ignored without a warning.
    if (editorMessage == nullptr)
        return;
    const bool world = editorMessage->messageKind.Equals(RemoteConfigKinds::get_WorldTrackingConfigKind());
    // An unknown kind is ignored without a warning as well, while a known kind with a bad payload
    // is logged below.
    if (!world && !editorMessage->messageKind.Equals(RemoteConfigKinds::get_FaceTrackingConfigKind()))
        return;
    // Both kinds carry a session start with its configuration; anything else is no configuration.
    System::Object* payload = editorMessage->data;
    // The class must match exactly, so an object of a derived class is refused too. The checks run
    // from left to right: the cast in the last one is valid only once the class is known.
    if (payload == nullptr || payload->klass != TorvicClassOf<RemoteSessionStart>() ||
        reinterpret_cast<RemoteSessionStart*>(payload)->configuration == nullptr)
        return Drop("the message holds no session start with a configuration");
    if (world)
        StartWorldSessionFromEditor(payload);
    else
        StartFaceSessionFromEditor(payload);
}

// Expects a payload that OnEditorMessage has checked: a session start whose configuration is not
// null.
void EditorRemoteLink::StartWorldSessionFromEditor(System::Object* payload)
{
    RemoteSessionStart* start = BeginSession(session, payload);
    const WorldTrackingConfig config = RemoteConversions::ToWorldTrackingConfig(start->configuration);
    // The session is started first and the handlers are added afterwards, so an exception from the
    // start leaves nothing subscribed.
    NotNull(session)->RunWorldTrackingWithOptions(config, static_cast<RunOptions>(start->runOptions));
    ArSessionInterface::add_ARFrameUpdatedEvent(HandlerOn<ARFrameUpdate, &EditorRemoteLink::ForwardFrame>(this));
    ArSessionInterface::add_PlaneAnchorAddedEvent(
        HandlerOn<ARPlaneAnchorAdded, &EditorRemoteLink::ForwardPlaneAdded>(this));
    ArSessionInterface::add_PlaneAnchorUpdatedEvent(
        HandlerOn<ARPlaneAnchorUpdated, &EditorRemoteLink::ForwardPlaneUpdated>(this));
    ArSessionInterface::add_PlaneAnchorRemovedEvent(
        HandlerOn<ARPlaneAnchorRemoved, &EditorRemoteLink::ForwardPlaneRemoved>(this));
}

// Follows the same order as the world session, with the face configuration and the face anchor
// events in place of the plane ones. Camera frames are forwarded in both.
void EditorRemoteLink::StartFaceSessionFromEditor(System::Object* payload)
{
    RemoteSessionStart* start = BeginSession(session, payload);
    const FaceTrackingConfig config = RemoteConversions::ToFaceTrackingConfig(start->configuration);
    NotNull(session)->RunFaceTrackingWithOptions(config, static_cast<RunOptions>(start->runOptions));
    ArSessionInterface::add_ARFrameUpdatedEvent(HandlerOn<ARFrameUpdate, &EditorRemoteLink::ForwardFrame>(this));
    ArSessionInterface::add_FaceAnchorAddedEvent(
        HandlerOn<ARFaceAnchorAdded, &EditorRemoteLink::ForwardFaceAdded>(this));
    ArSessionInterface::add_FaceAnchorUpdatedEvent(
        HandlerOn<ARFaceAnchorUpdated, &EditorRemoteLink::ForwardFaceUpdated>(this));
    ArSessionInterface::add_FaceAnchorRemovedEvent(
        HandlerOn<ARFaceAnchorRemoved, &EditorRemoteLink::ForwardFaceRemoved>(this));
}

void EditorRemoteLink::OnEditorConnected(int32_t playerId)
{
    LogRemoteLink("EditorRemoteLink: connected to the editor " + std::to_string(playerId));
    // Remembers the latest editor to connect; an earlier id is overwritten.
    editorId = playerId;
}

void EditorRemoteLink::OnEditorDisconnected(int32_t playerId)
{
    // Only a disconnect of the remembered editor clears the id. The steps below do not depend on
    // which player left.
    if (playerId == editorId)
        editorId = -1;
    DisconnectFromEditor();
    // The editor can leave before it has started a session, and then there is nothing to pause.
    if (session == nullptr)
        return;
    session->PauseSession();
    // Paused first and cleared afterwards, since the pause needs the pointer. With the field null,
    // OnGUI shows the waiting box again.
    session = nullptr;
}

void EditorRemoteLink::DisconnectFromEditor() { NotNull(connection)->DisconnectAll(); }

// Without a connection the data is dropped, not queued, so an editor that connects later gets only
// what is sent from then on.
void EditorRemoteLink::SendToEditor(System::Guid messageId, TorvicArrayOf<uint8_t>* data)
{
    if (NotNull(connection)->get_isConnected())
        connection->SendMessage(messageId, data);
}

// Serializes before the connection is checked, so a record that cannot be serialized raises its
// error even with no editor connected.
void EditorRemoteLink::SendToEditor(System::Guid messageId, System::Object* record)
{
    SendToEditor(messageId, RemoteSerializer::SerializeToBytes(record));
}

// The Forward methods share one pattern: convert the event's data to its remote record, then send
// it under the id of that event. The id is what tells the receiver an addition from an update or a
// removal, since the conversion is the same for all three.
void EditorRemoteLink::ForwardFrame(VorunARCamera camera)
{
    SendToEditor(RemoteMessageIds::get_CameraFrameToEditor(), AsObject(RemoteConversions::ToRemote(camera)));
}

void EditorRemoteLink::ForwardPlaneAdded(PlaneAnchorInfo anchor)
{
    SendToEditor(RemoteMessageIds::get_PlaneAddedToEditor(), AsObject(RemoteConversions::ToRemote(anchor)));
}

void EditorRemoteLink::ForwardPlaneUpdated(PlaneAnchorInfo anchor)
{
    SendToEditor(RemoteMessageIds::get_PlaneUpdatedToEditor(), AsObject(RemoteConversions::ToRemote(anchor)));
}

void EditorRemoteLink::ForwardPlaneRemoved(PlaneAnchorInfo anchor)
{
    SendToEditor(RemoteMessageIds::get_PlaneRemovedToEditor(), AsObject(RemoteConversions::ToRemote(anchor)));
}

// The face handlers get a pointer to the anchor data, where the plane handlers get a copy of the
// anchor.
void EditorRemoteLink::ForwardFaceAdded(FaceAnchorData* face)
{
    SendToEditor(RemoteMessageIds::get_FaceAddedToEditor(), AsObject(RemoteConversions::ToRemote(face)));
}

void EditorRemoteLink::ForwardFaceUpdated(FaceAnchorData* face)
{
    SendToEditor(RemoteMessageIds::get_FaceUpdatedToEditor(), AsObject(RemoteConversions::ToRemote(face)));
}

void EditorRemoteLink::ForwardFaceRemoved(FaceAnchorData* face)
{
    SendToEditor(RemoteMessageIds::get_FaceRemovedToEditor(), AsObject(RemoteConversions::ToRemote(face)));
}

// Abstract and sealed together are how the runtime describes a static class: it can be neither
// created nor derived from.
constexpr uint32_t kStaticClass = kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed;
// The special-name flag marks these methods as property getters.
constexpr uint16_t kStaticGetter = kTorvicMethodPublic | kTorvicMethodStatic | kTorvicMethodSpecialName;

TORVIC_CLASS(kDemoScriptAssembly, RemoteMessageIds, System::Object, "VorunEngine.AR", "RemoteMessageIds", kStaticClass)
{
    using T = RemoteMessageIds;
    Method<&T::get_SessionConfigFromEditor>("get_SessionConfigFromEditor", kStaticGetter);
    Method<&T::get_CameraFrameToEditor>("get_CameraFrameToEditor", kStaticGetter);
    Method<&T::get_PlaneAddedToEditor>("get_PlaneAddedToEditor", kStaticGetter);
    Method<&T::get_PlaneUpdatedToEditor>("get_PlaneUpdatedToEditor", kStaticGetter);
    Method<&T::get_PlaneRemovedToEditor>("get_PlaneRemovedToEditor", kStaticGetter);
    Method<&T::get_LumaImageToEditor>("get_LumaImageToEditor", kStaticGetter);
    Method<&T::get_ChromaImageToEditor>("get_ChromaImageToEditor", kStaticGetter);
    Method<&T::get_FaceAddedToEditor>("get_FaceAddedToEditor", kStaticGetter);
    Method<&T::get_FaceUpdatedToEditor>("get_FaceUpdatedToEditor", kStaticGetter);
    Method<&T::get_FaceRemovedToEditor>("get_FaceRemovedToEditor", kStaticGetter);
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteConfigKinds, System::Object, "VorunEngine.AR", "RemoteConfigKinds",
             kStaticClass)
{
    Method<&RemoteConfigKinds::get_WorldTrackingConfigKind>("get_WorldTrackingConfigKind", kStaticGetter);
    Method<&RemoteConfigKinds::get_FaceTrackingConfigKind>("get_FaceTrackingConfigKind", kStaticGetter);
}

TORVIC_CLASS(kDemoScriptAssembly, EditorRemoteLink, MonoBehaviour, "VorunEngine.AR", "EditorRemoteLink",
             kTorvicTypePublic)
{
    using T = EditorRemoteLink;
    Field("connection", &T::connection, kTorvicFieldPrivate);
    Field("session", &T::session, kTorvicFieldPrivate);
    Field("editorId", &T::editorId, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnGUI>("OnGUI", kTorvicMethodPrivate);
    Method<&T::OnEditorMessage>("OnEditorMessage", kTorvicMethodPrivate);
    Method<&T::StartWorldSessionFromEditor>("StartWorldSessionFromEditor", kTorvicMethodPrivate);
    Method<&T::StartFaceSessionFromEditor>("StartFaceSessionFromEditor", kTorvicMethodPrivate);
    Method<&T::OnEditorConnected>("OnEditorConnected", kTorvicMethodPrivate);
    Method<&T::OnEditorDisconnected>("OnEditorDisconnected", kTorvicMethodPrivate);
    Method<&T::DisconnectFromEditor>("DisconnectFromEditor");
    // SendToEditor is overloaded, so a plain &T::SendToEditor would be ambiguous; the casts pick
    // the byte array version here and the object version on the next line.
    Method<static_cast<void (T::*)(System::Guid, TorvicArrayOf<uint8_t>*)>(&T::SendToEditor)>("SendToEditor");
    Method<static_cast<void (T::*)(System::Guid, System::Object*)>(&T::SendToEditor)>("SendToEditor");
    Method<&T::ForwardFrame>("ForwardFrame", kTorvicMethodPrivate);
    Method<&T::ForwardPlaneAdded>("ForwardPlaneAdded", kTorvicMethodPrivate);
    Method<&T::ForwardPlaneUpdated>("ForwardPlaneUpdated", kTorvicMethodPrivate);
    Method<&T::ForwardPlaneRemoved>("ForwardPlaneRemoved", kTorvicMethodPrivate);
    Method<&T::ForwardFaceAdded>("ForwardFaceAdded", kTorvicMethodPrivate);
    Method<&T::ForwardFaceUpdated>("ForwardFaceUpdated", kTorvicMethodPrivate);
    Method<&T::ForwardFaceRemoved>("ForwardFaceRemoved", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::AR
