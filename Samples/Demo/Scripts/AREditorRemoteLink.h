#pragma once
// VorunEngine.AR.EditorRemoteLink: the development link through which a desktop tool drives the
// device's AR session over the player connection. The tool sends a session configuration; the
// link starts the session and sends every camera frame and plane or face anchor change back as
// editor-remote records. Main thread: the connection's handlers run from its polling, the
// forwarders from the session's events.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModulePlayerConnection.h"
#include "Samples/Demo/Scripts/ARFaceAnchorData.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

namespace Managed::VorunEngine::AR
{
// The message ids of the link, each parsed from its text on every read.
struct RemoteMessageIds : System::Object
{
    static System::Guid get_SessionConfigFromEditor();
    static System::Guid get_CameraFrameToEditor();
    static System::Guid get_PlaneAddedToEditor();
    static System::Guid get_PlaneUpdatedToEditor();
    static System::Guid get_PlaneRemovedToEditor();
    static System::Guid get_LumaImageToEditor();
    static System::Guid get_ChromaImageToEditor();
    static System::Guid get_FaceAddedToEditor();
    static System::Guid get_FaceUpdatedToEditor();
    static System::Guid get_FaceRemovedToEditor();
};

// What an editor message carries.
struct RemoteConfigKinds : System::Object
{
    static System::Guid get_WorldTrackingConfigKind();
    static System::Guid get_FaceTrackingConfigKind();
};

struct EditorRemoteLink : MonoBehaviour
{
    Networking::PlayerConnection::PlayerConnection* connection;
    // Set once the tool started a session.
    ArSessionInterface* session;
    // -1 when no tool is connected.
    int32_t editorId;

    void Construct() { editorId = -1; }
    void Start();
    // The waiting box while no session runs.
    void OnGUI();
    // Messages that do not hold an editor message record are dropped.
    void OnEditorMessage(Networking::PlayerConnection::MessageArgs* message);
    void StartWorldSessionFromEditor(System::Object* payload);
    // Ends in the face-tracking-not-enabled exception on this host.
    void StartFaceSessionFromEditor(System::Object* payload);
    void OnEditorConnected(int32_t playerId);
    void OnEditorDisconnected(int32_t playerId);
    void DisconnectFromEditor();
    // Nothing is sent while no tool is connected.
    void SendToEditor(System::Guid messageId, TorvicArrayOf<uint8_t>* data);
    void SendToEditor(System::Guid messageId, System::Object* record);

    void ForwardFrame(VorunARCamera camera);
    void ForwardPlaneAdded(PlaneAnchorInfo anchor);
    void ForwardPlaneUpdated(PlaneAnchorInfo anchor);
    void ForwardPlaneRemoved(PlaneAnchorInfo anchor);
    void ForwardFaceAdded(FaceAnchorData* face);
    void ForwardFaceUpdated(FaceAnchorData* face);
    void ForwardFaceRemoved(FaceAnchorData* face);
};
} // namespace Managed::VorunEngine::AR
